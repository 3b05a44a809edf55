// Small vector helpers the motion components share.
#pragma once

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace entourage::motion {

// A zero (or non-finite) vector stays zero instead of becoming NaN.
inline glm::vec3 NormalizedOrZero(glm::vec3 v) {
  const float len = glm::length(v);
  return len > 1e-12f && std::isfinite(len) ? v / len : glm::vec3{0, 0, 0};
}

inline bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace entourage::motion
