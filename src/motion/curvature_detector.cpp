/*
 * Probes a surface with random rays and reduces the hits to one angle. ComputeMaxCurvatureChange
 * moves the object to the probe layer, gets a direction across the normal from
 * FindPerpendicularVector, casts against that layer alone and puts the old layer back. Both
 * methods draw from the global random generator, so results can differ between calls.
 */
#include "motion/curvature_detector.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <numbers>
#include <string>

#include "foundation/c_math.h"
#include "motion/math_util.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"

namespace entourage {

bool CRaycastBasedCurvatureDetector::FindPerpendicularVector(glm::vec3 vec,
                                                             glm::vec3& perp_vec) const {
  engine::Random& random = engine::Random::Global();
  for (int i = 0; i < 10; ++i) {
    const glm::vec3 r = random.OnUnitSphere();
    // About half of all directions pass, so ten tries fail roughly once in 1000 calls for a unit
    // vector; a zero vector always fails.
    if (glm::dot(vec, r) > 1e-5f) {
      perp_vec = motion::NormalizedOrZero(glm::cross(r, vec));
      return true;
    }
  }
  perp_vec = {0, 0, 0};
  return false;
}

float CRaycastBasedCurvatureDetector::ComputeMaxCurvatureChange(engine::SceneObject& obj,
                                                                glm::vec3 ray_orgin,
                                                                glm::vec3 surface_normal,
                                                                float radius,
                                                                float sample_count) const {
  engine::World& world = obj.GetWorld();
  int layer = engine::NameToLayer(world, kLayerName);
  if (layer < 0) {
    static bool reported = false;
    if (!reported)
      engine::Log::Warning(std::string("CRaycastBasedCurvatureDetector: the layer \"") +
                           kLayerName + "\" is not in the project; layer 31 stands in for it");
    reported = true;
    layer = 31;
  }
  const int own_layer = obj.GetLayer();
  obj.SetLayer(layer);
  auto* physics = world.GetService<engine::PhysicsWorld>();
  // The layer change has to reach physics before the rays are cast, and the restored layer is
  // synced again at the end.
  if (physics) physics->SyncTransforms();

  float max_angle = 0;
  float min_angle = std::numeric_limits<float>::max();
  glm::vec3 perp;
  const glm::vec3 down = -surface_normal;
  LastSamples = 0;
  if (sample_count > 0 && FindPerpendicularVector(down, perp) && physics) {
    engine::Random& random = engine::Random::Global();
    int k = 0;
    // The body runs at least once and a fractional count rounds up: 2.5 gives 3 rays.
    do {
      ++k;
      ++LastSamples;
      const float r = random.Range(0, radius);
      const float angle = static_cast<float>(random.RangeIntInclusive(0, 360));
      const glm::vec3 origin = ray_orgin + CMath::RotateVec(perp, down, angle) * r;
      float sample = 90;
      if (auto hit = physics->Raycast(origin, motion::NormalizedOrZero(down), 20,
                                      engine::LayerMask::Only(layer))) {
        // The clamp keeps rounding errors out of acos's undefined range; a perfectly flat surface
        // therefore reads about 0.81 degrees, not 0.
        const float c = std::clamp(glm::dot(hit->Normal, motion::NormalizedOrZero(surface_normal)),
                                   -0.9999f, 0.9999f);
        sample = std::acos(c) * 180 / std::numbers::pi_v<float>;
        min_angle = std::min(min_angle, sample);
      }
      max_angle = std::max(max_angle, sample);
    } while (static_cast<float>(k) < sample_count);
  }
  obj.SetLayer(own_layer);
  if (physics) physics->SyncTransforms();
  engine::Log::Debug("Max Angle: " + std::to_string(max_angle));
  // After a hit the minimum cannot exceed the maximum, so the maximum wins: hits of 10 and 30 plus
  // a miss give 90. Without a hit min_angle still holds the largest float and wins.
  return std::max(min_angle, max_angle);
}

}  // namespace entourage
