// The spline arithmetic of track levels: distance and parameter (TF) steps with wrap-around
// at the start and end of a closed track, the track's direction vectors, lateral offsets, and
// the turn that lies ahead. Positions are in world space; the track is the engine's closed
// spline. Note the two right vectors: GetRightVecFast is tangent × up, GetVecsFast's Right is
// up × tangent, the opposite way.
#pragma once

#include <glm/vec3.hpp>

namespace engine {
class ClosedSpline;
}

namespace entourage {

struct SSplineVecs {
  glm::vec3 Tangent{0, 0, 1};
  glm::vec3 Up{0, 1, 0};
  glm::vec3 Right{1, 0, 0};
};

class CSplineHelper {
 public:
  // The TF `distance` metres on from `curr_tf` (back for a negative distance), one wrap at most.
  static float GetTfFrom(const engine::ClosedSpline& spline, float curr_tf, float distance);
  // How far ahead, in TF, `distance` metres from `ref_tf` lands: 0..1.
  static float GetDeltaTfAround(const engine::ClosedSpline& spline, float ref_tf, float distance);
  static glm::vec3 GetRightVecFast(const engine::ClosedSpline& spline, float tf);
  static glm::vec3 GetTangentVecFast(const engine::ClosedSpline& spline, glm::vec3 pos);
  static void GetVecsFast(const engine::ClosedSpline& spline, glm::vec3 pos, SSplineVecs& vecs);
  // tf1 is ahead of tf2, or just behind the wrap by no more than delta_tf.
  static bool IsInForward(float tf1, float tf2, float delta_tf);
  static bool IsPositionInForward(const engine::ClosedSpline& spline, glm::vec3 position,
                                  float cur_tf, float max_dist);
  // The signed lateral offset of `position` from the track.
  static float GetRight(const engine::ClosedSpline& spline, glm::vec3 position);
  static glm::vec3 GetPostion(const engine::ClosedSpline& spline, float ref_tf, float distance,
                              float height_above_spline);
  static float AddTf(float ref_tf, float delta_tf);
  static float SubstractTf(float ref_tf, float delta_tf);
  static glm::vec3 GetFilteredTangent(const engine::ClosedSpline& spline, float cur_tf,
                                      float step_size, int count);
  // The turn ahead in -180..180 degrees, positive to the right (about world up).
  static float GetTurnAngleDeg(const engine::ClosedSpline& spline, float cur_tf,
                               float dist_from_cur_tf, float step_size, int cnt);
  static void ComputeSplineVectorsByDistance(const engine::ClosedSpline& spline, float distance,
                                             float delta_distance_meter, glm::vec3& tangent,
                                             glm::vec3& right, bool interp);
};

}  // namespace entourage
