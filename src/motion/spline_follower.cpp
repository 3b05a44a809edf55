/*
 * Drives an object along a closed track by projecting its position onto the track in each update
 * and stepping on from there. OnFrameTick first waits for the track and stores its length; later
 * ticks run UpdatePosition. That method derives the direction vectors, chooses a heading,
 * advances, and either places the object or hands the move to the agent. FilterTurn picks the mode
 * for the following update, which UpdatePosition takes over as its last step.
 */
#include "motion/spline_follower.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "foundation/c_math.h"
#include "foundation/c_time.h"
#include "motion/math_util.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

using motion::NormalizedOrZero;

void CSplineFollower::Operations(engine::OpTable& ops) {
  ops("MoveLeft", &CSplineFollower::MoveLeft, {"val"});
}

void CSplineFollower::Describe(engine::Fields& f) {
  f("Spline", Spline);
  f("LimitDistanceRightFromSpline", LimitDistanceRightFromSpline);
  f("SpeedMeterPerSec", SpeedMeterPerSec);
  f("RightDistanceFromSpline", RightDistanceFromSpline);
  f("UseSplineForward", UseSplineForward);
  f("AlignWithSplineTangent", AlignWithSplineTangent);
  f("mNavAgent", mNavAgent);
  f("TurnRateDegPerSec", TurnRateDegPerSec);
  f("MotionDirection", MotionDirection);
  f("PathFollowMode", PathFollowMode);
  f("NextPathMode", NextPathMode);
  f.Check("SpeedMeterPerSec", [this] {
    return std::isfinite(SpeedMeterPerSec) ? std::string() : "the speed is not a number";
  });
}

void CSplineFollower::OnFirstFrame() {
  RightRamp = CRampGeneric();
  RightRamp.UseClock(GetWorld().GetTime());
  RightRamp.SetRampRate(20);
  RightRamp.Start(0);
  InitialPos = GetSceneObject().GetPosition();
}

void CSplineFollower::OnFrameTick() {
  if (SplineState == ESplineState::Init) {
    if (IsSplineInit()) {
      SplineLengthMeters = Spline->GetLength();
      SplineUnitLengthMeter = 1 / SplineLengthMeters;
      SplineState = ESplineState::Ready;
    }
    // The tick that finds the track ready only stores its length; movement starts with the next
    // one.
    return;
  }
  // Tested again after Ready, because the reference can become empty later.
  if (!Spline || !Spline->IsInitialized()) return;
  if (!std::isfinite(SpeedMeterPerSec)) {
    if (!Reported)
      engine::Log::Warning(
          "CSplineFollower on \"" + GetSceneObject().GetPath() +
          "\": field \"SpeedMeterPerSec\" is not a number; the follower stands still");
    Reported = true;
    return;
  }
  UpdatePosition(CTime::GetDeltaTime(GetWorld().GetTime()));
}

// With interp the tangent is the sum of five samples from 1 m behind d to 1 m ahead, which smooths
// corners; normalising makes a division by five needless. The up vector is read at the member Tf,
// not at d, so UpdatePosition sets Tf before it calls this.
void CSplineFollower::ComputeSplineVectorsByDistance(float d, glm::vec3& tangent, glm::vec3& right,
                                                     bool interp) const {
  if (interp) {
    tangent = Spline->GetTangentByDistance(d - 1) + Spline->GetTangentByDistance(d - 0.5f) +
              Spline->GetTangentByDistance(d) + Spline->GetTangentByDistance(d + 0.5f) +
              Spline->GetTangentByDistance(d + 1);
  } else {
    tangent = Spline->GetTangentByDistance(d);
  }
  // Dropping the height keeps the heading level on slopes.
  tangent.y = 0;
  tangent = NormalizedOrZero(tangent);
  right = NormalizedOrZero(glm::cross(tangent, Spline->GetOrientationUpFast(Tf)));
}

void CSplineFollower::ComputePathVectors(glm::vec3& tangent, glm::vec3& right, bool interp) const {
  // Without a track the outputs stay untouched, so callers must give them starting values.
  if (!Spline) return;
  ComputeSplineVectorsByDistance(Distance, tangent, right, interp);
}

