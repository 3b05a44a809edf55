/*
 * Moves scene objects and physics bodies along looping curves in two stages. A loop samples its
 * curve in a tick and adds the resulting deltas to the controller on its target; the controller
 * writes the accumulated deltas in its own tick and then clears them. Setup has to come first:
 * OnFirstFrame finds or adds the controller, captures the starting scale and only then sets
 * Started, which both tick handlers of the loop test. Pausing shifts StartTime instead of stopping
 * the clock, so the curve resumes where it stood.
 */
#include "motion/motion_loop.h"

#include <cmath>
#include <string>

#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform_math.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"

namespace entourage {

namespace {
// An exact test is enough here, because Apply resets the accumulators to exactly this value.
bool IsIdentity(const glm::quat& q) { return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0; }
}  // namespace

// --- controller ---

void CMotionController::AddMotionLoop(CMotionLoop& loop) {
  for (const auto& l : MotionLoops)
    if (l.Get() == &loop) return;
  MotionLoops.emplace_back(&loop);
}

void CMotionController::SetRigidbody(engine::PhysicsBody& body, CMotionLoop& caller) {
  ObjectRigidbody = &body;
  ObjectTransform = &body.GetSceneObject();
  AddMotionLoop(caller);
}

// Leaves ObjectRigidbody alone: if another loop has already handed over a body, the controller
// keeps applying in physics ticks.
void CMotionController::SetTransform(engine::SceneObject& object, CMotionLoop& caller) {
  ObjectTransform = &object;
  AddMotionLoop(caller);
}

// Local deltas gather in a product of their own because Apply puts them on the right of the
// current rotation, turning about the object's own axes, while the other product goes on the left.
void CMotionController::MoveRotation(glm::quat delta, bool local_space) {
  if (local_space)
    LocalRotationConjugate = LocalRotationConjugate * delta;
  else
    RotationConjugate = RotationConjugate * delta;
}

void CMotionController::OnFrameTick() {
  if (ObjectTransform && !ObjectRigidbody) Apply();
}

void CMotionController::OnPhysicsTick() {
  if (ObjectRigidbody) Apply();
}

void CMotionController::Apply() {
  engine::SceneObject* target = ObjectTransform.Get();
  engine::PhysicsBody* body = ObjectRigidbody.Get();
  if (!target) return;
  if (PositionConjugate != glm::vec3(0)) {
    if (body)
      body->MovePosition(target->GetPosition() + PositionConjugate);
    else
      target->SetPosition(target->GetPosition() + PositionConjugate);
  }
  if (!IsIdentity(RotationConjugate) || !IsIdentity(LocalRotationConjugate)) {
    // Normalizing keeps rounding errors from building up as the result is fed back in on later
    // ticks.
    const glm::quat q =
        glm::normalize(RotationConjugate * target->GetRotation() * LocalRotationConjugate);
    if (body)
      body->MoveRotation(q);
    else
      target->SetRotation(q);
  }
  if (ScaleConjugate != glm::vec3(0))
    target->SetLocalScale(target->GetLocalScale() + ScaleConjugate);
  // The sums are changes, not poses, so anything left here would be applied again next tick.
  PositionConjugate = {0, 0, 0};
  ScaleConjugate = {0, 0, 0};
  RotationConjugate = {1, 0, 0, 0};
  LocalRotationConjugate = {1, 0, 0, 0};
}

// --- loop ---

engine::AnimationCurve CMotionLoop::DefaultCurve() {
  engine::AnimationCurve curve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  curve.PreWrapMode = engine::EWrapMode::Loop;
  curve.PostWrapMode = engine::EWrapMode::Loop;
  return curve;
}

void CMotionLoop::Operations(engine::OpTable& ops) {
  ops("Pause", &CMotionLoop::Pause);
  ops("Resume", &CMotionLoop::Resume);
  ops("SetMotion", [](CMotionLoop& self) { self.SetMotion(); });
}

void CMotionLoop::Describe(engine::Fields& f) {
  f("ObjectTransform", ObjectTransform);
  f("ObjectRigidbody", ObjectRigidbody);
  f("ResetController", ResetController);
  f("Curve", Curve);
  f("RemapMin", RemapMin);
  f("RemapMax", RemapMax);
  f("MotionWrapMode", MotionWrapMode);
  f("IsAdditive", IsAdditive);
  f("Momentum", Momentum);
  f("LoopSpeed", LoopSpeed);
  f("TimeOffset", TimeOffset);
  f("RandomTimeOffset", RandomTimeOffset);
  f("TargetPosition", TargetPosition);
  f("TargetRotation", TargetRotation);
  f("TargetScale", TargetScale);
  f("Space", Space);
  f("CustomSpaceTransform", CustomSpaceTransform);
  f("CallOnce", CallOnce);
  f("CallMethods", CallMethods);
  f("RuntimeOnly", RuntimeOnly);
  f("PreviewAnimation", PreviewAnimation);
  f("Paused", Paused);
  f.Check("LoopSpeed", [this] {
    return std::isfinite(LoopSpeed) ? std::string() : "the loop speed is not a number";
  });
}

void CMotionLoop::OnActivate() {
  StartTime = CTime::GetTime(GetWorld().GetTime());
  // Dividing by LoopSpeed cancels the multiplication in EvaluateCurve, so the shift covers up to
  // one unit of curve time at any speed: a draw of 0.5 at speed 4 gives 0.125 s, which is 0.5 on
  // the curve. It replaces the authored TimeOffset.
  if (RandomTimeOffset && LoopSpeed != 0 && std::isfinite(LoopSpeed))
    TimeOffset = engine::Random::Global().Value01() / LoopSpeed;
}

engine::SceneObject* CMotionLoop::TargetObject() const {
  if (ObjectRigidbody) return &ObjectRigidbody->GetSceneObject();
  return ObjectTransform.Get();
}

void CMotionLoop::OnFirstFrame() {
  engine::SceneObject* target = TargetObject();
  if (!target) return;  // no target: the loop stays inert
  CMotionController* controller = target->GetComponent<CMotionController>();
  if (controller && ResetController) {
    GetWorld().Destroy(controller);
    controller = nullptr;
  }
  if (!controller) controller = target->AddComponent<CMotionController>();
  Controller = controller;
  if (ObjectRigidbody)
    controller->SetRigidbody(*ObjectRigidbody, *this);
  else
    controller->SetTransform(*target, *this);
  InitialScale = target->GetLocalScale();
  // TargetScale is a factor on the starting scale: 1.5 on a start of 2 gives a difference of 1, so
  // a curve value of 0.5 adds 0.5. A factor of 1 gives zero, and SetMotion then skips scaling.
  DifferenceScale = TargetScale * InitialScale - InitialScale;
  PreviousPosition = {0, 0, 0};
  PreviousRotation = {1, 0, 0, 0};
  PreviousScale = {0, 0, 0};
  SetWrapMode();
  Started = true;
}

void CMotionLoop::SetWrapMode() {
  if (Curve.PostWrapMode != MotionWrapMode) {
    Curve.PreWrapMode = MotionWrapMode;
    Curve.PostWrapMode = MotionWrapMode;
  }
}

void CMotionLoop::OnFrameTick() {
  if (!Started || MovesBody() || !ObjectTransform) return;
  SetWrapMode();
  // With start 2 at time 5, a one-second pause gives start 3 at time 6, still 3 seconds in.
  if (Paused)
    StartTime += CTime::GetDeltaTime(GetWorld().GetTime());
  else
    SetMotion();
}

void CMotionLoop::OnPhysicsTick() {
  if (!Started || !MovesBody()) return;
  if (Paused)
    StartTime +=
        CTime::GetDeltaTime(GetWorld().GetTime());  // the physics step, inside a physics tick
  else
    SetMotion();
}

void CMotionLoop::SetMotion() {
  if (!Controller) return;
  if (!std::isfinite(LoopSpeed) || !std::isfinite(Momentum)) {
    if (!Reported)
      engine::Log::Warning("CMotionLoop on \"" + GetSceneObject().GetPath() + "\": field \"" +
                           (std::isfinite(LoopSpeed) ? "Momentum" : "LoopSpeed") +
                           "\" is not a number; the loop stands still");
    Reported = true;
    return;
  }
  // The engine has no editing preview: the game is always running here.
  if (LoopSpeed != 0) SetMotion(EvaluateCurve());
}

// Does more than read the curve: it also advances TriggerCounter and fires the callbacks, so an
// extra call can use up a trigger.
float CMotionLoop::EvaluateCurve() {
  float m = Momentum;
  if (IsAdditive) m *= CTime::GetDeltaTime(GetWorld().GetTime());
  const float time = (CTime::GetTime(GetWorld().GetTime()) - StartTime + TimeOffset) * LoopSpeed;
  // Fires once curve time reaches the next whole number: at 1.0 the truncated value 1 exceeds a
  // counter of 0. Without CallOnce, a jump from 0.9 to 3.2 is caught up by one trigger per
  // evaluation. The counter goes up before the callbacks run, so a callback that evaluates again
  // finds this pass already counted.
  if ((!CallOnce || TriggerCounter == 0) && static_cast<float>(TriggerCounter) < std::trunc(time)) {
    ++TriggerCounter;
    engine::InvokeBindings(CallMethods, *this, "CallMethods");
    if (OnCallMethods) OnCallMethods();
  }
  const float v = Curve.Evaluate(time);
  if (RemapMin == 0 && RemapMax == 1) return m * v;
  return m * (RemapMin + (RemapMax - RemapMin) * v);
}

void CMotionLoop::SetMotion(float t) {
  // A single non-finite value would spread into the controller's sums and into the Previous fields
  // that later deltas are measured from.
  if (!Controller || !std::isfinite(t)) return;
  engine::SceneObject* target = TargetObject();
  if (!target) return;
  if (TargetPosition != glm::vec3(0)) {
    glm::vec3 d = TargetPosition;
    if (Space == MotionSpace::LocalSpace)
      d = target->TransformDirection(d);
    else if (Space == MotionSpace::CustomSpace && CustomSpaceTransform)
      d = CustomSpaceTransform->TransformDirection(d);
    const glm::vec3 p = d * t;
    // With TargetPosition y at 2, curve values 0.25 then 0.5 give offsets 0.5 and 1, so the second
    // tick sends 0.5.
    Controller->MovePosition(IsAdditive ? p : p - PreviousPosition);
    PreviousPosition = p;
  }
  if (TargetRotation != glm::vec3(0)) {
    glm::vec3 angles = TargetRotation;
    if (Space == MotionSpace::CustomSpace && CustomSpaceTransform)
      angles = CustomSpaceTransform->GetRotation() * angles;
    const glm::quat q = engine::QuatFromEuler(angles * t);
    Controller->MoveRotation(IsAdditive ? q : q * glm::inverse(PreviousRotation),
                             Space == MotionSpace::LocalSpace);
    PreviousRotation = q;
  }
  if (DifferenceScale != glm::vec3(0)) {
    const glm::vec3 s = DifferenceScale * t;
    Controller->Scale(IsAdditive ? s : s - PreviousScale);
    PreviousScale = s;
  }
}

}  // namespace entourage
