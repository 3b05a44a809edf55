/*
 * Samples the track into polyline points once, on the first tick that finds track, step and
 * renderer all ready; until then each tick returns early and tries again.
 */
#include "motion/spline_trace.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"

namespace entourage {

void CSplineTrace::Describe(engine::Fields& f) {
  f("Spline", Spline);
  f("StepMeter", StepMeter);
  f("HeightMeter", HeightMeter);
}

void CSplineTrace::OnFirstFrame() {
  if (!Spline) Spline = GetSceneObject().GetComponent<engine::ClosedSpline>();
}

void CSplineTrace::OnFrameTick() {
  if (Drawn || !Spline || !Spline->IsInitialized() || !(StepMeter > 0)) return;
  auto* line = GetSceneObject().GetComponent<engine::PolylineRenderer>();
  if (!line) return;
  const float length = Spline->GetLength();
  // Rounding up fits whole segments to the lap: 10.2 m at 0.5 m gives 21, each slightly shorter
  // than the step.
  const int count = std::clamp(static_cast<int>(std::ceil(length / StepMeter)), 3, 4096);
  Points.clear();
  for (int i = 0; i <= count; ++i)
    Points.push_back(
        Spline->GetPositionByDistance(length * static_cast<float>(i) / static_cast<float>(count)) +
        glm::vec3(0, HeightMeter, 0));
  line->SetPositions(Points);
  Drawn = true;
}

}  // namespace entourage
