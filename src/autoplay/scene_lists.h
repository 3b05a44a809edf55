// The bot's lists of the level's components by type. Walking the scene for a type costs a
// cast per component; the bot looks every frame, but the level's make-up changes only when
// objects or components come or go (World::GetStructureVersion). So each type's list is found
// once per structure version, held as handles (a destroyed component reads as null, never as a
// dangling pointer), and filtered on every look by what can change without a structure change:
// the active flags and a queued destroy. The result is what World::FindObjectsOfType gives, in
// the same order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

namespace detail {

template <class T>
struct SSceneList {
  std::uint64_t Version = 0;  // structure versions start at 1
  std::vector<engine::Ref<T>> All;
  std::vector<T*> Active;
  std::vector<T*> Any;
};

template <class T>
bool IsListed(const T& component, bool include_inactive) {
  return !component.IsDestroyQueued() &&
         (include_inactive || component.GetSceneObject().IsActiveInHierarchy());
}

}  // namespace detail

// The live components of type T in the scene and the run-long objects, in scene order, those
// on inactive objects too when asked. The span stays valid until the next call for the same
// type and flag.
template <class T>
std::span<T* const> SceneComponents(engine::World& world, bool include_inactive = false) {
  thread_local detail::SSceneList<T> list;
  if (list.Version != world.GetStructureVersion()) {
    list.Version = world.GetStructureVersion();
    list.All.clear();
    for (T* t : world.FindObjectsOfType<T>(true)) list.All.emplace_back(t);
  }
  std::vector<T*>& out = include_inactive ? list.Any : list.Active;
  out.clear();
  for (const engine::Ref<T>& ref : list.All)
    if (T* t = ref.Get(); t && detail::IsListed(*t, include_inactive)) out.push_back(t);
  return out;
}

// The first of them, as World::FindObjectOfType finds it.
template <class T>
T* SceneComponent(engine::World& world, bool include_inactive = false) {
  const std::span<T* const> all = SceneComponents<T>(world, include_inactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace entourage
