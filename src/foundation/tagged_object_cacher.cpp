/*
 * Gathers tagged descendants in one recursive walk, filters them by their active flag and keeps
 * them per tag in ObjectsMap. The activate, lookup and clone operations read that list, so they
 * work on what was cached earlier, not on the current hierarchy. Destroying by tag instead walks
 * the hierarchy afresh.
 */
#include "foundation/tagged_object_cacher.h"

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/log.h"

namespace entourage {

CTaggedObjectCacher::CachedList& CTaggedObjectCacher::GetObjectsOfGivenTag(std::string_view tag) {
  auto it = ObjectsMap.find(tag);
  // A string is built only for a new tag, as the map can be searched by string_view. The returned
  // reference survives later insertions, because map nodes do not move.
  if (it == ObjectsMap.end()) it = ObjectsMap.emplace(std::string(tag), CachedList{}).first;
  return it->second;
}

void CTaggedObjectCacher::CollectTaggedDescendants(const engine::SceneObject& parent,
                                                   std::string_view tag,
                                                   std::vector<engine::SceneObject*>& out) {
  for (size_t i = 0; i < parent.GetChildCount(); ++i) {
    engine::SceneObject* child = parent.GetChild(i);
    // Skips the whole subtree of a child queued for destruction, not just the child.
    if (child->IsDestroyQueued()) continue;
    if (child->CompareTag(tag)) out.push_back(child);
    // Runs whether or not the child matched, so tagged objects nested under other tagged ones are
    // found too.
    CollectTaggedDescendants(*child, tag, out);
  }
}

std::vector<engine::SceneObject*> CTaggedObjectCacher::ActiveTaggedDescendants(
    const engine::SceneObject& parent, std::string_view tag) {
  std::vector<engine::SceneObject*> all;
  CollectTaggedDescendants(parent, tag, all);
  std::vector<engine::SceneObject*> active;
  for (engine::SceneObject* o : all)
    if (o->IsActiveSelf()) active.push_back(o);
  return active;
}

void CTaggedObjectCacher::CacheChildGameObjectsForGivenTag(const engine::SceneObject& parent,
                                                           std::string_view tag) {
  // New entries are appended, so caching the same parent twice lists its objects twice.
  CachedList& list = GetObjectsOfGivenTag(tag);
  for (engine::SceneObject* o : ActiveTaggedDescendants(parent, tag))
    list.emplace_back(static_cast<engine::Object*>(o));
}

void CTaggedObjectCacher::DestroyAllActiveChildsObjectsForGivenTag(
    const engine::SceneObject& parent, std::string_view tag) {
  // The walk is complete before the first Destroy call, so the hierarchy is not altered while
  // being walked.
  for (engine::SceneObject* o : ActiveTaggedDescendants(parent, tag)) o->GetWorld().Destroy(o);
}

engine::SceneObject* CTaggedObjectCacher::ObjectOf(engine::Object* entry) {
  if (!entry) return nullptr;
  if (auto* o = dynamic_cast<engine::SceneObject*>(entry)) return o;
  if (auto* c = dynamic_cast<engine::Component*>(entry)) return &c->GetSceneObject();
  return nullptr;
}

void CTaggedObjectCacher::SetActiveAllGameObjectForGivenTag(std::string_view tag, bool val) {
  for (const auto& ref : GetObjectsOfGivenTag(tag))
    if (auto* o = dynamic_cast<engine::SceneObject*>(ref.Get())) o->SetActive(val);
}

void CTaggedObjectCacher::SetActiveAllComponentForGivenTag(std::string_view tag, bool val) {
  for (const auto& ref : GetObjectsOfGivenTag(tag))
    if (auto* c = dynamic_cast<engine::Component*>(ref.Get())) c->GetSceneObject().SetActive(val);
}

engine::Object* CTaggedObjectCacher::EntryAt(std::string_view tag, int ind) {
  const CachedList& list = GetObjectsOfGivenTag(tag);
  if (ind < 0 || static_cast<size_t>(ind) >= list.size()) {
    engine::Log::Error("CTaggedObjectCacher: index " + std::to_string(ind) + " is outside the " +
                       std::to_string(list.size()) + " cached entries of tag \"" +
                       std::string(tag) + "\"");
    return nullptr;
  }
  // Positions count destroyed entries too, so an index in range can still give null, without a log
  // line.
  return list[static_cast<size_t>(ind)].Get();
}

engine::SceneObject* CTaggedObjectCacher::GetGameObjectAtForGivenTag(std::string_view tag,
                                                                     int ind) {
  return ObjectOf(EntryAt(tag, ind));
}

std::vector<engine::SceneObject*> CTaggedObjectCacher::CloneAllGameObjectsForGivenTag(
    std::string_view tag, bool is_active, bool make_sibling) {
  std::vector<engine::SceneObject*> sources;
  // Live sources are copied out first, so the cloning loop does not iterate over the cache itself.
  for (const auto& ref : GetObjectsOfGivenTag(tag))
    if (engine::SceneObject* o = ObjectOf(ref.Get())) sources.push_back(o);
  std::vector<engine::SceneObject*> clones;
  clones.reserve(sources.size());
  for (engine::SceneObject* source : sources) {
    engine::SceneObject* parent = make_sibling ? source->GetParent() : nullptr;
    engine::SceneObject* copy =
        source->GetWorld().Clone(*source, source->GetPosition(), source->GetRotation(), parent);
    // A failed clone is left out, so positions in the result need not match those in the cache.
    if (!copy) continue;
    copy->SetActive(is_active);
    clones.push_back(copy);
  }
  return clones;
}

}  // namespace entourage
