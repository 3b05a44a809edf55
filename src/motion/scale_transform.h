// Timed scale changes and pulses. CScaleTransform eases the local scale from one value to
// another over a duration (out-in cubic), then calls its completion callback; a duration of
// zero or less is already over (the end scale at once, then the callback). CBlinker pulses
// the object's uniform scale between MinScale and 1 (plus BiasScale) Freq times a second for
// DurationSec, then gives the object back its original scale.
#pragma once

#include <functional>
#include <glm/vec3.hpp>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

namespace entourage {

struct CTransformHelpersCallbacks {
  std::function<void()> OnCompleteCallBack;
};

class CScaleTransform : public engine::Component {
  ENGINE_TYPE(CScaleTransform)
 public:
  CTransformHelpersCallbacks TransformHelpersCallbacks;

  static void Operations(engine::OpTable& ops);
  void Scale(glm::vec3 from, glm::vec3 to, float duration_sec);

 private:
  engine::Routine ScaleRoutine(glm::vec3 from, glm::vec3 to, float duration_sec);
  engine::RoutineHandle Running;
};

class CBlinker : public engine::Component {
  ENGINE_TYPE(CBlinker)
 public:
  float Freq = 1;
  float MinScale = 0.5f;
  float BiasScale = 0;
  bool Active = false;
  bool OriginalScaleCaptured = false;
  glm::vec3 OriginalLocalScale{1, 1, 1};
  float DurationSec = 1;
  bool BlinkOnAwake = false;

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  void StartBlink(float duration, float freq, float relative_min_scale);
  bool GetIsActive() const { return Active; }
  void SetIsActive(bool val) { Active = val; }

 private:
  CTickTock Timer;
};

}  // namespace entourage