void CSplineFollower::UpdatePosition(float dt) {
  engine::SceneObject& self = GetSceneObject();
  const glm::vec3 position = self.GetPosition();
  // Found afresh from the real position, so a move made by the agent or by other code is taken
  // into account.
  Distance = Spline->TFToDistance(Spline->GetNearestPointTF(position));
  Tf = Spline->DistanceToTF(Distance);

  glm::vec3 tangent, right;
  ComputeSplineVectorsByDistance(Distance, tangent, right, true);
  const glm::vec3 up = NormalizedOrZero(glm::cross(right, tangent));
  // The first update skips the measurement, so an offset set beforehand, in the fields or by
  // CopyTo, decides where the object is first placed.
  if (UpdateCount >= 1)
    RightDistanceFromSpline = glm::dot(position - Spline->GetPositionByDistance(Distance), right);

  glm::vec3 forward = UseSplineForward ? tangent : self.GetForward();
  if (UpdateCount > 100) forward = FilterTurn(forward, up, dt);

  // Only the part of the heading along the track counts: at 10 m/s, 0.02 s and 60 degrees off the
  // tangent, h is 0.2 * 0.5 = 0.1 m.
  const float h = dt * SpeedMeterPerSec * glm::dot(forward, tangent);
  Distance += h;
  Tf = Spline->DistanceToTF(Distance);
  const glm::vec3 p = Spline->GetPositionByDistance(Distance);

  engine::NavAgent* agent = mNavAgent.Get();
  if (!agent) {
    self.SetPosition(p + right * RightDistanceFromSpline);
  } else if (agent->IsActiveAndEnabled()) {
    RightRamp.Update();
    const float lateral = dt * SpeedMeterPerSec * glm::dot(forward, right) + MoveRightCmdVal;
    AgentMoveCommand = right * lateral + tangent * h;
    agent->Move(AgentMoveCommand);
  }
  if (AlignWithSplineTangent && forward != glm::vec3(0)) self.LookAt(self.GetPosition() + forward);
  if (Distance > SplineLengthMeters) Distance -= SplineLengthMeters;

  PrevForward = forward;
  // Both flags are rewritten from the mode here, so a value set from outside lasts for one update
  // at most.
  PathFollowMode = NextPathMode;
  const bool along_spline = PathFollowMode == EPathFollowMode::FollowSplineTangent;
  UseSplineForward = along_spline;
  AlignWithSplineTangent = along_spline;
  ++UpdateCount;
}

// Folds the angle into -180..180, so 350 becomes -10 and the turn takes the short way. At 60
// degrees per second and 0.02 s the limit is 1.2 degrees: a turn of 1 passes unchanged, while a
// turn of 3 is cut to 1.2 and switches the next update to the object's own axis. With dt zero the
// division is skipped and the previous heading is kept.
glm::vec3 CSplineFollower::FilterTurn(glm::vec3 forward, glm::vec3 up, float dt) {
  float a = CMath::AngleBetweenVectors360(PrevForward, forward, up);
  if (a > 180) a -= 360;
  if (dt > 0 && TurnRateDegPerSec > std::fabs(a / dt)) {
    NextPathMode = EPathFollowMode::FollowSplineTangent;
    return forward;
  }
  NextPathMode = EPathFollowMode::FollowObjectForward;
  return CMath::RotateVec(PrevForward, up, (a < 0 ? -1.0f : 1.0f) * TurnRateDegPerSec * dt);
}

// A follower past its first update measures the distance and offset again from its own position,
// so there the copied values last only until its next update.
void CSplineFollower::CopyTo(CSplineFollower& other) const {
  other.Spline = Spline;
  other.Distance = Distance;
  other.RightDistanceFromSpline = RightDistanceFromSpline;
}

void CSplineFollower::MoveLeft(float val) {
  MoveRightCmdVal = val;
  // Commands add up within the limit: with a limit of 10, a command of 8 and val 5, the target
  // becomes 10, not 13.
  RightDistanceFromSplineCmd =
      std::fmax(-LimitDistanceRightFromSpline,
                std::fmin(RightDistanceFromSplineCmd + val, LimitDistanceRightFromSpline));
  RightRamp.SetTargetVal(RightDistanceFromSplineCmd);
}

void CSplineFollower::GetPathParamsFromPostion(glm::vec3& tangent, glm::vec3& right,
                                               float& distance, float& tf) const {
  if (!Spline) return;
  // With an agent set, the position comes from the agent's object, which need not be this one.
  const glm::vec3 position =
      mNavAgent ? mNavAgent->GetSceneObject().GetPosition() : GetSceneObject().GetPosition();
  tf = Spline->GetNearestPointTF(position);
  ComputeSplineVectorsByDistance(tf * Spline->GetLength(), tangent, right, true);
  distance = Spline->TFToDistance(tf);
}

}  // namespace entourage
