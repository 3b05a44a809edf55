// The life timer of a spawned object (emoji, popup, effect): from its first frame it counts
// LifeTimeSec seconds, optionally growing or shrinking the object from StartScale to
// EndScale over the first ScaleTimeSec seconds. When the life is over it tells the notifier
// once, then either ends the object (through the object pool's discard queue by default) or,
// when the object is to stay, takes the end scale and removes itself.
#pragma once

#include <functional>
#include <glm/vec3.hpp>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CLifeController : public engine::Component {
  ENGINE_TYPE(CLifeController)
 public:
  bool DestroyObjectWhenFinished = true;
  float LifeTimeSec = 0;
  float ScaleTimeSec = -1;  // zero or less: the scale is left alone
  glm::vec3 StartScale{1, 1, 1};
  glm::vec3 EndScale{1, 1, 1};
  // Called once, with this object, when the life is over.
  std::function<void(engine::SceneObject&)> LifeTimeNotifier;
  bool UseObjectPoolingSystem = true;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  // Seconds since the first frame.
  float GetElapsed() const { return Timer.Tock(); }

 private:
  void EndLife();

  CTickTock Timer;
};

}  // namespace entourage
