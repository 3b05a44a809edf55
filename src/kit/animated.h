// The animated body of a kit character. Gameplay asks it for moves (run, sprint, get hit,
// fall, punch, throw, throw a lasso, pick something up into the backpack, win, lose) and it
// sets the named parameters and triggers of the body's animator. The animator's state
// behaviours report back, through the CAnimationEventListener on the same object, which base
// and additive animation play and whether the character may move, and fire the grab, throw,
// pick and put moments; the body moves carried objects between backpack and hand on them.
//
// Animator vocabulary: start state "IdleAnim"; bools "Run", "RunLeft", "RunRight",
// "Dangling", "DangleGrab", "WalkBlocked", "Lasso", "Active", "LevelWon", "LevelLost";
// floats "RunSpeed", "Random"; triggers "Sprint", "SprintL2", "SprintL3", "HitRight",
// "HitLeft", "HitSmallRight", "HitSmallLeft", "Fall", "SlideFall", "Slide", "SlipFall",
// "Punch", "PunchLeft", "PunchRight", "Strong Punch", "Kick", "Throw", "ThrowBack", "PickUp".
#pragma once

#include <string_view>
#include <vector>

#include "kit/animatable.h"
#include "platform/anim/animator.h"
#include "platform/engine/component.h"

namespace engine {
class OpTable;
}

namespace entourage {

// A carryable object; its height sets how a backpack stacks it.
class CItem : public engine::Component {
  ENGINE_TYPE(CItem)
 public:
  float CaptureTimeSec = 0;
  float MinDamagePercent = 0;
  float Height = 0.2f;
  void Describe(engine::Fields& f) override;
  virtual float GetHeight() const { return Height; }
};

class CAnimated : public engine::Component, public IAnimatable {
  ENGINE_TYPE(CAnimated)
 public:
  static constexpr float kFallGuardSec = 0.4f;  // a second fall within this is ignored
  static constexpr float kLassoHoldSec = 1.2f;
  static constexpr float kMomentWaitSec = 0.1f;  // longest wait for a pick or put moment
  static constexpr float kDefaultItemHeight = 0.2f;

  engine::Ref<engine::Animator> mAnimController;
  bool CanMove = true;
  SActiveAnimations ActiveAnimations;
  float FallTime = 0;
  engine::Ref<engine::SceneObject> Head, Torso, ElbowRight, ElbowLeft, HandRight, HandLeft, Pelvis,
      KneeRight, KneeLeft, FootRight, FootLeft;
  engine::Ref<engine::SceneObject> Backpack;
  engine::Ref<engine::SceneObject> ObjectToThrow, ObjectToPick, LassoToThrow;
  std::vector<engine::Ref<engine::SceneObject>> BackpackObjects;
  bool IsPutDone = false;
  bool IsPickDone = false;
  OnObjectThrownDelegate ObjectThrownDelegate;
  OnObjectThrownDelegate LassoThrownDelegate;
  bool IsPlayer = false;
  bool IsLevelEnd = false;
  engine::Ref<engine::SceneObject> ObjectBeignPicked;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;

  engine::Animator* GetAnimController() const override { return mAnimController.Get(); }
  void SetAnimController(engine::Animator* animator) override { mAnimController = animator; }
  bool GetCanMove() const override { return CanMove; }
  void SetCanMove(bool can_move) override { CanMove = can_move; }
  SActiveAnimations GetActiveAnimations() const override { return ActiveAnimations; }
  void SetActiveAnimations(SActiveAnimations animations) override { ActiveAnimations = animations; }

  void Run(EDirection direction) override;
  void Run(EDirection direction, float speed) override;
  void WalkBlockedEnter() override;
  void WalkBlockedExit() override;
  void Sprint() override;
  void SetAnimationSpeed(float speed) override;
  void Idle() override;
  void ReceiveHit(EDirection direction) override;
  void ReceiveHit(EDirection direction, bool fall) override;
  void ReceiveSmallHit(EDirection direction) override;
  void Fall(EDirection direction) override;
  void Slide() override;
  void Slip() override;
  void Punch(EDirection direction) override;
  void Kick() override;
  void Throw(engine::SceneObject* object) override;
  void Throw(EDirection direction, engine::SceneObject* object) override;
  void Lasso(engine::SceneObject* lasso) override;
  void PickUp(engine::SceneObject* object) override;
  bool RemoveObjectFromBackpack(engine::SceneObject* object) override;

  engine::SceneObject* GetHead() const override { return Head.Get(); }
  engine::SceneObject* GetTorso() const override { return Torso.Get(); }
  engine::SceneObject* GetElbowRight() const override { return ElbowRight.Get(); }
  engine::SceneObject* GetElbowLeft() const override { return ElbowLeft.Get(); }
  engine::SceneObject* GetHandRight() const override { return HandRight.Get(); }
  engine::SceneObject* GetHandLeft() const override { return HandLeft.Get(); }
  engine::SceneObject* GetPelvis() const override { return Pelvis.Get(); }
  engine::SceneObject* GetKneeRight() const override { return KneeRight.Get(); }
  engine::SceneObject* GetKneeLeft() const override { return KneeLeft.Get(); }
  engine::SceneObject* GetFootRight() const override { return FootRight.Get(); }
  engine::SceneObject* GetFootLeft() const override { return FootLeft.Get(); }

  void LevelWon() override;
  void LevelLost() override;
  void SetOnObjectThrownCallback(OnObjectThrownDelegate callback) override {
    ObjectThrownDelegate = std::move(callback);
  }
  void SetOnLassoThrownCallback(OnObjectThrownDelegate callback) override {
    LassoThrownDelegate = std::move(callback);
  }

  void EnterHandler() override;
  void ExitHandler() override;
  void GrabObjectHandler() override;
  void ThrowObjectHandler() override;
  void ThrowLassoHandler() override;
  void PickObjectHandler() override { IsPickDone = true; }
  void PutObjectHandler() override { IsPutDone = true; }

  void Dangle() override;
  void Undangle() override;
  void DangleGrab() override;
  void DangleGrabRelase();
  void StrongPunch();
  void SelectBackpackItem() {}
  void PutObjectstoBackPackWithoutAnimation(engine::SceneObject* object);

  // The height above the backpack at which `object` would be stacked now. Objects of the
  // list that are no longer active are dropped from it on the way.
  float StackHeightFor(const engine::SceneObject* object);

 private:
  engine::Animator* Anim();  // the body's animator, found when first needed
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  bool RemoveFromList(const engine::SceneObject* object);
  engine::SceneObject& HandOrBody();
  static float HeightOf(const engine::SceneObject& object);

  static engine::Routine LassoRoutine(engine::Ref<CAnimated> self);
  static engine::Routine PickAndPut(engine::Ref<CAnimated> self,
                                    engine::Ref<engine::SceneObject> obj, float height);
  static engine::Routine MoveTo(engine::Ref<CAnimated> self, engine::Ref<engine::SceneObject> obj,
                                engine::Ref<engine::SceneObject> target, float offset);
  // One frame of the glide of `obj` toward `target`; true once it has arrived and is parented.
  static bool MoveStep(engine::SceneObject& obj, engine::SceneObject& target, float offset,
                       float& t, float dt);

  bool HasFallen = false;
  engine::RoutineHandle PickRoutine = 0;
  engine::RoutineHandle GrabRoutine = 0;
};

}  // namespace entourage
