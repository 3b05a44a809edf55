/*
 * Answers questions about places on a closed track without keeping any state; the track is passed
 * in wherever it is needed. GetTfFrom does the stepping in metres, GetDeltaTfAround turns its
 * result into a forward share of a lap, and GetPostion and IsPositionInForward build on that.
 * GetTurnAngleDeg compares two directions from GetFilteredTangent, the second taken further along
 * the track.
 */
#include "motion/spline_helper.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "foundation/c_math.h"
#include "motion/math_util.h"
#include "platform/spline/closed_spline.h"

namespace entourage {

using motion::NormalizedOrZero;

// Steps in metres and converts back. On a 100 m track, 10 m on from 95 m gives 105, wrapped to 5;
// 10 m back from 5 m gives -5, wrapped to 95. A step of more than a lap can stay out of range, as
// only one length is added or taken off.
float CSplineHelper::GetTfFrom(const engine::ClosedSpline& spline, float curr_tf, float distance) {
  const float length = spline.GetLength();
  float x = spline.TFToDistance(curr_tf) + distance;
  if (distance > 0 && x > length) x -= length;
  if (distance <= 0 && x < 0) x += length;
  return spline.DistanceToTF(x);
}

float CSplineHelper::GetDeltaTfAround(const engine::ClosedSpline& spline, float ref_tf,
                                      float distance) {
  float d = GetTfFrom(spline, ref_tf, distance) - ref_tf;
  // A step over the start makes the difference negative: from 0.95 to 0.05 is -0.9, which becomes
  // 0.1. A step back therefore reads as nearly a whole lap ahead: from 0.5 to 0.4 gives 0.9.
  if (d < 0) d += 1;
  return d;
}

glm::vec3 CSplineHelper::GetRightVecFast(const engine::ClosedSpline& spline, float tf) {
  return glm::cross(NormalizedOrZero(spline.GetTangentFast(tf)), spline.GetOrientationUpFast(tf));
}

glm::vec3 CSplineHelper::GetTangentVecFast(const engine::ClosedSpline& spline, glm::vec3 pos) {
  return NormalizedOrZero(spline.GetTangentFast(spline.GetNearestPointTF(pos)));
}

void CSplineHelper::GetVecsFast(const engine::ClosedSpline& spline, glm::vec3 pos,
                                SSplineVecs& vecs) {
  const float tf = spline.GetNearestPointTF(pos);
  // Not normalised here, unlike in GetTangentVecFast, so Right takes on the tangent's length as
  // well.
  vecs.Tangent = spline.GetTangentFast(tf);
  vecs.Up = spline.GetOrientationUpFast(tf);
  vecs.Right = glm::cross(vecs.Up, vecs.Tangent);
}

// delta_tf matters only across the start of the lap. For tf1 0.02, tf2 0.98 and delta_tf 0.1, d is
// -0.96, below -0.9, and 0.1 covers the gap of 0.04, so the result is true. Within one lap a
// larger tf1 is ahead however far away it is.
bool CSplineHelper::IsInForward(float tf1, float tf2, float delta_tf) {
  const float d = tf1 - tf2;
  return d > 0 || (d < -(1 - delta_tf) && delta_tf >= d + 1);
}

bool CSplineHelper::IsPositionInForward(const engine::ClosedSpline& spline, glm::vec3 position,
                                        float cur_tf, float max_dist) {
  const float delta = GetDeltaTfAround(spline, cur_tf, max_dist);
  return IsInForward(spline.GetNearestPointTF(position), cur_tf, delta);
}

float CSplineHelper::GetRight(const engine::ClosedSpline& spline, glm::vec3 position) {
  const float tf = spline.GetNearestPointTF(position);
  // The sign follows GetRightVecFast; using Right from GetVecsFast would flip it.
  return glm::dot(position - spline.GetPositionFast(tf), GetRightVecFast(spline, tf));
}

glm::vec3 CSplineHelper::GetPostion(const engine::ClosedSpline& spline, float ref_tf,
                                    float distance, float height_above_spline) {
  const float t = std::fmod(ref_tf + GetDeltaTfAround(spline, ref_tf, distance), 1.0f);
  return spline.GetPosition(t) + spline.GetOrientationUpFast(t) * height_above_spline;
}

float CSplineHelper::AddTf(float ref_tf, float delta_tf) {
  // fmod keeps the sign, so a negative sum stays negative; SubstractTf is the one that wraps
  // backwards.
  return std::fmod(ref_tf + delta_tf, 1.0f);
}

float CSplineHelper::SubstractTf(float ref_tf, float delta_tf) {
  float x = ref_tf - delta_tf;
  // 0.05 minus 0.1 gives -0.05, which becomes 0.95. One lap is added at most.
  if (x < 0) x += 1;
  return std::fmod(x, 1.0f);
}

glm::vec3 CSplineHelper::GetFilteredTangent(const engine::ClosedSpline& spline, float cur_tf,
                                            float step_size, int count) {
  const float length = spline.GetLength();
  const float start = spline.TFToDistance(cur_tf);
  glm::vec3 sum{0, 0, 0};
  for (int i = 0; i < count; ++i) {
    // The samples run on past the end into the next lap. The length test avoids fmod by zero,
    // which would give a distance that is not a number.
    const float d =
        length > 0 ? std::fmod(start + static_cast<float>(i) * step_size, length) : 0.0f;
    sum += spline.GetTangentByDistance(d);
  }
  return NormalizedOrZero(sum);
}

float CSplineHelper::GetTurnAngleDeg(const engine::ClosedSpline& spline, float cur_tf,
                                     float dist_from_cur_tf, float step_size, int cnt) {
  // A step of 0 and a count of 1 give the plain tangent at cur_tf, while the far direction is
  // averaged over cnt samples.
  const glm::vec3 from = GetFilteredTangent(spline, cur_tf, 0, 1);
  const glm::vec3 to =
      GetFilteredTangent(spline, GetTfFrom(spline, cur_tf, dist_from_cur_tf), step_size, cnt);
  float a = CMath::AngleBetweenVectors360(from, to, {0, 1, 0});
  if (a > 180) a -= 360;
  return a;
}

void CSplineHelper::ComputeSplineVectorsByDistance(const engine::ClosedSpline& spline,
                                                   float distance, float delta_distance_meter,
                                                   glm::vec3& tangent, glm::vec3& right,
                                                   bool interp) {
  const float length = spline.GetLength();
  if (interp) {
    tangent = {0, 0, 0};
    const float offsets[5] = {0, -1, -2, 1, 2};
    for (float k : offsets) {
      const float d = distance + k * delta_distance_meter;
      // Samples off either end are dropped, not wrapped. At distance 0 with a spacing of 1 m, only
      // those at 1 and 2 m count.
      if (d > 0 && d < length) tangent += spline.GetTangentByDistance(d);
    }
  } else {
    tangent = spline.GetTangentByDistance(distance);
  }
  tangent.y = 0;
  tangent = NormalizedOrZero(tangent);
  const glm::vec3 up = spline.GetOrientationUpFast(spline.DistanceToTF(distance));
  right = NormalizedOrZero(glm::cross(tangent, up));
  tangent = NormalizedOrZero(tangent);
}

}  // namespace entourage
