// Event triggers: a designer attaches behaviour to an object without code. Each trigger holds
// a list of callbacks (CallMethods) and calls it once its condition holds and its delay has
// passed. The four triggers differ only in their condition: a lifecycle moment of the trigger
// itself, a contact or volume overlap that passes a filter, a key press or a swipe, or an
// observed object moving or turning further than a threshold.
//
// The delay is counted in frame ticks, or waited by a deferred routine (UseDeferredRoutine);
// that routine runs on the trigger or, with UnboundDeferredRoutine, on a fresh hidden helper
// object (CRoutineHost) so that it outlives the trigger's object being switched off.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "foundation/c_routine_host.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/input.h"
#include "platform/physics/layer_mask.h"
#include "platform/ui/ui_binding.h"

namespace engine {
class OpTable;
class PhysicsBody;
class Collider;
}  // namespace engine

namespace entourage {

ENGINE_ENUM(EEventFuntionType, AtCreation = 0, AtActivation = 1, AtFirstFrame = 2,
            EveryPhysicsTick = 3, EveryFrameTick = 4, EveryLateFrameTick = 5, AtDeactivation = 6,
            AtDestruction = 7)

ENGINE_ENUM(ECollisionEventType, ContactEnter = 0, ContactStay = 1, ContactExit = 2,
            VolumeEnter = 3, VolumeStay = 4, VolumeExit = 5)

// What the four triggers share: the delay, the way it is waited, the callbacks.
class CEventTriggerBase : public engine::Component {
 public:
  float Delay = 0;
  float Duration = 0;  // the delay counted so far in frame ticks
  bool UseDeferredRoutine = false;
  bool UnboundDeferredRoutine = false;
  std::vector<engine::UiBinding> CallMethods;
  engine::Ref<CRoutineHost> Wrapper;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);

  // Starts the waiting and the invocation.
  virtual void StartInvoke() = 0;
  // Abandons it: without a routine the trigger switches itself off (the event trigger does
  // nothing); a bound routine is stopped; a wrapper is stopped and its object destroyed.
  void CancelEvents();

  // The callbacks have been called this many times.
  int GetInvokeCount() const { return InvokeCount; }

 protected:
  // Adds `step` to Duration until it reaches Delay; true (after invoking) once it has.
  bool CountDelay(double step);
  void Invoke();
  // The component that runs the delay routine: this trigger, or a new wrapper. With
  // `replace_wrapper` a wrapper from an earlier start is stopped and destroyed first.
  engine::Component& RoutineRunner(bool replace_wrapper);
  void DestroyWrapper();
  virtual bool DisablesOnCancel() const { return true; }

 private:
  int InvokeCount = 0;
};

class CEventTriggerEvent : public CEventTriggerBase {
  ENGINE_TYPE(CEventTriggerEvent)
 public:
  CEventTriggerEvent() { Delay = -1; }
  EEventFuntionType ExecuteOn = EEventFuntionType::AtFirstFrame;
  EEventFuntionType ExecuteOnTmp = EEventFuntionType::AtFirstFrame;
  bool SingleUseOnly = true;
  bool IsEventsFired = false;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnPhysicsTick() override;
  void OnFrameTick() override;
  void OnLateFrameTick() override;
  void OnDeactivate() override;
  void OnDestroy() override;

  void StartInvoke() override;

 private:
  bool DisablesOnCancel() const override { return false; }
  // At the authored moment: count the delay in frame ticks when there is one to count,
  // else start now.
  void StartAtMoment();
  static engine::Routine WaitAndInvoke(engine::Ref<CEventTriggerEvent> self, double delay);
};

class CEventTriggerCollision : public CEventTriggerBase {
  ENGINE_TYPE(CEventTriggerCollision)
 public:
  CEventTriggerCollision() { Delay = -1; }
  ECollisionEventType ExecuteOn = ECollisionEventType::ContactEnter;
  std::vector<std::string> Layers;  // layer names; none listed = every layer
  std::vector<engine::Ref<engine::PhysicsBody>> Rigidbodies;  // empty = any
  std::vector<engine::Ref<engine::Collider>> Colliders;       // empty = any
  bool SingleUseOnly = true;
  bool IsEventsFired = false;
  bool IsCollisionDetected = false;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  void OnCollisionEnter(engine::Collider& other) override;
  void OnCollisionStay(engine::Collider& other) override;
  void OnCollisionExit(engine::Collider& other) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void StartInvoke() override;
  bool Passes(const engine::Collider& other) const;

 private:
  void Contact(ECollisionEventType type, engine::Collider& other);
  static engine::Routine WaitAndInvoke(engine::Ref<CEventTriggerCollision> self, double delay);
  engine::LayerMask Mask;
};

class CEventTriggerInput : public CEventTriggerBase {
  ENGINE_TYPE(CEventTriggerInput)
 public:
  std::string ExecuteWhen = "Space";  // a key name ("A", "Space", "Return", ...)
  float ExecuteOnSwipeLength = -1;    // pixels; -1 = key mode
  bool Swiping = false;
  glm::vec2 Position{0, 0};  // where the press began
  bool IsTrigged = false;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;

  void StartInvoke() override;

 private:
  // The swipe or key test of one frame, on the given press state.
  bool Detect(bool& swiping, glm::vec2& position) const;
  static engine::Routine WatchAndInvoke(engine::Ref<CEventTriggerInput> self, double delay);
  engine::Key Key = engine::Key::Space;
  bool Started = false;
};

class CEventTriggerTransform : public CEventTriggerBase {
  ENGINE_TYPE(CEventTriggerTransform)
 public:
  engine::Ref<engine::SceneObject> ObjectTransform;               // none = the trigger's own object
  float DistanceThreshold = -1;                                   // -1 = off
  float AngleThreshold = -1;                                      // degrees; -1 = off
  EEventFuntionType ExecuteOn = EEventFuntionType::AtFirstFrame;  // when the start pose is taken
  bool Initialized = false;
  bool IsTrigged = false;
  glm::vec3 StartPosition{0, 0, 0};
  glm::quat StartRotation{1, 0, 0, 0};

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnActivate() override;
  void OnFirstFrame() override;
  void OnPhysicsTick() override;
  void OnFrameTick() override;
  void OnLateFrameTick() override;
  void OnDeactivate() override;
  void OnDestroy() override;

  void StartInvoke() override;
  // Twice the arc cosine of |a . b|, in degrees: 0 for equal orientations.
  static float AngleBetween(glm::quat a, glm::quat b);

 private:
  void InitialiseAt(EEventFuntionType moment);
  bool Moved() const;
  static engine::Routine WatchAndInvoke(engine::Ref<CEventTriggerTransform> self, double delay);
  bool Started = false;
};

}  // namespace entourage
