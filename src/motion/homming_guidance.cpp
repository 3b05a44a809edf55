/*
 * Steers a body by rewriting its velocity on each guided tick. Init takes the launch settings,
 * clears the state of any earlier flight and starts the timer; OnFrameTick does nothing before
 * that. A tick measures the angle between the heading Dir and the target, turns Dir by a limited
 * part of it, and derives velocity and facing from Dir. After a miss the ticks stop acting, and
 * the body keeps its last velocity under gravity.
 */
#include "motion/homming_guidance.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "foundation/c_math.h"
#include "foundation/c_time.h"
#include "motion/math_util.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"

namespace entourage {

void CHommingGuidance::Operations(engine::OpTable& ops) { ops("Init", &CHommingGuidance::Init); }

void CHommingGuidance::Describe(engine::Fields& f) {
  f("Target", Target);
  f("RotationRateDegPerSec", RotationRateDegPerSec);
  f("RotationRateWhenCloseToTargetDegPerSec", RotationRateWhenCloseToTargetDegPerSec);
  f("MaxSpeed", MaxSpeed);
  f("LaunchDirection", LaunchDirection);
  f("MaxLauncElevationAngleDeg", MaxLauncElevationAngleDeg);
  f("TargetMissSumOfErrorLimit", TargetMissSumOfErrorLimit);
  f("Kp", Kp);
  f("ShouldUseUserAngularVel", ShouldUseUserAngularVel);
  f("AngularVelOfObjectDegPerSec", AngularVelOfObjectDegPerSec);
  f("RightDeflectionMeter", RightDeflectionMeter);
  f.Check("MaxSpeed", [this] {
    return MaxSpeed > 0 && std::isfinite(MaxSpeed) ? std::string()
                                                   : "the flight speed must be above zero";
  });
}

void CHommingGuidance::Init() {
  Body = GetSceneObject().GetComponent<engine::PhysicsBody>();
  Dir = motion::NormalizedOrZero(LaunchDirection);
  // A zero LaunchDirection cannot be normalized, so the object's own forward axis becomes the
  // heading.
  if (Dir == glm::vec3(0)) Dir = GetSceneObject().GetForward();
  CurrRotationRateDeg = RotationRateDegPerSec;
  SumOfErrorDeg = 0;
  IsMissed = false;
  GuidanceEnabled = true;
  // Checked here as well as in Describe because code can set MaxSpeed directly, as CArcLauncher
  // does. The negated comparison also catches NaN.
  if (!(MaxSpeed > 0) || !std::isfinite(MaxSpeed)) {
    engine::Log::Warning("CHommingGuidance on \"" + GetSceneObject().GetPath() +
                         "\": field \"MaxSpeed\": not above zero; the body is not guided");
    GuidanceEnabled = false;
  }
  if (Body) {
    Body->UseGravity = false;
    if (ShouldUseUserAngularVel) {
      // The body keeps its spin in degrees per second; the limit is the spin's own size.
      Body->AngularVelocity = AngularVelOfObjectDegPerSec;
      Body->MaxAngularVelocity = glm::length(AngularVelOfObjectDegPerSec);
    }
  }
  Timer.UseClock(GetWorld().GetTime());
  Timer.Tick();
  Launched = true;
}

void CHommingGuidance::OnFrameTick() {
  if (!Launched || !GuidanceEnabled) return;
  engine::SceneObject& self = GetSceneObject();
  const float dt = CTime::GetDeltaTime(GetWorld().GetTime());
  // The turn rate below is divided by dt, so a paused or zero-length tick must end here.
  if (!(dt > 0)) return;
  // Without a target the shot aims along its own heading and flies straight on.
  const glm::vec3 to = Target ? Target->GetPosition() - self.GetPosition() : Dir;
  const float dist = glm::length(to);
  TimeToReachSec = dist / MaxSpeed;
  const glm::vec3 axis = motion::NormalizedOrZero(glm::cross(Dir, to));
  // About the axis of their own cross product the angle lies in 0..180. A target straight
  // behind gives no axis: the error counts 180 and the heading does not turn, so such a shot
  // flies on until it misses.
  const float err = dist > 0 ? CMath::AngleBetweenVectors360(Dir, to, axis) : 0.0f;
  SumOfErrorDeg += err;
  // This switch is one-way: a later large error does not bring the faster rate back, only Init
  // does.
  if (dist > 5 && err < 1) CurrRotationRateDeg = RotationRateWhenCloseToTargetDegPerSec;
  float turn = err * Kp;
  // With Kp 0.5, an error of 40 degrees asks for 20; at dt 0.02 that is 1000 degrees per second,
  // so a limit of 100 cuts the turn to 2. An error of 2 asks for 1 degree, or 50 per second, and
  // passes whole.
  if (std::fabs(turn / dt) > CurrRotationRateDeg) turn = CurrRotationRateDeg * dt;
  if (axis != glm::vec3(0)) Dir = CMath::RotateVec(Dir, axis, turn);
  if (Body) Body->Velocity = Dir * MaxSpeed;
  // Facing the heading would overwrite a user-set spin, so it is skipped then.
  if (!ShouldUseUserAngularVel) self.LookAt(self.GetPosition() + Dir);
  // No miss is declared in the first half second, though the errors from that time already count
  // toward the limit.
  if (Timer.Tock() > 0.5f) {
    SumOfErrorDeg += err;
    if (SumOfErrorDeg > TargetMissSumOfErrorLimit) {
      GuidanceEnabled = false;
      IsMissed = true;
      if (Body) Body->UseGravity = true;
    }
  }
}

}  // namespace entourage
