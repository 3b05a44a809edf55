/*
 * Pure functions over floats and glm vectors, holding no state, so calls can come in any order.
 * Two private helpers carry the zero-length handling: one normalises, the other rotates about an
 * axis of any length, and the public rotations, the turn limiter and the hop go through them. The
 * scalar clamp is likewise reused by the remap, the unit-vector angle and the plane placement.
 */
#include "foundation/c_math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <numbers>
#include <utility>

#include "platform/engine/transform_math.h"

namespace entourage {
namespace {

glm::vec3 NormalisedOrZero(glm::vec3 v) {
  const float len = glm::length(v);
  // Testing for a positive length also sends a NaN length to the zero vector.
  return len > 0.0f ? v / len : glm::vec3(0.0f);
}

// The vector itself when the axis is zero: glm would divide by the axis length.
glm::vec3 RotateAboutAxis(glm::vec3 v, glm::vec3 axis, float ang_deg) {
  // angleAxis expects a unit axis; with another length the quaternion would not be a pure
  // rotation.
  const glm::vec3 unit_axis = NormalisedOrZero(axis);
  if (unit_axis == glm::vec3(0.0f)) return v;
  return glm::angleAxis(glm::radians(ang_deg), unit_axis) * v;
}

}  // namespace

bool CMath::IsZero(float val) { return std::fabs(val) <= ZERO_TEST_LIMIT; }

bool CMath::IsZero(float val, float epsilon) { return std::fabs(val) <= epsilon; }

// Both bounds are inclusive, and a NaN passes through because both comparisons are false.
float CMath::LimitValLowerUpper(float val, float lower, float upper) {
  if (val > upper) return upper;
  if (val < lower) return lower;
  return val;
}

float CMath::LimitTwoSided(float val, float lim, bool& limited) {
  // Set first and cleared only on the fall-through, so a value exactly at the limit counts as not
  // limited: 5 with limit 5 returns 5 and false.
  limited = true;
  if (val > lim) return lim;
  if (val < -lim) return -lim;
  limited = false;
  return val;
}

float CMath::AddAndLimitTwoSided(float val, float addition, float lim) {
  const float v = val + addition;
  if (v >= lim) return lim;
  if (v <= -lim) return -lim;
  return v;
}

bool CMath::CheckRangeLowerInclusiveUpperExclusive(float val, float lower, float upper) {
  return lower <= val && val < upper;
}

bool CMath::CheckRangeLowerInclusiveUpperExclusive(int val, int lower, int upper) {
  return lower <= val && val < upper;
}

bool CMath::CheckRangeLowerInclusiveUpperInclusive(float val, float lower, float upper) {
  return lower <= val && val <= upper;
}

bool CMath::CheckRangeLowerInclusiveUpperInclusive(int val, int lower, int upper) {
  return lower <= val && val <= upper;
}

bool CMath::IsInBound(float ref_val, float lower_val_inclusive, float upper_val_exculisive) {
  return lower_val_inclusive <= ref_val && ref_val < upper_val_exculisive;
}

bool CMath::IsInBound(int ref_val, int lower_val_inclusive, int upper_val_exculisive) {
  return lower_val_inclusive <= ref_val && ref_val < upper_val_exculisive;
}

float CMath::Remap(float xcur, float x1, float x2, float y1, float y2) {
  const float span = x2 - x1;
  if (span == 0.0f) return y1;
  // Dividing by the signed span lets x1 exceed x2: 8 on 10..0 gives -2 / -10 = 0.2, which lands on
  // 20 for y 0..100.
  const float t = LimitValLowerUpper((xcur - x1) / span, 0.0f, 1.0f);
  return y1 + (y2 - y1) * t;
}

float CMath::AngleBetweenVectors360(glm::vec3 from, glm::vec3 to, glm::vec3 up) {
  const glm::vec3 c = glm::cross(from, to);
  // The cross length and the dot product both scale with the two input lengths, so the inputs need
  // not be unit vectors.
  double a =
      std::atan2(static_cast<double>(glm::length(c)), static_cast<double>(glm::dot(from, to)));
  // The cross length has no sign, so the side comes from `up`: with up +y, +z to +x gives 90,
  // while +x to +z gives -90 and then 270.
  if (glm::dot(c, up) < 0.0f) a = -a;
  double deg = a * 360.0 / (2.0 * std::numbers::pi);
  if (deg < 0.0) deg += 360.0;
  // A hair below a full turn on the far side rounds to 360 in float; that is the same
  // direction as 0, and callers rely on the result staying below 360.
  const float result = static_cast<float>(deg);
  return result < 360.0f ? result : 0.0f;
}

float CMath::SignedAngle(glm::vec3 from, glm::vec3 to) {
  // atan2 keeps precision near 0 and 180 where acos of a dot product loses it.
  const double a = std::atan2(static_cast<double>(glm::length(glm::cross(from, to))),
                              static_cast<double>(glm::dot(from, to)));
  return static_cast<float>(a * 180.0 / std::numbers::pi);
}

float CMath::GetAngle(glm::vec3 v1, glm::vec3 v2) {
  // Without the clamp, a dot product such as 1.0000001 would make acos return NaN.
  const float d = LimitValLowerUpper(glm::dot(v1, v2), -1.0f, 1.0f);
  return std::acos(d) * 57.29578f;
}

glm::vec3 CMath::RotateVec(glm::vec3 vec, glm::vec3 axis, float ang_deg) {
  return NormalisedOrZero(RotateAboutAxis(vec, axis, ang_deg));
}

glm::vec3 CMath::RotatePointAround(glm::vec3 pt, glm::vec3 center, glm::vec3 axis, float ang_deg) {
  return center + RotateAboutAxis(pt - center, axis, ang_deg);
}

// For perpendicular unit inputs the result is a unit vector: up +y and forward +z give +x.
glm::vec3 CMath::GetRight(glm::vec3 up, glm::vec3 forward) { return glm::cross(up, forward); }

glm::quat CMath::ComputeQuaternion(glm::vec3 forward, glm::vec3 up) {
  return engine::LookRotation(forward, up);
}

glm::vec3 CMath::FilterVec(glm::vec3 prev_vec, glm::vec3 curr_vec, glm::vec3 up,
                           float rotation_rate_deg_per_sec, float time_diff_sec) {
  float ang = AngleBetweenVectors360(prev_vec, curr_vec, up);
  if (std::fabs(ang) <= 1e-5f) return curr_vec;
  // Folds the full-circle angle into the short way round, 270 becoming 90. The side is not lost,
  // since the cross product used as the axis below already turns prev_vec toward curr_vec.
  if (ang >= 180.0f) ang = 360.0f - ang;
  const float max_step = rotation_rate_deg_per_sec * time_diff_sec;
  // A negative step would turn away from the target, so any step that is not positive
  // holds the direction.
  ang = max_step > 0.0f ? std::min(ang, max_step) : 0.0f;
  // For opposite vectors the cross product is zero, and RotateVec then only normalises prev_vec.
  return RotateVec(prev_vec, glm::cross(prev_vec, curr_vec), ang);
}

glm::vec3 CMath::SinusoidalPathSamplingParametricDist(glm::vec3 start_pt, glm::vec3 end_point,
                                                      float amplitute, float parametric_dist) {
  const glm::vec3 delta = end_point - start_pt;
  const float length = glm::length(delta);
  const glm::vec3 dir = NormalisedOrZero(delta);
  // parametric_dist is not clamped, so values outside 0..1 continue along the line. From the
  // origin to (4, 0, 0) with amplitude 2, 0.5 gives (2, 2, 0).
  glm::vec3 pt = start_pt + dir * (length * parametric_dist);
  pt.y += std::sin(std::numbers::pi_v<float> * parametric_dist) * amplitute;
  return pt;
}

glm::vec3 CMath::GetCoordinateOnCelestionSphere(float range, float rigth_assention_hour,
                                                float declanation_deg) {
  const glm::vec3 y_axis(0.0f, 1.0f, 0.0f);
  const glm::vec3 v = RotateVec(glm::vec3(0.0f, 0.0f, 1.0f), y_axis, rigth_assention_hour * 15.0f);
  // A positive angle about this axis would tip v away from +y, hence the minus sign. Hour 6 gives
  // v = +x, and declination 90 then lifts it to +y.
  const glm::vec3 w = RotateVec(v, glm::cross(y_axis, v), -declanation_deg);
  return w * range;
}

glm::vec3 CMath::ProjectToPlane(glm::vec3 forward_vec, glm::vec3 plane_tangent,
                                glm::vec3 plane_up) {
  // plane_tangent and plane_up must be perpendicular unit vectors, since nothing is normalised
  // here. Summing the parts along the two in-plane axes drops whatever lies along plane_up.
  const glm::vec3 r = glm::cross(plane_up, plane_tangent);
  return r * glm::dot(r, forward_vec) + plane_tangent * glm::dot(plane_tangent, forward_vec);
}

glm::vec3 CMath::GetPostionFromPlaneWithOffset(glm::vec3 target_pos, glm::vec3 plane_pos,
                                               glm::vec3 plane_forward, glm::vec3 plane_up,
                                               float dist_from_plane, float right_limit,
                                               bool& right_limited) {
  const glm::vec3 right = glm::cross(plane_up, plane_forward);
  const glm::vec3 d = target_pos - plane_pos;
  float r = glm::dot(d, right);
  // Reaching the limit exactly already counts as limited, unlike in LimitTwoSided. With limit 3,
  // an offset of 5 is placed at 3 and reported; the forward offset f is not limited.
  right_limited = std::fabs(r) >= right_limit;
  const float f = glm::dot(d, plane_forward);
  r = LimitValLowerUpper(r, -right_limit, right_limit);
  return plane_pos + plane_forward * f + right * r + plane_up * dist_from_plane;
}

float CMath::GetXZPlaneDistance(glm::vec3 p1, glm::vec3 p2) {
  const float dx = p1.x - p2.x;
  const float dz = p1.z - p2.z;
  return std::sqrt(dx * dx + dz * dz);
}

float CMath::GetXYPlaneDistance(glm::vec3 p1, glm::vec3 p2) {
  const float dx = p1.x - p2.x;
  const float dy = p1.y - p2.y;
  return std::sqrt(dx * dx + dy * dy);
}

float CMath::GetXYZDistance(glm::vec3 p1, glm::vec3 p2) { return glm::distance(p1, p2); }

float CMath::GetSpeedFormScaledKineticEnergy(float speed, float scale) {
  // Squaring drops the sign of speed: 10 or -10 with scale 0.25 gives 25, so the result is 5.
  const float e = speed * speed * scale;
  return e > 0.0f ? std::sqrt(e) : 0.0f;
}

glm::vec3 CMath::MultiplyVectorComponentByComponent(glm::vec3 a, glm::vec3 b) { return a * b; }

float CMath::Fix180(float current_heading_deg) {
  // fmod keeps the sign of its first argument: 370 gives 10, 190 gives -170 after the subtraction,
  // and 540 gives 180, which stays.
  const float a = std::fmod(current_heading_deg, 360.0f);
  return a > 180.0f ? a - 360.0f : a;
}

void CMath::Fix180(glm::vec3& current_heading_deg) {
  // as_const selects the copying overload; a plain call would pick this void one again.
  current_heading_deg = Fix180(std::as_const(current_heading_deg));
}

glm::vec3 CMath::Fix180(const glm::vec3& current_heading_deg) {
  return {Fix180(current_heading_deg.x), Fix180(current_heading_deg.y),
          Fix180(current_heading_deg.z)};
}

}  // namespace entourage
