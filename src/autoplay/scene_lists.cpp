/*
 * Flattens the scene into a list of components with class numbers, and repeats the walk only when
 * the world's structure version changes. WalkScene takes the scene root first, then the persistent
 * root, each object before its children.
 */
#include "autoplay/scene_lists.h"

#include <typeinfo>
#include <unordered_map>

namespace entourage::detail {

namespace {

struct SClassNumbers {
  std::unordered_map<const std::type_info*, std::uint32_t> Numbers;
  const std::type_info* LastType = nullptr;
  std::uint32_t LastNumber = 0;

  std::uint32_t Of(const engine::Component& c) {
    const std::type_info* type = &typeid(c);
    // Runs of one class skip the map lookup.
    if (type == LastType) return LastNumber;
    // A class seen under two type records (one per loaded module) gets two numbers: each
    // list still asks each number once.
    auto [it, added] = Numbers.try_emplace(type, static_cast<std::uint32_t>(Numbers.size()));
    LastType = type;
    LastNumber = it->second;
    return LastNumber;
  }
};

void Walk(const engine::SceneObject& object, SClassNumbers& numbers, SSceneWalk& walk) {
  for (const auto& c : object.GetComponents()) {
    walk.Components.push_back(c.get());
    walk.Classes.push_back(numbers.Of(*c));
  }
  for (size_t i = 0; i < object.GetChildCount(); ++i) Walk(*object.GetChild(i), numbers, walk);
}

}  // namespace

const SSceneWalk& WalkScene(engine::World& world) {
  // The numbers outlast each walk: the per-type lists remember their cast results by class number,
  // so renumbering would make those answers wrong.
  thread_local SClassNumbers numbers;
  thread_local SSceneWalk walk;
  if (walk.Version == world.GetStructureVersion()) return walk;
  walk.Version = world.GetStructureVersion();
  walk.Components.clear();
  walk.Classes.clear();
  Walk(world.GetSceneRoot(), numbers, walk);
  Walk(world.GetPersistentRoot(), numbers, walk);
  return walk;
}

}  // namespace entourage::detail
