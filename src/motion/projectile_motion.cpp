/*
 * Computes ballistic arcs by treating the horizontal part as constant speed and the vertical part
 * as constant downward acceleration. Results feed one another: a launch velocity gives a flight
 * time through CalculateMaxTimeInY, and the two together give sampled points, which is the chain
 * CProjectileHelper runs. Gravity is read anew in each calculation instead of being passed along.
 * The only state kept between calls is a flag in each fallback branch that limits its warning to
 * one per run.
 */
#include "motion/projectile_motion.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "motion/line_renderer.h"
#include "motion/math_util.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace entourage {
namespace {

constexpr float kDefaultGravity = 9.81f;

// One line per kind of fault and run: an aiming preview asks every frame.
void ReportOnce(bool& reported, const std::string& text) {
  if (reported) return;
  reported = true;
  engine::Log::Warning(text);
}

glm::vec3 Horizontal(glm::vec3 v) { return {v.x, 0, v.z}; }

}  // namespace

float CProjectileMotion::GetGravity() {
  engine::World* world = engine::World::Current();
  auto* physics = world ? world->GetService<engine::PhysicsWorld>() : nullptr;
  return physics ? std::fabs(physics->GetGravity().y) : kDefaultGravity;
}

glm::vec3 CProjectileMotion::CalculateVelocity(glm::vec3 target, glm::vec3 origin, float time) {
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(time > 0) || !std::isfinite(time)) {
    static bool reported = false;
    ReportOnce(reported,
               "CProjectileMotion.CalculateVelocity: field \"time\" = " + std::to_string(time) +
                   ": no flight time; a straight shot at the target instead");
    return target - origin;
  }
  const float g = GetGravity();
  const glm::vec3 flat = Horizontal(target - origin);
  glm::vec3 v = motion::NormalizedOrZero(flat) * (glm::length(flat) / time);
  // Solves rise = v * t - g * t * t / 2 for v. A target 10 m away and 5 m up, reached in 2 s under
  // 9.81, needs 5 m/s across and 2.5 + 9.81 = 12.31 m/s up.
  v.y = (target.y - origin.y) / time + 0.5f * g * time;
  return v;
}

glm::vec3 CProjectileMotion::CalculatePosInTime(glm::vec3 velocity, float time,
                                                glm::vec3 launch_pos) {
  const float g = GetGravity();
  glm::vec3 p = launch_pos + Horizontal(velocity) * time;
  p.y = launch_pos.y + velocity.y * time - 0.5f * g * time * time;
  return p;
}

float CProjectileMotion::CalculateMaxTimeInY(glm::vec3 velocity, glm::vec3 launch_position,
                                             float target_height) {
  const float g = GetGravity();
  // Discriminant of the height equation; below zero, the top of the arc stays under target_height.
  const float disc = velocity.y * velocity.y + 2 * g * (launch_position.y - target_height);
  if (!(g > 0) || !(disc >= 0)) {
    static bool reported = false;
    ReportOnce(reported, "CProjectileMotion.CalculateMaxTimeInY: field \"target_height\" = " +
                             std::to_string(target_height) +
                             ": the arc never comes down to it; the arc ends at its top");
    // The time to the top is velocity.y / g; a shot launched level or downward is already at its
    // highest point, hence zero.
    return g > 0 && velocity.y > 0 ? velocity.y / g : 0.0f;
  }
  // The larger root is the pass on the way down: launched at 9.81 m/s upward under 9.81 and back
  // to the same height, (9.81 + 9.81) / 9.81 = 2 s.
  return (velocity.y + std::sqrt(disc)) / g;
}

