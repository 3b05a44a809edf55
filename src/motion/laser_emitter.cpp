/*
 * Rebuilds the beam's points from the emitter's current pose on each tick, lets the line renderer
 * draw and cut them, then reads back how many points remain to get the beam's reach.
 */
#include "motion/laser_emitter.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "platform/engine/scene_object.h"

namespace entourage {

void CLaserEmitter::Describe(engine::Fields& f) {
  f("Line", Line);
  f("RangeMeter", RangeMeter);
  f("StepMeter", StepMeter);
  f.Check("StepMeter",
          [this] { return StepMeter > 0 ? std::string() : "the step must be above zero"; });
}

void CLaserEmitter::OnFirstFrame() {
  if (!Line) Line = GetSceneObject().GetComponent<CLineRenderer>();
}

void CLaserEmitter::OnFrameTick() {
  if (!Line || !(StepMeter > 0) || !(RangeMeter > 0)) return;
  const engine::SceneObject& self = GetSceneObject();
  const glm::vec3 from = self.GetPosition();
  const glm::vec3 dir = self.GetForward();
  // The extra point is the start. A range of 1 with step 0.3 gives 5 points, at 0, 0.3, 0.6, 0.9
  // and 1, the last held to the range. At most 4096 points are made.
  const int count = std::min(4096, static_cast<int>(std::ceil(RangeMeter / StepMeter)) + 1);
  Points.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    Points[static_cast<size_t>(i)] =
        from + dir * std::min(RangeMeter, StepMeter * static_cast<float>(i));
  glm::vec3 cut{0, 0, 0};
  std::optional<engine::RaycastHit> hit;
  Line->ShowAndStopRaycastSuccessed(Points, cut, hit);
  Blocked = hit.has_value();
  // Read after drawing, since the call above may find the renderer and shortens its count on a
  // hit.
  const int drawn = Line->RenderElement ? Line->RenderElement->GetPositionCount() : 0;
  ReachMeter = drawn > 0 ? glm::length(Points[static_cast<size_t>(drawn - 1)] - from) : 0;
}

}  // namespace entourage
