// Repeating, curve-shaped movement for props (bobbing, swinging, pulsing), authored without
// code. A CMotionLoop evaluates its looping curve over time and turns the value into a
// displacement, a rotation and a scale change of its target; the CMotionController on the
// target sums what every loop sends it within a tick and applies the sum once, so loops on
// one target add up instead of overwriting each other. A plain scene object moves in frame
// ticks, a physics body in physics ticks. A loop either follows its curve as a pose (each
// tick sends the change since the last) or, additive, sends the curve value as a fresh
// increment scaled by the frame time, so the motion keeps accumulating.
#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/anim/curve.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_body.h"
#include "platform/ui/ui_binding.h"

namespace entourage {

ENGINE_ENUM(MotionSpace, LocalSpace, WorldSpace, CustomSpace)

class CMotionLoop;

class CMotionController : public engine::Component {
  ENGINE_TYPE(CMotionController)
 public:
  engine::Ref<engine::PhysicsBody> ObjectRigidbody;
  engine::Ref<engine::SceneObject> ObjectTransform;
  glm::vec3 PositionConjugate{0, 0, 0};
  glm::quat RotationConjugate{1, 0, 0, 0};
  glm::quat LocalRotationConjugate{1, 0, 0, 0};
  glm::vec3 ScaleConjugate{0, 0, 0};
  std::vector<engine::Ref<CMotionLoop>> MotionLoops;

  void OnFrameTick() override;
  void OnPhysicsTick() override;

  void AddMotionLoop(CMotionLoop& loop);
  void SetRigidbody(engine::PhysicsBody& body, CMotionLoop& caller);
  void SetTransform(engine::SceneObject& object, CMotionLoop& caller);
  void MovePosition(glm::vec3 delta) { PositionConjugate += delta; }
  void MoveRotation(glm::quat delta, bool local_space);
  void Scale(glm::vec3 delta) { ScaleConjugate += delta; }

 private:
  void Apply();
};

class CMotionLoop : public engine::Component {
  ENGINE_TYPE(CMotionLoop)
 public:
  engine::Ref<CMotionController> Controller;
  engine::Ref<engine::SceneObject> ObjectTransform;
  engine::Ref<engine::PhysicsBody> ObjectRigidbody;
  bool ResetController = false;
  engine::AnimationCurve Curve = DefaultCurve();
  float RemapMin = 0;
  float RemapMax = 1;
  engine::EWrapMode MotionWrapMode = engine::EWrapMode::Loop;
  bool IsAdditive = false;
  float Momentum = 1;
  float LoopSpeed = 1;
  float TimeOffset = 0;
  bool RandomTimeOffset = false;
  glm::vec3 TargetPosition{0, 0, 0};
  glm::vec3 TargetRotation{0, 0, 0};
  glm::vec3 TargetScale{1, 1, 1};
  glm::vec3 DifferenceScale{0, 0, 0};
  MotionSpace Space = MotionSpace::LocalSpace;
  engine::Ref<engine::SceneObject> CustomSpaceTransform;
  glm::vec3 PreviousPosition{0, 0, 0};
  glm::quat PreviousRotation{1, 0, 0, 0};
  glm::vec3 PreviousScale{0, 0, 0};
  glm::vec3 InitialScale{1, 1, 1};
  bool CallOnce = true;
  std::vector<engine::UiBinding> CallMethods;
  // Code's way into the same moments as CallMethods.
  std::function<void()> OnCallMethods;
  int TriggerCounter = 0;
  bool RuntimeOnly = true;
  bool PreviewAnimation = false;
  float StartTime = 0;
  bool Paused = false;

  static engine::AnimationCurve DefaultCurve();

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void OnPhysicsTick() override;

  void Pause() { Paused = true; }
  void Resume() { Paused = false; }
  void SetMotion();
  void SetMotion(float t);
  float EvaluateCurve();
  void SetWrapMode();

 private:
  bool MovesBody() const { return static_cast<bool>(ObjectRigidbody); }
  engine::SceneObject* TargetObject() const;
  bool Started = false;
  bool Reported = false;
};

}  // namespace entourage
