/*
 * Both components swing by the same scheme: a tick first carries out a turn flagged by the tick
 * before, then counts this tick's travel, flags the next turn once the count reaches the maximum,
 * and moves. The current direction lives only in the sign of the speed field, which is rewritten
 * at each turn.
 */
#include "motion/object_mover.h"

#include <cmath>

#include "foundation/c_time.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CObjectMover::Describe(engine::Fields& f) {
  f("MoveDeltaMeterPerSec", MoveDeltaMeterPerSec);
  f("MaximumMoveDistanceMeter", MaximumMoveDistanceMeter);
  f("MovementAxis", MovementAxis);
  f("IsDirectionChange", IsDirectionChange);
  f("DistanceCoveredMeter", DistanceCoveredMeter);
  f.Check("MoveDeltaMeterPerSec", [this] {
    return std::isfinite(MoveDeltaMeterPerSec) ? std::string() : "the speed is not a number";
  });
}

void CObjectMover::OnFrameTick() {
  if (!std::isfinite(MoveDeltaMeterPerSec)) return;  // reported when the content loaded
  if (IsDirectionChange) {
    MoveDeltaMeterPerSec = -MoveDeltaMeterPerSec;
    IsDirectionChange = false;
    // Every leg after the first runs from one extreme, past the start, to the other.
    DistanceCoveredMeter = -MaximumMoveDistanceMeter;
  }
  const float dt = CTime::GetDeltaTime(GetWorld().GetTime());
  // Counting the absolute speed makes the total rise in both directions. With 0.3 m at 0.1 m/s,
  // the first leg counts from 0 and lasts about 3 s; later ones count from -0.3 and last about 6
  // s.
  DistanceCoveredMeter += dt * std::fabs(MoveDeltaMeterPerSec);
  if (DistanceCoveredMeter >= MaximumMoveDistanceMeter) IsDirectionChange = true;
  GetSceneObject().Translate(MovementAxis * MoveDeltaMeterPerSec * dt, false);
}

void CObjectRotater::Describe(engine::Fields& f) {
  f("PivotGameObject", PivotGameObject);
  f("RotationDeltaAnglePerSec", RotationDeltaAnglePerSec);
  f("MaximumRotationDegree", MaximumRotationDegree);
  f("RotationAxis", RotationAxis);
  f("IsDirectionChanged", IsDirectionChanged);
  f("RotatedDegree", RotatedDegree);
}

void CObjectRotater::OnFrameTick() {
  if (!std::isfinite(RotationDeltaAnglePerSec)) return;
  if (IsDirectionChanged) {
    RotationDeltaAnglePerSec = -RotationDeltaAnglePerSec;
    IsDirectionChanged = false;
    RotatedDegree = -MaximumRotationDegree;
  }
  const float dt = CTime::GetDeltaTime(GetWorld().GetTime());
  RotatedDegree += dt * std::fabs(RotationDeltaAnglePerSec);
  // The turn waits for the next tick, so the tick that reaches the limit still rotates in full.
  if (RotatedDegree >= MaximumRotationDegree) IsDirectionChanged = true;
  engine::SceneObject& self = GetSceneObject();
  const glm::vec3 pivot = PivotGameObject ? PivotGameObject->GetPosition() : self.GetPosition();
  self.RotateAround(pivot, RotationAxis, RotationDeltaAnglePerSec * dt);
}

}  // namespace entourage
