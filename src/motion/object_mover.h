// Back-and-forth props: a slider that travels along an axis of its own and turns at a set
// distance, and a rotator that swings about an axis through a pivot and turns at a set angle.
// Each sign of the speed is the current direction. The first leg goes the set distance (or
// angle) out from the start; every later leg runs from that extreme past the start to the
// one on the other side, so the object swings between extremes twice the set distance apart.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace engine {
class SceneObject;
}

namespace entourage {

class CObjectMover : public engine::Component {
  ENGINE_TYPE(CObjectMover)
 public:
  float MoveDeltaMeterPerSec = 0.1f;
  float MaximumMoveDistanceMeter = 0.3f;
  glm::vec3 MovementAxis{0, 0, 0};
  bool IsDirectionChange = false;
  float DistanceCoveredMeter = 0;

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;
};

class CObjectRotater : public engine::Component {
  ENGINE_TYPE(CObjectRotater)
 public:
  engine::Ref<engine::SceneObject> PivotGameObject;  // none: the object turns about itself
  float RotationDeltaAnglePerSec = 90;
  float MaximumRotationDegree = 90;
  glm::vec3 RotationAxis{0, 1, 0};
  bool IsDirectionChanged = false;
  float RotatedDegree = 0;

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;
};

}  // namespace entourage
