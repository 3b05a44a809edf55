/*
 * Compares directions on the ground plane without taking a square root.
 */
#include "foundation/vector_math.h"

#include <cmath>

namespace entourage {

float VectorMath::DotXZ(glm::vec3 a, glm::vec3 b) { return a.x * b.x + a.z * b.z; }

float VectorMath::SqrMagnitudeXZ(glm::vec3 v) { return v.x * v.x + v.z * v.z; }

float VectorMath::SignedSqrDotXZ(glm::vec3 unitVec, glm::vec3 v) {
  const float d = DotXZ(unitVec, v);
  return d * std::fabs(d);
}

float VectorMath::DirectionTestXZ(glm::vec3 unitVec, glm::vec3 v) {
  const float sqr = SqrMagnitudeXZ(v);
  if (sqr == 0.0f) return 0.0f;
  // For unitVec (1,0,0) and v (3,0,4): sqr is 25, the signed square 9, giving 1 - 16/25 = 0.36.
  return 1.0f - (sqr - SignedSqrDotXZ(unitVec, v)) / sqr;
}

}  // namespace entourage
