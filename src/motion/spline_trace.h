// Draws a closed track through the polyline renderer on the same object: the track sampled
// every StepMeter and closed back at its start, drawn once the track is initialised (and
// again after Redraw).
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/render/polyline_renderer.h"
#include "platform/spline/closed_spline.h"

namespace entourage {

class CSplineTrace : public engine::Component {
  ENGINE_TYPE(CSplineTrace)
 public:
  engine::Ref<engine::ClosedSpline> Spline;  // none: the one on this object
  float StepMeter = 0.5f;
  float HeightMeter = 0.02f;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void Redraw() { Drawn = false; }

 private:
  bool Drawn = false;
  std::vector<glm::vec3> Points;
};

}  // namespace entourage
