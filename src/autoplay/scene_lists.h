// The bot's lists of the level's components by type. Walking the scene for a type costs a
// cast per component; the bot looks every frame, but the level's make-up changes only when
// objects or components come or go (World::GetStructureVersion). So the scene is walked once
// per structure version, each component's class is numbered, and a type's list is picked from
// the walk with one cast per class rather than per component. Everything is held as handles (a
// destroyed component reads as null, never as a dangling pointer) and filtered on every look
// by what changes without a structure change: the active flags and a queued destroy. The
// result is what World::FindObjectsOfType gives, in the same order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

namespace detail {

// Every component under the scene and the run-long roots, inactive ones too, in scene order,
// each with the number of its class. Plain pointers: they are read only while the structure
// version they were found at is current, and no component is freed without a new version.
struct SSceneWalk {
  std::uint64_t Version = 0;  // structure versions start at 1
  std::vector<engine::Component*> Components;
  std::vector<std::uint32_t> Classes;
};

// The walk for the world's current structure version (walked again when it has changed).
const SSceneWalk& WalkScene(engine::World& world);

template <class T>
struct SSceneList {
  std::uint64_t Version = 0;
  std::vector<signed char> IsT;  // by class number: -1 not asked yet, 0 no, 1 yes
  std::vector<engine::Ref<T>> All;
  std::vector<T*> Active;
  std::vector<T*> Any;
};

template <class T>
void PickFrom(const SSceneWalk& walk, SSceneList<T>& list) {
  list.Version = walk.Version;
  list.All.clear();
  for (size_t i = 0; i < walk.Components.size(); ++i) {
    engine::Component* c = walk.Components[i];
    const std::uint32_t cls = walk.Classes[i];
    if (cls >= list.IsT.size()) list.IsT.resize(cls + 1, -1);
    if (list.IsT[cls] < 0) list.IsT[cls] = dynamic_cast<T*>(c) ? 1 : 0;
    // Every object of one class has T at the same place: no cast needed after the first.
    if (list.IsT[cls] == 1) list.All.emplace_back(static_cast<T*>(c));
  }
}

}  // namespace detail

// The live components of type T in the scene and the run-long objects, in scene order, those
// on inactive objects too when asked. The span stays valid until the next call for the same
// type and flag.
template <class T>
std::span<T* const> SceneComponents(engine::World& world, bool include_inactive = false) {
  thread_local detail::SSceneList<T> list;
  if (list.Version != world.GetStructureVersion()) detail::PickFrom(detail::WalkScene(world), list);
  std::vector<T*>& out = include_inactive ? list.Any : list.Active;
  out.clear();
  for (const engine::Ref<T>& ref : list.All) {
    T* t = ref.Get();
    if (!t || t->IsDestroyQueued()) continue;
    if (include_inactive || t->GetSceneObject().IsActiveInHierarchy()) out.push_back(t);
  }
  return out;
}

// The first of them, as World::FindObjectOfType finds it.
template <class T>
T* SceneComponent(engine::World& world, bool include_inactive = false) {
  const std::span<T* const> all = SceneComponents<T>(world, include_inactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace entourage
