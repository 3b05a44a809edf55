// Dot products on the ground (XZ) plane, for direction tests that ignore height.
#pragma once

#include <glm/vec3.hpp>

namespace entourage {

class VectorMath {
 public:
  static float DotXZ(glm::vec3 a, glm::vec3 b);
  static float SqrMagnitudeXZ(glm::vec3 v);
  // The dot product squared, keeping its sign.
  static float SignedSqrDotXZ(glm::vec3 unitVec, glm::vec3 v);
  // 1 when v points along unitVec, 0 when perpendicular, -1 when opposite (the signed
  // squared cosine). A v with no ground extent has no direction and gives 0.
  static float DirectionTestXZ(glm::vec3 unitVec, glm::vec3 v);
};

}  // namespace entourage
