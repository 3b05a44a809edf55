// Scene objects: name, tag, layer, active flag, transform, ordered children and components.
// Active in hierarchy = this object's flag and every ancestor's. Scene roots are hidden:
// a top-level object reports no parent.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

// A tag: one shared copy of each distinct text for the whole run (a level holds thousands
// of objects and a handful of tags).
class SharedTag {
 public:
  SharedTag& operator=(std::string text);
  const std::string& Get() const { return *Text; }

 private:
  static const std::string& Untagged();
  const std::string* Text = &Untagged();
};

class World;

class SceneObject final : public Object {
 public:
  std::string_view TypeName() const override { return "SceneObject"; }
  static constexpr std::string_view kTypeName = "SceneObject";

  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  World& GetWorld() const { return *Owner; }

  // Tag and layer.
  const std::string& GetTag() const { return Tag.Get(); }
  void SetTag(std::string tag) { Tag = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return Tag.Get() == tag; }
  int GetLayer() const { return Layer; }
  void SetLayer(int layer);

  // Activation: a change runs the activation or deactivation hooks of the whole subtree.
  void SetActive(bool active);
  bool IsActiveSelf() const { return ActiveSelf; }
  bool IsActiveInHierarchy() const { return ActiveInHierarchy; }

  // Objects of the platform's services (an SDK's object) are not part of the game's state:
  // the world's digest leaves them and their subtree out.
  void SetOutsideDigest(bool outside) { OutsideDigest = outside; }
  bool IsOutsideDigest() const { return OutsideDigest; }

  // Hierarchy.
  SceneObject* GetParent() const;                                    // null for a top-level object
  void SetParent(SceneObject* parent, bool keep_world_pose = true);  // null: the scene's top level
  size_t GetChildCount() const { return Children.size(); }
  // Room for `count` children, so objects joining up to that many allocate nothing here.
  void ReserveChildren(size_t count) { Children.reserve(count); }
  SceneObject* GetChild(size_t index) const {
    return index < Children.size() ? Children[index].get() : nullptr;
  }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  // "A/B/C" relative to this object.
  SceneObject* Find(std::string_view path) const;
  // "/A/B" from the scene root this object lives under.
  std::string GetPath() const;
  bool IsRoot() const { return RootFlag; }
  SceneObject* GetRoot() const;  // the hidden root this object lives under
  bool IsDescendantOf(const SceneObject* ancestor) const;
  void DetachChildren();

  // Transform.
  glm::vec3 GetLocalPosition() const { return LocalPosition; }
  void SetLocalPosition(glm::vec3 p) {
    LocalPosition = p;
    MarkWorldDirty();
  }
  glm::quat GetLocalRotation() const { return LocalRotation; }
  void SetLocalRotation(glm::quat q) {
    LocalRotation = q;
    MarkWorldDirty();
  }
  glm::vec3 GetLocalEulerAngles() const;
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLocalScale() const { return LocalScale; }
  void SetLocalScale(glm::vec3 s) {
    LocalScale = s;
    MarkWorldDirty();
  }

  glm::vec3 GetPosition() const;
  void SetPosition(glm::vec3 world_position);
  glm::quat GetRotation() const;
  void SetRotation(glm::quat world_rotation);
  glm::vec3 GetEulerAngles() const;
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLossyScale() const;
  glm::mat4 GetLocalToWorld() const;
  glm::mat4 GetWorldToLocal() const;

  glm::vec3 GetForward() const;
  glm::vec3 GetUp() const;
  glm::vec3 GetRight() const;
  void LookAt(glm::vec3 target, glm::vec3 up = {0, 1, 0});
  void Translate(glm::vec3 delta, bool world_space = false);
  void Rotate(glm::vec3 euler_degrees, bool world_space = false);
  void RotateAround(glm::vec3 point, glm::vec3 axis, float degrees);
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 TransformDirection(glm::vec3 local) const;
  glm::vec3 InverseTransformDirection(glm::vec3 world) const;

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->TickHooks = Component::TickHooksOf<T>();
    return static_cast<T*>(AddComponent(std::move(component)));
  }
  Component* AddComponent(std::unique_ptr<Component> component);
  std::span<const std::unique_ptr<Component>> GetComponents() const { return Components; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : Components)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->DestroyQueued) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsOnObject() const {
    std::vector<T*> out;
    for (const auto& c : Components)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->DestroyQueued) out.push_back(t);
    return out;
  }
  // This object and its descendants, pre-order; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !ActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : Children)
      if (T* t = child->GetComponentInChildren<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, include_inactive);
    return out;
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !ActiveInHierarchy) return;
    for (const auto& c : Components)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->DestroyQueued) out.push_back(t);
    for (const auto& child : Children) child->CollectInChildren(out, include_inactive);
  }
  // This object or its nearest ancestor.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o && !o->RootFlag; o = o->Parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  bool IsDestroyQueued() const { return DestroyQueued; }

  // Engine side: the physics service mirrors the world poses and layers of the objects that
  // carry its volumes and watches them (a non-zero id of its own; 0 watches nothing). A watched
  // object that moves, changes parent or has an ancestor move is listed once in the world's
  // moved list (World::TakeMovedObjects) until the list is taken; a change of its layer reaches
  // the services at once (WorldService::OnWatchedLayerChanged).
  void SetMoveWatch(std::uint32_t id) { MoveWatch = id; }
  std::uint32_t GetMoveWatch() const { return MoveWatch; }

 private:
  friend class World;
  friend class Content;
  void ActivationChanged(bool was_active);
  void RefreshActiveInHierarchy();

  World* Owner;
  SceneObject* Parent = nullptr;
  std::vector<std::unique_ptr<SceneObject>> Children;
  std::vector<std::unique_ptr<Component>> Components;
  SharedTag Tag;
  int Layer = 0;
  bool ActiveSelf = true;
  bool ActiveInHierarchy = false;  // true once attached under an active root
  bool RootFlag = false;
  bool OutsideDigest = false;
  bool DestroyQueued = false;
  bool Persistent = false;
  glm::vec3 LocalPosition{0, 0, 0};
  glm::quat LocalRotation{1, 0, 0, 0};
  glm::vec3 LocalScale{1, 1, 1};
  // The local-to-world matrix, computed on demand and kept until this object or an ancestor
  // moves or changes parent. Invariant: a dirty object's descendants are all dirty.
  mutable glm::mat4 WorldCache{1};
  mutable bool WorldDirty = true;
  std::uint32_t MoveWatch = 0;
  int MovedIndex = -1;  // the place in the world's moved list, -1 when not listed
  const glm::mat4& WorldMatrix() const;
  // Every change of a local transform or of the parent calls this.
  void MarkWorldDirty();
};

template <class T>
T* Component::GetComponent() const {
  return Owner->GetComponent<T>();
}

}  // namespace engine
