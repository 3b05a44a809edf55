// A physics body: moves its scene object (and the colliders on it and below it) at the fixed
// step. Forces and impulses gather until the next step; MovePosition and MoveRotation also
// take effect there. Semi-implicit Euler: velocity first, then position from the new velocity.
// Angular quantities are in degrees per second about world axes.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"

namespace engine {

class PhysicsWorld;

// Force: newtons over the step; Acceleration: ignores mass; Impulse: newton-seconds at once;
// VelocityChange: added to the velocity at once, ignoring mass.
ENGINE_ENUM(EForceMode, Force, Acceleration, Impulse, VelocityChange)

class PhysicsBody : public Component {
  ENGINE_TYPE(PhysicsBody)
 public:
  float Mass = 1.0f;
  float Drag = 0.0f;
  float AngularDrag = 0.05f;
  bool UseGravity = true;
  bool IsKinematic = false;  // moved only by MovePosition / MoveRotation (and by its object)
  float MaxAngularVelocity = 401.07f;  // degrees per second (7 radians per second)

  glm::vec3 Velocity{0, 0, 0};
  glm::vec3 AngularVelocity{0, 0, 0};  // degrees per second

  ~PhysicsBody() override;
  void Describe(Fields& f) override;

  void AddForce(glm::vec3 force, EForceMode mode = EForceMode::Force);
  void AddImpulse(glm::vec3 impulse) { AddForce(impulse, EForceMode::Impulse); }
  // World pose the body takes at the next physics step.
  void MovePosition(glm::vec3 position) { PendingPosition = position; }
  void MoveRotation(glm::quat rotation) { PendingRotation = rotation; }

  // True while the physics service integrates it (active, enabled, service installed).
  bool IsSimulated() const { return Service != nullptr; }

  // Engine side: one fixed step.
  void Integrate(float step, glm::vec3 gravity);

  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  glm::vec3 PendingForce{0, 0, 0};  // newtons
  glm::vec3 PendingVelocityChange{0, 0, 0};
  std::optional<glm::vec3> PendingPosition;
  std::optional<glm::quat> PendingRotation;
  PhysicsWorld* Service = nullptr;
  bool ReportedNoService = false;
};

}  // namespace engine
