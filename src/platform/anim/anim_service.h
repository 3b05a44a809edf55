// Evaluates every active and enabled animator once per frame, after all frame ticks, in
// the order the animators were created (or found when the service was installed).
#pragma once

#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace engine {

class Animator;

class AnimService final : public WorldService {
 public:
  explicit AnimService(World& world) : Owner(world) {}

  void OnAfterFrameTicks() override;

  void Add(Animator& animator);
  size_t AnimatorCount() const;

  // One evaluation of every animator by `dt` seconds; the frame hook passes the frame delta.
  void Step(float dt);

 private:
  World& Owner;
  std::vector<Ref<Animator>> Animators;  // null once destroyed
};

}  // namespace engine