void CProjectileMotion::CalculateAllPositionsInTime(glm::vec3 velocity, glm::vec3 launch_pos,
                                                    float total_time, int time_count,
                                                    std::vector<glm::vec3>& out) {
  out.clear();
  if (time_count <= 0 || !std::isfinite(total_time)) return;
  // Samples start at the launch point and stop one step before total_time: 2 s in 4 points gives
  // 0, 0.5, 1 and 1.5 s.
  const float step = total_time / static_cast<float>(time_count);
  for (int i = 0; i < time_count; ++i)
    out.push_back(CalculatePosInTime(velocity, step * static_cast<float>(i), launch_pos));
}

std::vector<glm::vec3> CProjectileMotion::CalculateAllPositionsInTime(glm::vec3 velocity,
                                                                      glm::vec3 launch_pos,
                                                                      float total_time,
                                                                      int time_count) {
  std::vector<glm::vec3> out;
  CalculateAllPositionsInTime(velocity, launch_pos, total_time, time_count, out);
  return out;
}

float CProjectileMotion::CalculateLaunchYHeight(glm::vec3 velocity, glm::vec3 target_pos,
                                                glm::vec3 launch_pos_x_z, float& time) {
  const float g = GetGravity();
  const float speed = glm::length(Horizontal(velocity));
  if (!(speed > 0)) {
    static bool reported = false;
    ReportOnce(reported,
               "CProjectileMotion.CalculateLaunchYHeight: field \"velocity\": no horizontal "
               "speed; the launch height is the target's");
    time = 0;
    return target_pos.y;
  }
  // Only x and z of launch_pos_x_z count here; its height is ignored.
  time = glm::length(Horizontal(target_pos - launch_pos_x_z)) / speed;
  return std::fabs(target_pos.y - time * (velocity.y - 0.5f * g * time)) + target_pos.y;
}

bool CProjectileMotion::CalculateVelocityForSpeed(glm::vec3 target, glm::vec3 origin, float speed,
                                                  glm::vec3& velocity) {
  const float g = GetGravity();
  const glm::vec3 to = target - origin;
  const glm::vec3 flat = Horizontal(to);
  const float x = glm::length(flat);
  const float y = to.y;
  const float v2 = speed * speed;
  const float disc = v2 * v2 - g * (g * x * x + 2 * y * v2);
  // A target straight above or below has x = 0 and takes this branch too, since the formulas below
  // divide by x.
  if (!(speed > 0) || !std::isfinite(speed) || !(disc >= 0) || !(x > 0) || !(g > 0)) {
    static bool reported = false;
    ReportOnce(reported, "CProjectileMotion.CalculateVelocityForSpeed: field \"speed\" = " +
                             std::to_string(speed) +
                             ": no arc reaches the target; a straight shot instead");
    velocity = motion::NormalizedOrZero(to) * (std::isfinite(speed) ? speed : 0.0f);
    return false;
  }
  // The minus root is the flatter arc. At speed 20, distance 20, equal height and gravity 10, disc
  // is 120000, so the tangent is (400 - 346.4) / 200 = 0.268, about 15 degrees.
  const float tan_angle = (v2 - std::sqrt(disc)) / (g * x);
  const float cos_angle = 1 / std::sqrt(1 + tan_angle * tan_angle);
  velocity = flat / x * (speed * cos_angle);
  velocity.y = speed * cos_angle * tan_angle;
  return true;
}

std::vector<glm::vec3> CProjectileHelper::ComputeProjectile(glm::vec3 vel, glm::vec3 pos,
                                                            float target_h, int point_count) {
  return CProjectileMotion::CalculateAllPositionsInTime(
      vel, pos, CProjectileMotion::CalculateMaxTimeInY(vel, pos, target_h), point_count);
}

std::vector<glm::vec3> CProjectileHelper::ComputeAndShowProjectile(glm::vec3 vel, glm::vec3 pos,
                                                                   float target_h, int point_count,
                                                                   CLineRenderer& line_renderer) {
  std::vector<glm::vec3> points = ComputeProjectile(vel, pos, target_h, point_count);
  line_renderer.Show(points);
  return points;
}

}  // namespace entourage
