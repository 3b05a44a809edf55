/*
 * Turns a launch request into a flying copy of the template. Launch picks a start velocity by
 * mode, clones and activates the template at the launcher's position, and writes the velocity to
 * the copy's physics body. A ballistic shot is then left to physics, while a guided one is handed
 * to its CHommingGuidance, which sets the velocity itself on later ticks.
 */
#include "motion/arc_launcher.h"

#include "motion/homming_guidance.h"
#include "motion/math_util.h"
#include "motion/projectile_motion.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"

namespace entourage {

void CArcLauncher::Operations(engine::OpTable& ops) { ops("Launch", &CArcLauncher::Launch); }

void CArcLauncher::Describe(engine::Fields& f) {
  f("Projectile", Projectile);
  f("Target", Target);
  f("Mode", Mode);
  f("FlightTimeSec", FlightTimeSec);
  f("LaunchSpeed", LaunchSpeed);
  f("IntervalSec", IntervalSec);
  f("Preview", Preview);
  f("PreviewPointCount", PreviewPointCount);
}

void CArcLauncher::OnFrameTick() {
  Timer.UseClock(GetWorld().GetTime());
  if (IntervalSec > 0 && Timer.TockPeriodic(IntervalSec)) Launch();
}

void CArcLauncher::Launch() {
  if (!Projectile || !Target) return;
  engine::SceneObject& self = GetSceneObject();
  const glm::vec3 from = self.GetPosition();
  const glm::vec3 to = Target->GetPosition();
  glm::vec3 velocity{0, 0, 0};
  // Only LaunchSpeed mode can clear this, and the shot is fired even then.
  LastReachable = true;
  switch (Mode) {
    case EArcLaunchMode::FlightTime:
      velocity = CProjectileMotion::CalculateVelocity(to, from, FlightTimeSec);
      break;
    case EArcLaunchMode::LaunchSpeed:
      LastReachable = CProjectileMotion::CalculateVelocityForSpeed(to, from, LaunchSpeed, velocity);
      break;
    case EArcLaunchMode::Guided:
      velocity = self.GetForward() * LaunchSpeed;
      break;
  }
  engine::SceneObject* shot = GetWorld().Clone(*Projectile, from, self.GetRotation());
  shot->SetActive(true);
  Launched.emplace_back(shot);
  if (auto* body = shot->GetComponent<engine::PhysicsBody>()) body->Velocity = velocity;
  if (Mode == EArcLaunchMode::Guided) {
    if (auto* guidance = shot->GetComponent<CHommingGuidance>()) {
      // Init reads LaunchDirection and MaxSpeed, so both are set before it; until Init has run,
      // the guidance ignores its ticks.
      guidance->Target = Target;
      guidance->LaunchDirection = self.GetForward();
      guidance->MaxSpeed = LaunchSpeed;
      guidance->Init();
    }
  } else if (Preview) {
    CProjectileMotion::CalculateAllPositionsInTime(
        velocity, from, CProjectileMotion::CalculateMaxTimeInY(velocity, from, to.y),
        PreviewPointCount, PreviewPoints);
    // Show adds the preview's Offset to PreviewPoints in place, so afterwards the list holds the
    // drawn points, not the path.
    Preview->Show(PreviewPoints);
  }
}

}  // namespace entourage
