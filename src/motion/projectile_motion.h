// Ballistic arcs under the physics service's gravity (only its magnitude, acting down y):
// launch velocities that reach a target in a given time or at a given speed, positions along
// an arc, and the time an arc takes to come down through a height. CProjectileHelper samples
// an arc into points, optionally shown through a line renderer as an aiming preview.
//
// Degenerate cases answer with a defined value and log once per run: an arc that never
// comes down to the asked height ends at its top; a launch speed that cannot reach the
// target gives a straight shot at it; no flight time gives a straight shot covering the
// distance in one second.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

namespace entourage {

class CLineRenderer;

class CProjectileMotion {
 public:
  // |gravity.y| of the current world's physics, 9.81 without one.
  static float GetGravity();

  static glm::vec3 CalculateVelocity(glm::vec3 target, glm::vec3 origin, float time);
  static glm::vec3 CalculatePosInTime(glm::vec3 velocity, float time, glm::vec3 launch_pos);
  static float CalculateMaxTimeInY(glm::vec3 velocity, glm::vec3 launch_position,
                                   float target_height);
  static std::vector<glm::vec3> CalculateAllPositionsInTime(glm::vec3 velocity,
                                                            glm::vec3 launch_pos, float total_time,
                                                            int time_count);
  // Fills `out` (reusing its storage) instead of returning a new list.
  static void CalculateAllPositionsInTime(glm::vec3 velocity, glm::vec3 launch_pos,
                                          float total_time, int time_count,
                                          std::vector<glm::vec3>& out);
  static float CalculateLaunchYHeight(glm::vec3 velocity, glm::vec3 target_pos,
                                      glm::vec3 launch_pos_x_z, float& time);
  // The lower of the two arcs that reach `target` at launch speed `speed`; false (with a
  // straight shot at the target at that speed) when no arc reaches it.
  static bool CalculateVelocityForSpeed(glm::vec3 target, glm::vec3 origin, float speed,
                                        glm::vec3& velocity);
};

class CProjectileHelper {
 public:
  static std::vector<glm::vec3> ComputeProjectile(glm::vec3 vel, glm::vec3 pos, float target_h,
                                                  int point_count);
  static std::vector<glm::vec3> ComputeAndShowProjectile(glm::vec3 vel, glm::vec3 pos,
                                                         float target_h, int point_count,
                                                         CLineRenderer& line_renderer);
};

}  // namespace entourage
