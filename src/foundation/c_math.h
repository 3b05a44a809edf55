// Stateless numeric and vector helpers shared by the framework: clamps and range tests,
// angles on a reference plane, rotations about an axis, a rate-limited turn, a sine hop,
// plane projections, planar distances and heading wrapping.
//
// Angles are degrees. Rotations follow glm's angle-axis formula, which in our left-handed
// world means a positive angle about +y turns +z toward +x (clockwise seen from above), and
// RotateVec(from, up, AngleBetweenVectors360(from, to, up)) points along `to`.
//
// Degenerate inputs never give NaN: normalising a zero vector gives zero, rotating about a
// zero axis does not rotate, and an empty range gives the start of the range.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace entourage {

class CMath {
 public:
  static constexpr float ZERO_TEST_LIMIT = 1e-5f;

  static bool IsZero(float val);
  static bool IsZero(float val, float epsilon);

  static float LimitValLowerUpper(float val, float lower, float upper);
  static float LimitTwoSided(float val, float lim, bool& limited);
  static float AddAndLimitTwoSided(float val, float addition, float lim);

  static bool CheckRangeLowerInclusiveUpperExclusive(float val, float lower, float upper);
  static bool CheckRangeLowerInclusiveUpperExclusive(int val, int lower, int upper);
  static bool CheckRangeLowerInclusiveUpperInclusive(float val, float lower, float upper);
  static bool CheckRangeLowerInclusiveUpperInclusive(int val, int lower, int upper);
  static bool IsInBound(float ref_val, float lower_val_inclusive, float upper_val_exculisive);
  static bool IsInBound(int ref_val, int lower_val_inclusive, int upper_val_exculisive);

  // Clamped linear map of xcur from x1..x2 onto y1..y2. With x1 == x2 there is no span to
  // place xcur in, and the result is y1.
  static float Remap(float xcur, float x1, float x2, float y1, float y2);

  // In [0, 360): the angle itself when from × to points to the side of `up`, else 360
  // minus it.
  static float AngleBetweenVectors360(glm::vec3 from, glm::vec3 to, glm::vec3 up);
  // Despite the name, unsigned: 0 to 180. 0 when either vector is zero.
  static float SignedAngle(glm::vec3 from, glm::vec3 to);
  // For unit vectors; a dot product that rounding pushed past ±1 counts as ±1.
  static float GetAngle(glm::vec3 v1, glm::vec3 v2);

  // The result is normalised.
  static glm::vec3 RotateVec(glm::vec3 vec, glm::vec3 axis, float ang_deg);
  static glm::vec3 RotatePointAround(glm::vec3 pt, glm::vec3 center, glm::vec3 axis, float ang_deg);
  static glm::vec3 GetRight(glm::vec3 up, glm::vec3 forward);
  // The rotation that takes +z to `forward` and +y as close to `up` as it can.
  static glm::quat ComputeQuaternion(glm::vec3 forward, glm::vec3 up);

  // Turns prev_vec toward curr_vec the short way, by at most rotation_rate × time_diff
  // degrees; the result is normalised. A step that is not positive (no time, no rate)
  // leaves the direction where it was; opposite directions give no turning axis, so the
  // direction stays too.
  static glm::vec3 FilterVec(glm::vec3 prev_vec, glm::vec3 curr_vec, glm::vec3 up,
                             float rotation_rate_deg_per_sec, float time_diff_sec);

  // A hop from start_pt (parametric_dist 0) to end_point (1), raised `amplitute` along y at
  // the middle. Start and end at the same place give a hop straight up and down.
  static glm::vec3 SinusoidalPathSamplingParametricDist(glm::vec3 start_pt, glm::vec3 end_point,
                                                        float amplitute, float parametric_dist);
  // Hour 0 looks along +z, each hour turns 15 degrees about +y; positive declination raises
  // the point toward +y.
  static glm::vec3 GetCoordinateOnCelestionSphere(float range, float rigth_assention_hour,
                                                  float declanation_deg);

  static glm::vec3 ProjectToPlane(glm::vec3 forward_vec, glm::vec3 plane_tangent,
                                  glm::vec3 plane_up);
  // Places target_pos on the plane through plane_pos (forward and right of it), lifted by
  // dist_from_plane along plane_up, with its sideways offset held within right_limit.
  static glm::vec3 GetPostionFromPlaneWithOffset(glm::vec3 target_pos, glm::vec3 plane_pos,
                                                 glm::vec3 plane_forward, glm::vec3 plane_up,
                                                 float dist_from_plane, float right_limit,
                                                 bool& right_limited);

  static float GetXZPlaneDistance(glm::vec3 p1, glm::vec3 p2);
  static float GetXYPlaneDistance(glm::vec3 p1, glm::vec3 p2);
  static float GetXYZDistance(glm::vec3 p1, glm::vec3 p2);
  // A negative scale has no real speed; it gives 0.
  static float GetSpeedFormScaledKineticEnergy(float speed, float scale);
  static glm::vec3 MultiplyVectorComponentByComponent(glm::vec3 a, glm::vec3 b);

  // Whole turns are removed keeping the angle's sign, then only a remainder above 180 is
  // brought down: the result lies in (-360, 180], and -200 stays -200.
  static float Fix180(float current_heading_deg);
  // A modifiable vector is wrapped in place; a const one or a temporary gives a wrapped
  // copy (use std::as_const to get a copy of a variable).
  static void Fix180(glm::vec3& current_heading_deg);
  static glm::vec3 Fix180(const glm::vec3& current_heading_deg);
};

}  // namespace entourage
