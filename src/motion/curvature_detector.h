// Estimates how sharply a surface bends around a point: rays are cast along -normal from
// random points of a disc around the point, against the object alone (it is moved for the
// moment onto the layer "CurvutureDetectionLayer"), and the largest angle between a hit
// normal and the given normal is the answer; a ray that misses counts as 90 degrees. When
// nothing was hit, or no ray was cast, the answer is the largest float. Without that layer
// in the project the last layer (31) stands in for it, logged once.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
}

namespace entourage {

class CRaycastBasedCurvatureDetector {
 public:
  static constexpr const char* kLayerName = "CurvutureDetectionLayer";

  bool FindPerpendicularVector(glm::vec3 vec, glm::vec3& perp_vec) const;
  float ComputeMaxCurvatureChange(engine::SceneObject& obj, glm::vec3 ray_orgin,
                                  glm::vec3 surface_normal, float radius, float sample_count) const;
  // Rays cast by the last ComputeMaxCurvatureChange.
  int GetLastSampleCount() const { return LastSamples; }

 private:
  mutable int LastSamples = 0;
};

}  // namespace entourage
