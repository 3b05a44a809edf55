/*
 * Two controllers that change a body's velocity in the physics tick, one through a force, the
 * other by writing the velocity itself. SetVelocity arms the first with a target and a start time;
 * after its push, the next tick switches the component off. The second has no arming call and
 * compares the clock with its own fields on each tick.
 */
#include "motion/velocity_controller.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "foundation/c_time.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"

namespace entourage {

void CVelocityController::Operations(engine::OpTable& ops) {
  ops("SetVelocity", &CVelocityController::SetVelocity, {"target_vel", "control_time_sec"});
}

void CVelocityController::Describe(engine::Fields& f) {
  f("Enabled", Enabled);
  f("TargetVelocity", TargetVelocity);
  f("ControlDurationSec", ControlDurationSec);
  f("ControlStartTime", ControlStartTime);
  f("ReachedTargetSpeed", ReachedTargetSpeed);
}

// Opens a new window from now, replacing one still running. SetEnabled is needed because the tick
// after a push has switched the component off.
void CVelocityController::SetVelocity(glm::vec3 target_vel, float control_time_sec) {
  TargetVelocity = target_vel;
  ControlDurationSec = control_time_sec;
  ControlStartTime = CTime::GetTime(GetWorld().GetTime());
  ReachedTargetSpeed = false;
  Enabled = true;
  SetEnabled(true);
}

void CVelocityController::OnPhysicsTick() {
  if (!Enabled) return;
  if (ReachedTargetSpeed) {
    SetEnabled(false);
    return;
  }
  if (CTime::GetTime(GetWorld().GetTime()) - ControlStartTime > ControlDurationSec) return;
  auto* body = GetSceneObject().GetComponent<engine::PhysicsBody>();
  if (!body) return;
  const float target_speed = glm::length(TargetVelocity);
  // Only the speeds are compared: with a target of 10 the tolerance is 0.5, so 9.4 gets the push
  // and 9.6 does not.
  const float difference = std::fabs(target_speed - glm::length(body->Velocity));
  if (difference > 0.05f * target_speed && !body->IsKinematic) {
    const float step = static_cast<float>(GetWorld().GetTime().GetFixedDeltaTime());
    // Mass times missing velocity over one step: 2 kg lacking 3 m/s at a 0.02 s step gives 300 N,
    // which adds 3 m/s in that step.
    body->AddForce(body->Mass * (TargetVelocity - body->Velocity) / step);
    ReachedTargetSpeed = true;
  }
}

void CConstantVelocityController::Describe(engine::Fields& f) {
  f("ConstantVelocity", ConstantVelocity);
  f("SetTime", SetTime);
  f("UpdateTimeSec", UpdateTimeSec);
}

void CConstantVelocityController::OnPhysicsTick() {
  auto* body = GetSceneObject().GetComponent<engine::PhysicsBody>();
  if (!body) return;
  const float since = CTime::GetTime(GetWorld().GetTime()) - SetTime;
  const float step = static_cast<float>(GetWorld().GetTime().GetFixedDeltaTime());
  if (since > 5 * step && since <= UpdateTimeSec) body->Velocity = ConstantVelocity;
}

}  // namespace entourage
