// Velocity props for physics bodies. CVelocityController gives its body one push, in the
// first physics tick of its control window that finds the speed more than 5 % off the
// target, worth exactly the missing velocity; CConstantVelocityController holds a velocity
// from five physics steps after its set time until its update time has passed.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {
class PhysicsBody;
}

namespace entourage {

class CVelocityController : public engine::Component {
  ENGINE_TYPE(CVelocityController)
 public:
  bool Enabled = false;
  glm::vec3 TargetVelocity{0, 0, 0};
  float ControlDurationSec = 0;
  float ControlStartTime = 0;
  bool ReachedTargetSpeed = true;

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnPhysicsTick() override;

  void SetVelocity(glm::vec3 target_vel, float control_time_sec);
};

class CConstantVelocityController : public engine::Component {
  ENGINE_TYPE(CConstantVelocityController)
 public:
  glm::vec3 ConstantVelocity{0, 0, 0};
  float SetTime = 0;
  float UpdateTimeSec = 0;

  void Describe(engine::Fields& f) override;
  void OnPhysicsTick() override;
};

}  // namespace entourage
