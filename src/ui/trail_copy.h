// The live copy of a gesture trail: the particle template a hint names stays switched off and
// a copy beside it, on the same canvas, emits. Null when the copy cannot be made.
#pragma once

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

inline engine::SceneObject* MakeLiveTrail(engine::World& world, engine::SceneObject& original) {
  original.SetActive(false);
  engine::SceneObject* copy = world.Clone(original, original.GetParent());
  if (copy) copy->SetActive(true);
  return copy;
}

}  // namespace entourage
