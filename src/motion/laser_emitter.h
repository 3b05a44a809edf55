// A laser beam: every frame a line of points from the emitter along its forward axis, one
// every StepMeter up to RangeMeter, drawn through its line renderer and ended before the
// first obstacle, so walls that move through it cut it.
#pragma once

#include <vector>

#include "motion/line_renderer.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

class CLaserEmitter : public engine::Component {
  ENGINE_TYPE(CLaserEmitter)
 public:
  engine::Ref<CLineRenderer> Line;  // none: the one on this object
  float RangeMeter = 20;
  float StepMeter = 0.25f;
  float ReachMeter = 0;  // how far the beam got at the last frame
  bool Blocked = false;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  std::vector<glm::vec3> Points;
};

}  // namespace entourage
