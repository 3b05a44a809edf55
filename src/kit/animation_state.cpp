/*
 * Carries reports from animator states to the character's body. The listener looks for the body
 * once, at creation, and passes calls on to it; with no body it only keeps its own copy of the
 * state. A behaviour entering its state finds the listener, stamps the time, runs Enter and then
 * reports. Each update repeats the report and hands the elapsed time to Moments, which fires
 * whatever has fallen due.
 */
#include "kit/animation_state.h"

#include "platform/anim/animator.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace entourage {

// ---- listener ----------------------------------------------------------------------------

void CAnimationEventListener::OnCreate() {
  for (const auto& c : GetSceneObject().GetComponents())
    if (auto* animatable = dynamic_cast<IAnimatable*>(c.get())) {
      Animatable = animatable;
      break;
    }
  // Comes after the search so that the body found there is told as well.
  SetCanMove(true);
  ActiveAnimations = {EAnimation::Idle, EAnimation::Inactive};
}

void CAnimationEventListener::SetCanMove(bool can_move) {
  CanMove = can_move;
  if (Animatable) Animatable->SetCanMove(can_move);
}

void CAnimationEventListener::SetActiveAnim(EAnimation animation) {
  // Base and additive animations have separate slots, so reporting one leaves the other as it was.
  if (IsAdditive(animation))
    ActiveAnimations.AdditiveAnimation = animation;
  else
    ActiveAnimations.BaseAnimation = animation;
  if (Animatable) Animatable->SetActiveAnimations(ActiveAnimations);
}

void CAnimationEventListener::Enter() {
  if (Animatable) Animatable->EnterHandler();
}
void CAnimationEventListener::Exit() {
  if (Animatable) Animatable->ExitHandler();
}
void CAnimationEventListener::GrabObject() {
  if (Animatable) Animatable->GrabObjectHandler();
}
void CAnimationEventListener::ThrowObject() {
  if (Animatable) Animatable->ThrowObjectHandler();
}
void CAnimationEventListener::ThrowLasso() {
  if (Animatable) Animatable->ThrowLassoHandler();
}
void CAnimationEventListener::PickObject() {
  if (Animatable) Animatable->PickObjectHandler();
}
void CAnimationEventListener::PutObject() {
  if (Animatable) Animatable->PutObjectHandler();
}

// ---- state behaviours --------------------------------------------------------------------

float CAnimationState::SinceEntry(const engine::Animator& animator) const {
  // The subtraction is done in double and only the small difference is narrowed; a float clock at
  // 100000 seconds would step by about 0.008.
  return static_cast<float>(animator.GetWorld().GetTime().GetTime() - EnterTime);
}

void CAnimationState::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                   int layer) {
  if (layer > 1) {
    RemoveSelf();
    return;
  }
  if (!Listener) Listener = animator.GetSceneObject().GetComponent<CAnimationEventListener>();
  EnterTime = animator.GetWorld().GetTime().GetTime();
  // Needs Listener and EnterTime already set, since CKickState calls the listener from here. It
  // runs even without a listener, so the once-per-entry flags are still cleared.
  Enter();
  CAnimationEventListener* listener = Listener.Get();
  if (!listener) return;
  listener->SetActiveAnim(State);
  if (ModifyCanMove) listener->SetCanMove(CanMove);
}

void CAnimationState::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                    int) {
  // Repeated on each update because another state of the same kind may have overwritten the slot
  // since entry. CanMove is not repeated.
  if (CAnimationEventListener* listener = Listener.Get()) listener->SetActiveAnim(State);
  Moments(SinceEntry(animator));
}

// Clears neither the active animation nor CanMove: after a fall, movement stays blocked until a
// state that modifies it is entered, such as idle.
void CAnimationState::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
  Exit();
}

void CKickState::Enter() {
  if (CAnimationEventListener* listener = GetListener()) listener->Enter();
}
void CKickState::Exit() {
  if (CAnimationEventListener* listener = GetListener()) listener->Exit();
}

void CThrowState::Moments(float since_entry) {
  CAnimationEventListener* listener = GetListener();
  if (!listener) return;
  // The two checks are independent, so a first update at 0.25 s fires grab and then throw in the
  // same call. A state left before 0.15 s fires neither.
  if (!ObjectGrabbed && since_entry >= kGrabSec) {
    ObjectGrabbed = true;
    listener->GrabObject();
  }
  if (!ObjectThrown && since_entry >= kThrowSec) {
    ObjectThrown = true;
    listener->ThrowObject();
  }
}

void CPickUpState::Moments(float since_entry) {
  CAnimationEventListener* listener = GetListener();
  if (!listener) return;
  if (!ObjectPicked && since_entry >= kPickSec) {
    ObjectPicked = true;
    listener->PickObject();
  }
  // Leaving the state at 0.5 s means the pick was reported but the put never is.
  if (!ObjectPut && since_entry >= kPutSec) {
    ObjectPut = true;
    listener->PutObject();
  }
}

void CLassoThrowState::Moments(float since_entry) {
  CAnimationEventListener* listener = GetListener();
  if (!listener) return;
  if (!LassoThrown && since_entry >= kLassoSec) {
    LassoThrown = true;
    listener->ThrowLasso();
  }
}

// A new behaviour class needs a line here before a controller can name it.
void RegisterAnimationStates() {
  engine::RegisterStateBehaviour<CIdleState>("CIdleState");
  engine::RegisterStateBehaviour<CRunState>("CRunState");
  engine::RegisterStateBehaviour<CReceiveHitState>("CReceiveHitState");
  engine::RegisterStateBehaviour<CFallState>("CFallState");
  engine::RegisterStateBehaviour<CGetUpState>("CGetUpState");
  engine::RegisterStateBehaviour<CSlipState>("CSlipState");
  engine::RegisterStateBehaviour<CInactiveState>("CInactiveState");
  engine::RegisterStateBehaviour<CPunchState>("CPunchState");
  engine::RegisterStateBehaviour<CKickState>("CKickState");
  engine::RegisterStateBehaviour<CThrowState>("CThrowState");
  engine::RegisterStateBehaviour<CReceiveSmallHitState>("CReceiveSmallHitState");
  engine::RegisterStateBehaviour<CLassoState>("CLassoState");
  engine::RegisterStateBehaviour<CPickUpState>("CPickUpState");
  engine::RegisterStateBehaviour<CLassoThrowState>("CLassoThrowState");
  engine::RegisterStateBehaviour<CSprintState>("CSprintState");
}

}  // namespace entourage
