/*
 * Turns a condition into calls of the bound callbacks, once a delay has passed, along one of two
 * paths. On the frame path, ticks feed CountDelay, which calls Invoke when Duration has reached
 * Delay. On the routine path, StartInvoke hands a coroutine to the component that RoutineRunner
 * picks, and the coroutine waits and calls Invoke itself. OnCreate has to run before the other
 * handlers, because it saves the authored moment, builds the layer mask, or resolves the key or
 * the observed object that they rely on.
 */
#include "kit/event_trigger.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"

namespace entourage {

// ---- shared ------------------------------------------------------------------------------

void CEventTriggerBase::Describe(engine::Fields& f) {
  // Only authored settings are listed; Duration and Wrapper are state of a run and stay out.
  f("Delay", Delay);
  f("UseDeferredRoutine", UseDeferredRoutine);
  f("UnboundDeferredRoutine", UnboundDeferredRoutine);
  f("CallMethods", CallMethods);
}

void CEventTriggerBase::Operations(engine::OpTable& ops) {
  // StartInvoke is virtual, so this one entry starts whichever kind of trigger it is called on.
  ops("StartInvoke", [](CEventTriggerBase& self) { self.StartInvoke(); });
  ops("CancelEvents", &CEventTriggerBase::CancelEvents);
}

// Undoes whichever way of waiting is in use. Flags such as IsTrigged, Started and IsEventsFired
// keep their values, and so does Duration.
void CEventTriggerBase::CancelEvents() {
  if (!UseDeferredRoutine) {
    if (DisablesOnCancel()) SetEnabled(false);
    return;
  }
  if (!UnboundDeferredRoutine) {
    StopAllRoutines();
    return;
  }
  DestroyWrapper();
}

bool CEventTriggerBase::CountDelay(double step) {
  // Frame steps summed in a float fall a hair short of a round delay; that counts as reached.
  constexpr float kRounding = 1e-4f;
  if (Duration + kRounding >= Delay) {
    Invoke();
    return true;
  }
  Duration += static_cast<float>(step);
  return false;
}

// The count goes up first, so a callback that reads GetInvokeCount already finds its own call
// included.
void CEventTriggerBase::Invoke() {
  ++InvokeCount;
  engine::InvokeBindings(CallMethods, *this, "CallMethods");
}

// The wrapper may never have been made or may be gone already; then only the reference is cleared.
void CEventTriggerBase::DestroyWrapper() {
  if (CRoutineHost* wrapper = Wrapper.Get()) {
    wrapper->StopAllRoutines();
    GetWorld().Destroy(&wrapper->GetSceneObject());
  }
  Wrapper = nullptr;
}

// Wrapper remembers only the newest helper, and CancelEvents can reach no other. A caller that
// passes false must therefore start at most once, which the Started flags see to.
engine::Component& CEventTriggerBase::RoutineRunner(bool replace_wrapper) {
  if (!UnboundDeferredRoutine) return *this;
  if (replace_wrapper) DestroyWrapper();
  CRoutineHost* wrapper = CRoutineHost::GetNewWrapper(GetWorld());
  Wrapper = wrapper;
  return *wrapper;
}

// ---- lifecycle moments -------------------------------------------------------------------

void CEventTriggerEvent::Describe(engine::Fields& f) {
  CEventTriggerBase::Describe(f);
  f("ExecuteOn", ExecuteOn);
  f("SingleUseOnly", SingleUseOnly);
}

// With a delay to count, ExecuteOn is overwritten so that OnFrameTick takes over and calls
// StartInvoke on each tick. The authored value survives in ExecuteOnTmp.
void CEventTriggerEvent::StartAtMoment() {
  if (!UseDeferredRoutine && Delay > 0)
    ExecuteOn = EEventFuntionType::EveryFrameTick;
  else
    StartInvoke();
}

void CEventTriggerEvent::OnCreate() {
  // Must precede StartAtMoment, which may overwrite ExecuteOn.
  ExecuteOnTmp = ExecuteOn;
  if (ExecuteOn == EEventFuntionType::AtCreation) StartAtMoment();
}

// A delay that was cut short by a deactivation starts again from zero. A single-use trigger that
// has fired switches itself off when activated again.
void CEventTriggerEvent::OnActivate() {
  Duration = 0;
  if (SingleUseOnly && IsEventsFired) {
    SetEnabled(false);
    return;
  }
  if (ExecuteOn == EEventFuntionType::AtActivation) StartAtMoment();
}

void CEventTriggerEvent::OnFirstFrame() {
  if (ExecuteOn == EEventFuntionType::AtFirstFrame) StartAtMoment();
}

void CEventTriggerEvent::OnPhysicsTick() {
  if (ExecuteOn == EEventFuntionType::EveryPhysicsTick) StartInvoke();
}

// Serves triggers authored for every frame tick as well as those that StartAtMoment moved here to
// count their delay.
void CEventTriggerEvent::OnFrameTick() {
  if (ExecuteOn == EEventFuntionType::EveryFrameTick) StartInvoke();
}

void CEventTriggerEvent::OnLateFrameTick() {
  if (ExecuteOn == EEventFuntionType::EveryLateFrameTick) StartInvoke();
}

void CEventTriggerEvent::OnDeactivate() {
  // Restoring comes first, so the test below sees the authored moment and not a temporary
  // EveryFrameTick, and the next activation can match AtActivation again.
  ExecuteOn = ExecuteOnTmp;
  if (ExecuteOn == EEventFuntionType::AtDeactivation) StartInvoke();
}

void CEventTriggerEvent::OnDestroy() {
  if (ExecuteOn == EEventFuntionType::AtDestruction) StartInvoke();
}

void CEventTriggerEvent::StartInvoke() {
  if (SingleUseOnly && IsEventsFired) return;
  if (UseDeferredRoutine) {
    // The delay is passed by value, so a change to Delay during the wait does not affect a routine
    // already started.
    RoutineRunner(true).StartRoutine(WaitAndInvoke(this, Delay));
    return;
  }
  // Inside a physics tick the time step is the fixed step.
  if (CountDelay(GetWorld().GetTime().GetDeltaTime())) IsEventsFired = true;
}

// Static and holding a Ref, because on a wrapper the routine can outlast the trigger. The Ref has
// to be tested after the wait, before it is used.
engine::Routine CEventTriggerEvent::WaitAndInvoke(engine::Ref<CEventTriggerEvent> self,
                                                  double delay) {
  if (delay > 0) co_await engine::Wait(delay);
  if (!self) co_return;
  // Set before the callbacks run, so a callback that calls StartInvoke on a single-use trigger
  // returns at once.
  self->IsEventsFired = true;
  self->Invoke();
}

// ---- contacts ----------------------------------------------------------------------------

void CEventTriggerCollision::Describe(engine::Fields& f) {
  CEventTriggerBase::Describe(f);
  f("ExecuteOn", ExecuteOn);
  f("Layers", Layers);
  f("Rigidbodies", Rigidbodies);
  f("Colliders", Colliders);
  f("SingleUseOnly", SingleUseOnly);
}

// Layer names are resolved to a mask once, here; changing Layers later has no effect on Passes.
void CEventTriggerCollision::OnCreate() {
  Mask = Layers.empty() ? engine::LayerMask::All()
                        : engine::LayerMask::FromNames(GetWorld(), Layers,
                                                       "CEventTriggerCollision on \"" +
                                                           GetSceneObject().GetPath() +
                                                           "\": field \"Layers\"");
}

// The layer, body and collider filters must all let the contact through. For the layer it is
// enough that either the attached body's object or the collider's own object is in the mask, so a
// child collider passes on its body's layer. Once Rigidbodies has entries, a collider without a
// body is refused.
bool CEventTriggerCollision::Passes(const engine::Collider& other) const {
  const engine::PhysicsBody* body = other.GetAttachedBody();
  const bool layer_ok = (body && Mask.Contains(body->GetSceneObject().GetLayer())) ||
                        Mask.Contains(other.GetSceneObject().GetLayer());
  if (!layer_ok) return false;
  if (!Rigidbodies.empty()) {
    if (!body) return false;
    if (std::none_of(Rigidbodies.begin(), Rigidbodies.end(),
                     [&](const engine::Ref<engine::PhysicsBody>& b) { return b.Get() == body; }))
      return false;
  }
  if (!Colliders.empty() &&
      std::none_of(Colliders.begin(), Colliders.end(),
                   [&](const engine::Ref<engine::Collider>& c) { return c.Get() == &other; }))
    return false;
  return true;
}

// All six physics callbacks end here, and only the kind named by ExecuteOn counts. Without a
// routine the contact is just latched, and OnFrameTick does the counting, so the delay runs on
// even if the contact ends meanwhile.
void CEventTriggerCollision::Contact(ECollisionEventType type, engine::Collider& other) {
  if (type != ExecuteOn || !Passes(other)) return;
  if (UseDeferredRoutine)
    StartInvoke();
  else
    IsCollisionDetected = true;
}

void CEventTriggerCollision::OnCollisionEnter(engine::Collider& other) {
  Contact(ECollisionEventType::ContactEnter, other);
}
void CEventTriggerCollision::OnCollisionStay(engine::Collider& other) {
  Contact(ECollisionEventType::ContactStay, other);
}
void CEventTriggerCollision::OnCollisionExit(engine::Collider& other) {
  Contact(ECollisionEventType::ContactExit, other);
}
void CEventTriggerCollision::OnTriggerEnter(engine::Collider& other) {
  Contact(ECollisionEventType::VolumeEnter, other);
}
void CEventTriggerCollision::OnTriggerStay(engine::Collider& other) {
  Contact(ECollisionEventType::VolumeStay, other);
}
void CEventTriggerCollision::OnTriggerExit(engine::Collider& other) {
  Contact(ECollisionEventType::VolumeExit, other);
}

void CEventTriggerCollision::OnFrameTick() {
  if (IsCollisionDetected) StartInvoke();
}

// On the frame path this runs once per tick while IsCollisionDetected is set, not once per
// contact. The check at the top also switches off a single-use trigger that was enabled again
// after it fired.
void CEventTriggerCollision::StartInvoke() {
  if (SingleUseOnly && IsEventsFired) {
    SetEnabled(false);
    return;
  }
  if (UseDeferredRoutine) {
    RoutineRunner(true).StartRoutine(WaitAndInvoke(this, Delay));
    return;
  }
  if (!CountDelay(GetWorld().GetTime().GetDeltaTime())) return;
  IsEventsFired = true;
  if (SingleUseOnly) {
    SetEnabled(false);
    return;
  }
  // The next contact starts a new count.
  IsCollisionDetected = false;
  // CountDelay leaves Duration at the full delay; without this reset the next contact would fire
  // with no wait.
  Duration = 0;
}

engine::Routine CEventTriggerCollision::WaitAndInvoke(engine::Ref<CEventTriggerCollision> self,
                                                      double delay) {
  if (delay > 0) co_await engine::Wait(delay);
  if (!self) co_return;
  self->IsEventsFired = true;
  self->Invoke();
}

// ---- keys and swipes ---------------------------------------------------------------------

void CEventTriggerInput::Describe(engine::Fields& f) {
  CEventTriggerBase::Describe(f);
  f("ExecuteWhen", ExecuteWhen);
  f("ExecuteOnSwipeLength", ExecuteOnSwipeLength);
  f.Check("ExecuteWhen", [this] {
    // A swipe trigger gets no message whatever the name is, because Detect does not read Key in
    // swipe mode.
    if (ExecuteOnSwipeLength != -1 || engine::KeyFromName(ExecuteWhen)) return std::string();
    return "\"" + ExecuteWhen + "\" is not a key; the trigger never fires";
  });
}

void CEventTriggerInput::OnCreate() {
  if (std::optional<engine::Key> key = engine::KeyFromName(ExecuteWhen)) {
    Key = *key;
  } else {
    Key = engine::Key::None;
    if (ExecuteOnSwipeLength == -1)
      engine::Log::Error("CEventTriggerInput on \"" + GetSceneObject().GetPath() +
                         "\": field \"ExecuteWhen\": \"" + ExecuteWhen +
                         "\" is not a key; the trigger never fires");
  }
  // In routine mode the watch begins at creation, and OnFrameTick returns at once, so the
  // component has no per-frame work left.
  if (UseDeferredRoutine) {
    StartInvoke();
    SetEnabled(false);
  }
}

// The press state comes in as arguments so that OnFrameTick can pass the members while the routine
// passes its own locals.
bool CEventTriggerInput::Detect(bool& swiping, glm::vec2& position) const {
  const engine::Input& input = GetWorld().GetInput();
  if (ExecuteOnSwipeLength != -1) {
    bool hit = false;
    if (input.WasPointerPressed()) {
      swiping = true;
      position = input.GetPointerPosition();
    }
    if (swiping && input.IsPointerHeld()) {
      const glm::vec2 d = input.GetPointerPosition() - position;
      // Compares squares, which spares a square root. With a length of 100, a press at (10, 10)
      // and a pointer at (70, 90) give 3600 + 6400 = 10000, which just reaches 100 * 100. It is
      // the straight distance from the press, not the path travelled.
      hit = glm::dot(d, d) >= ExecuteOnSwipeLength * ExecuteOnSwipeLength;
    }
    if (input.WasPointerReleased()) swiping = false;
    return hit;
  }
  return Key != engine::Key::None && input.WasPressed(Key);
}

// The tick that detects the press only sets IsTrigged; counting begins on the next tick, so even a
// zero delay fires one tick later. Firing switches the trigger off.
void CEventTriggerInput::OnFrameTick() {
  if (UseDeferredRoutine) return;
  if (IsTrigged) {
    if (CountDelay(GetWorld().GetTime().GetDeltaTime())) SetEnabled(false);
    return;
  }
  if (Detect(Swiping, Position)) IsTrigged = true;
}

// Without a routine this stands in for the key or swipe, and just the delay remains. With one it
// starts the watch, which still needs the input; Started limits that to one watch per trigger.
void CEventTriggerInput::StartInvoke() {
  if (!UseDeferredRoutine) {
    IsTrigged = true;
    return;
  }
  if (Started) return;
  Started = true;
  RoutineRunner(false).StartRoutine(WatchAndInvoke(this, Delay));
}

// Tests the input once per frame until it matches, then waits. The trigger may vanish during
// either suspension, hence the two checks of self.
engine::Routine CEventTriggerInput::WatchAndInvoke(engine::Ref<CEventTriggerInput> self,
                                                   double delay) {
  bool swiping = false;
  glm::vec2 position{0, 0};
  while (self && !self->Detect(swiping, position)) co_await engine::NextFrame();
  if (delay > 0) co_await engine::Wait(delay);
  if (self) self->Invoke();
}

// ---- moves and turns ---------------------------------------------------------------------

void CEventTriggerTransform::Describe(engine::Fields& f) {
  CEventTriggerBase::Describe(f);
  f("ObjectTransform", ObjectTransform);
  f("DistanceThreshold", DistanceThreshold);
  f("AngleThreshold", AngleThreshold);
  f("ExecuteOn", ExecuteOn);
}

// The absolute value is needed because q and -q are the same rotation, and the cap at 1 because
// rounding could push the dot product out of the range of acos. Orientations 90 degrees apart have
// a dot product near 0.7071, whose arc cosine is 45 degrees, doubled to 90.
float CEventTriggerTransform::AngleBetween(glm::quat a, glm::quat b) {
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return d >= 1.0f ? 0.0f : glm::degrees(2.0f * std::acos(d));
}

// Each lifecycle handler calls this with its own moment, and the first match with ExecuteOn
// records the start pose; later matches change nothing.
void CEventTriggerTransform::InitialiseAt(EEventFuntionType moment) {
  if (moment != ExecuteOn || Initialized) return;
  if (ExecuteOn == EEventFuntionType::AtDeactivation)
    engine::Log::Warning(std::string("Gere ") + std::string(engine::EnumName(ExecuteOn)));
  Initialized = true;
  const engine::SceneObject* observed = ObjectTransform.Get();
  if (!observed) return;
  StartPosition = observed->GetPosition();
  StartRotation = observed->GetRotation();
  if (UseDeferredRoutine) {
    StartInvoke();
    SetEnabled(false);
  }
}

void CEventTriggerTransform::OnCreate() {
  // The default has to be filled in before InitialiseAt, which reads the pose of this object when
  // ExecuteOn is AtCreation.
  if (!ObjectTransform) ObjectTransform = &GetSceneObject();
  InitialiseAt(EEventFuntionType::AtCreation);
}
void CEventTriggerTransform::OnActivate() { InitialiseAt(EEventFuntionType::AtActivation); }
void CEventTriggerTransform::OnFirstFrame() { InitialiseAt(EEventFuntionType::AtFirstFrame); }
// A physics-tick trigger takes its start pose at its first physics tick.
void CEventTriggerTransform::OnPhysicsTick() { InitialiseAt(EEventFuntionType::EveryPhysicsTick); }
void CEventTriggerTransform::OnLateFrameTick() {
  InitialiseAt(EEventFuntionType::EveryLateFrameTick);
}
void CEventTriggerTransform::OnDeactivate() { InitialiseAt(EEventFuntionType::AtDeactivation); }
void CEventTriggerTransform::OnDestroy() { InitialiseAt(EEventFuntionType::AtDestruction); }

// Either threshold is enough, and one of 0 or less is off. With a distance of 2, a move of (1, 1,
// 1) gives 3 against 4 and does not count, while (2, 0, 0) does. A missing object counts as not
// moved.
bool CEventTriggerTransform::Moved() const {
  const engine::SceneObject* observed = ObjectTransform.Get();
  if (!observed) return false;
  if (DistanceThreshold > 0) {
    const glm::vec3 d = observed->GetPosition() - StartPosition;
    if (glm::dot(d, d) >= DistanceThreshold * DistanceThreshold) return true;
  }
  return AngleThreshold > 0 &&
         AngleBetween(StartRotation, observed->GetRotation()) >= AngleThreshold;
}

void CEventTriggerTransform::OnFrameTick() {
  // Has to stand before the Initialized check, or an EveryFrameTick trigger would never take its
  // start pose.
  InitialiseAt(EEventFuntionType::EveryFrameTick);
  // Until the start pose is taken there is nothing to compare with.
  if (UseDeferredRoutine || !Initialized) return;
  if (IsTrigged) {
    if (CountDelay(GetWorld().GetTime().GetDeltaTime())) SetEnabled(false);
    return;
  }
  if (Moved()) IsTrigged = true;
}

void CEventTriggerTransform::StartInvoke() {
  if (!UseDeferredRoutine) {
    IsTrigged = true;
    return;
  }
  if (Started) return;
  Started = true;
  RoutineRunner(false).StartRoutine(WatchAndInvoke(this, Delay));
}

// Moved compares with the start pose, so this may start only after InitialiseAt has stored it.
engine::Routine CEventTriggerTransform::WatchAndInvoke(engine::Ref<CEventTriggerTransform> self,
                                                       double delay) {
  while (self && !self->Moved()) co_await engine::NextFrame();
  if (delay > 0) co_await engine::Wait(delay);
  if (self) self->Invoke();
}

}  // namespace entourage
