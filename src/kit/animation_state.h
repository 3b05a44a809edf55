// The animated body's listener and the state behaviours its animator's states carry.
//
// A state behaviour tells the listener, on entering and on each update of its state, which
// animation that state is (base or additive) and, on entry, whether the character may move;
// the timed ones fire the body's grab, throw, pick, put and lasso moments at fixed times of
// game time after the state was entered, each once per entry. Behaviours on animation layers
// above 1 remove themselves.
#pragma once

#include "kit/animatable.h"
#include "platform/anim/state_behaviour.h"
#include "platform/engine/component.h"

namespace entourage {

class CAnimationEventListener : public engine::Component {
  ENGINE_TYPE(CAnimationEventListener)
 public:
  IAnimatable* Animatable = nullptr;  // a component of this object; lives as long as it
  bool CanMove = true;
  SActiveAnimations ActiveAnimations{EAnimation::Idle, EAnimation::Inactive};

  void OnCreate() override;

  void SetCanMove(bool can_move);
  void SetActiveAnim(EAnimation animation);
  void Enter();
  void Exit();
  void GrabObject();
  void ThrowObject();
  void ThrowLasso();
  void PickObject();
  void PutObject();
};

class CAnimationState : public engine::StateBehaviour {
 public:
  EAnimation State = EAnimation::Idle;
  engine::Ref<CAnimationEventListener> Listener;
  bool ModifyCanMove = false;
  bool CanMove = false;

  void SetState(EAnimation state) { State = state; }
  void SetMove(bool modify, bool can_move) {
    ModifyCanMove = modify;
    CanMove = can_move;
  }
  virtual void Enter() {}
  virtual void Exit() {}
  CAnimationEventListener* GetListener() const { return Listener.Get(); }

  void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                    int layer) override;
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                     int layer) override;
  void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state,
                   int layer) override;

 protected:
  // Game seconds since this state was entered.
  float SinceEntry(const engine::Animator& animator) const;
  // Timed subclasses: called on each update after the report.
  virtual void Moments(float /*since_entry*/) {}
  double EnterTime = 0;
};

#define ENTOURAGE_ANIMATION_STATE(Name, Animation, Modify, Move) \
  class Name : public CAnimationState {                          \
   public:                                                       \
    Name() {                                                     \
      SetState(EAnimation::Animation);                           \
      SetMove(Modify, Move);                                     \
    }                                                            \
  };

ENTOURAGE_ANIMATION_STATE(CIdleState, Idle, true, true)
ENTOURAGE_ANIMATION_STATE(CRunState, Run, true, true)
ENTOURAGE_ANIMATION_STATE(CReceiveHitState, ReceiveHit, true, true)
ENTOURAGE_ANIMATION_STATE(CFallState, Fall, true, false)
ENTOURAGE_ANIMATION_STATE(CGetUpState, GetUp, true, false)
ENTOURAGE_ANIMATION_STATE(CSlipState, Slip, true, false)
ENTOURAGE_ANIMATION_STATE(CInactiveState, Inactive, false, false)
ENTOURAGE_ANIMATION_STATE(CPunchState, Punch, false, false)
ENTOURAGE_ANIMATION_STATE(CReceiveSmallHitState, ReceiveSmallHit, false, false)
ENTOURAGE_ANIMATION_STATE(CLassoState, Lasso, false, false)
ENTOURAGE_ANIMATION_STATE(CSprintState, Sprint, false, false)

#undef ENTOURAGE_ANIMATION_STATE

class CKickState : public CAnimationState {
 public:
  CKickState() { SetState(EAnimation::Kick); }
  void Enter() override;
  void Exit() override;
};

class CThrowState : public CAnimationState {
 public:
  static constexpr float kGrabSec = 0.15f;
  static constexpr float kThrowSec = 0.2f;
  CThrowState() { SetState(EAnimation::Throw); }
  bool ObjectGrabbed = false;
  bool ObjectThrown = false;
  void Enter() override { ObjectGrabbed = ObjectThrown = false; }

 protected:
  void Moments(float since_entry) override;
};

class CPickUpState : public CAnimationState {
 public:
  static constexpr float kPickSec = 0.1f;
  static constexpr float kPutSec = 0.7f;
  CPickUpState() { SetState(EAnimation::PickUp); }
  bool ObjectPicked = false;
  bool ObjectPut = false;
  void Enter() override { ObjectPicked = ObjectPut = false; }

 protected:
  void Moments(float since_entry) override;
};

class CLassoThrowState : public CAnimationState {
 public:
  static constexpr float kLassoSec = 0.2f;
  CLassoThrowState() { SetState(EAnimation::LassoThrow); }
  bool LassoThrown = false;
  void Enter() override { LassoThrown = false; }

 protected:
  void Moments(float since_entry) override;
};

// Makes every behaviour above nameable in an animator controller's state lists.
void RegisterAnimationStates();

}  // namespace entourage
