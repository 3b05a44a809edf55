// Collects the descendants of a scene object that bear a tag and works on them as a group
// (activate, deactivate, clone, destroy). A plain helper owned by the component using it.
//
// The walk is depth first, pre-order, in child order; the parent itself is never listed.
// Only descendants whose own active flag is set are cached or destroyed. A tag's list is
// created empty the first time the tag is asked for and is never removed. Entries are
// engine references, so a destroyed entry reads as null and is skipped.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

class CTaggedObjectCacher {
 public:
  // Scene objects or components, depending on the operation that filled the list.
  using CachedList = std::vector<engine::Ref<engine::Object>>;

  std::map<std::string, CachedList, std::less<>> ObjectsMap;

  CachedList& GetObjectsOfGivenTag(std::string_view tag);

  void CacheChildGameObjectsForGivenTag(const engine::SceneObject& parent, std::string_view tag);
  template <class T>
  void CacheChildComponentsForGivenTag(const engine::SceneObject& parent, std::string_view tag) {
    CachedList& list = GetObjectsOfGivenTag(tag);
    for (engine::SceneObject* o : ActiveTaggedDescendants(parent, tag))
      if (T* c = o->GetComponent<T>()) list.emplace_back(static_cast<engine::Object*>(c));
  }
  // Destroys (at the end of the frame) every active tagged descendant; the cache is untouched.
  void DestroyAllActiveChildsObjectsForGivenTag(const engine::SceneObject& parent,
                                                std::string_view tag);

  void SetActiveAllGameObjectForGivenTag(std::string_view tag, bool val);
  // Sets the active flag of the scene object owning each cached component.
  void SetActiveAllComponentForGivenTag(std::string_view tag, bool val);

  // Entry `ind` of the tag's list. An index outside the list is a caller error: it is
  // logged and answered with null.
  template <class T>
  T* GetAt(std::string_view tag, int ind) {
    return dynamic_cast<T*>(EntryAt(tag, ind));
  }
  engine::SceneObject* GetGameObjectAtForGivenTag(std::string_view tag, int ind);
  template <class T>
  T* GetComponentOfGameObjectAtForGivenTag(std::string_view tag, int ind) {
    engine::SceneObject* o = GetGameObjectAtForGivenTag(tag, ind);
    return o ? o->GetComponent<T>() : nullptr;
  }

  // New lists of the live entries, in cache order.
  template <class T>
  std::vector<T*> GetAll(std::string_view tag) {
    std::vector<T*> out;
    for (const auto& ref : GetObjectsOfGivenTag(tag))
      if (T* t = dynamic_cast<T*>(ref.Get())) out.push_back(t);
    return out;
  }
  template <class T>
  std::vector<T*> GetComponentsOfGameObjectAtForGivenTag(std::string_view tag) {
    std::vector<T*> out;
    for (const auto& ref : GetObjectsOfGivenTag(tag))
      if (engine::SceneObject* o = ObjectOf(ref.Get()))
        if (T* t = o->GetComponent<T>()) out.push_back(t);
    return out;
  }

  // Clones each cached entry's scene object at the entry's world position and rotation,
  // sets the clone active or not, and with the last flag gives it the entry's parent.
  std::vector<engine::SceneObject*> CloneAllGameObjectsForGivenTag(std::string_view tag,
                                                                   bool is_active,
                                                                   bool make_sibling);
  template <class T>
  std::vector<T*> CloneAllComponentForGivenTag(std::string_view tag, bool is_active,
                                               bool make_sibling_cloned_object_with_source_object) {
    std::vector<T*> out;
    for (engine::SceneObject* copy : CloneAllGameObjectsForGivenTag(
             tag, is_active, make_sibling_cloned_object_with_source_object))
      if (T* t = copy->GetComponent<T>()) out.push_back(t);
    return out;
  }

  // Every descendant of `parent` tagged `tag`, active or not, in walk order.
  static void CollectTaggedDescendants(const engine::SceneObject& parent, std::string_view tag,
                                       std::vector<engine::SceneObject*>& out);

 private:
  static std::vector<engine::SceneObject*> ActiveTaggedDescendants(
      const engine::SceneObject& parent, std::string_view tag);
  // A cached scene object, or the scene object that owns a cached component.
  static engine::SceneObject* ObjectOf(engine::Object* entry);
  engine::Object* EntryAt(std::string_view tag, int ind);
};

}  // namespace entourage
