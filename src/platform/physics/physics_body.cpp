/*
 * Gathers forces, velocity changes and target poses between fixed steps, then applies and clears
 * them in Integrate. Activation registers the body with the physics service, which calls Integrate
 * at each step while the body stays registered.
 */
#include "platform/physics/physics_body.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace engine {
namespace {
// Keeps the divisions by mass finite when Mass is zero or negative.
constexpr float kMinMass = 1e-7f;
}  // namespace

PhysicsBody::~PhysicsBody() {
  if (Service) Service->Remove(*this);
}

void PhysicsBody::Describe(Fields& f) {
  f("Mass", Mass);
  f("Drag", Drag);
  f("AngularDrag", AngularDrag);
  f("UseGravity", UseGravity);
  f("IsKinematic", IsKinematic);
  f("MaxAngularVelocity", MaxAngularVelocity);
}

void PhysicsBody::AddForce(glm::vec3 force, EForceMode mode) {
  const float mass = std::max(Mass, kMinMass);
  switch (mode) {
    case EForceMode::Force:
      PendingForce += force;
      break;
    case EForceMode::Acceleration:
      // Integrate divides by the mass again, so it cancels out if Mass stays the same until then.
      PendingForce += force * mass;
      break;
    case EForceMode::Impulse:
      PendingVelocityChange += force / mass;
      break;
    case EForceMode::VelocityChange:
      PendingVelocityChange += force;
      break;
  }
}

void PhysicsBody::Integrate(float step, glm::vec3 gravity) {
  SceneObject& o = GetSceneObject();
  // Target poses come before the kinematic return, since they are how a kinematic body moves here.
  if (PendingPosition) o.SetPosition(*PendingPosition);
  if (PendingRotation) o.SetRotation(*PendingRotation);
  PendingPosition.reset();
  PendingRotation.reset();
  const glm::vec3 force = PendingForce, kick = PendingVelocityChange;
  // Cleared for kinematic bodies too, so forces do not pile up and burst out once IsKinematic is
  // switched off.
  PendingForce = PendingVelocityChange = glm::vec3(0);
  if (IsKinematic) return;

  const float mass = std::max(Mass, kMinMass);
  // Only force and gravity scale with the step: at mass 2 and step 0.02, a force of 10 adds 0.1,
  // an impulse of 10 adds 5.
  Velocity += (force / mass + (UseGravity ? gravity : glm::vec3(0))) * step + kick;
  // Dividing keeps the factor positive: drag 100 at step 0.02 gives 1/3, where 1 - step * drag
  // would give -1 and reverse the motion.
  Velocity *= 1.0f / (1.0f + step * std::max(Drag, 0.0f));
  AngularVelocity *= 1.0f / (1.0f + step * std::max(AngularDrag, 0.0f));
  const float spin = glm::length(AngularVelocity), limit = std::max(MaxAngularVelocity, 0.0f);
  // limit is at least 0, so spin is above 0 here and the division is defined.
  if (spin > limit) AngularVelocity *= limit / spin;

  o.SetPosition(o.GetPosition() + Velocity * step);
  const float turned = glm::length(AngularVelocity) * step;
  // Without spin there is no axis to normalise. Multiplying on the left turns about world axes.
  if (turned > 0)
    o.SetRotation(glm::angleAxis(glm::radians(turned), glm::normalize(AngularVelocity)) *
                  o.GetRotation());
}

void PhysicsBody::OnActivate() {
  if (Service) return;
  PhysicsWorld* physics = GetWorld().GetService<PhysicsWorld>();
  if (!physics) {
    if (!ReportedNoService)
      Log::Error("PhysicsBody on \"" + GetSceneObject().GetPath() +
                 "\": no physics service in this world (InstallPhysics); the body does not move");
    ReportedNoService = true;
    return;
  }
  physics->Add(*this);
}

void PhysicsBody::OnDeactivate() {
  if (Service) Service->Remove(*this);
}

void PhysicsBody::OnDestroy() {
  if (Service) Service->Remove(*this);
}

}  // namespace engine
