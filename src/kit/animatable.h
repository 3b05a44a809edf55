// The vocabulary of an animated humanoid body: its base and additive animations, the
// directions of runs and hits, and IAnimatable, the interface through which controllers and
// the animation listener reach the body (CAnimated implements it).
#pragma once

#include <functional>

#include "platform/engine/enum_info.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace entourage {

// Values above 99 are additive animations, played over the base one.
ENGINE_ENUM(EAnimation, Idle = 0, Run = 1, Fall = 2, Slide = 3, ReceiveHit = 4, GetUp = 5, Slip = 6,
            Inactive = 100, Punch = 101, Kick = 102, Throw = 103, ReceiveSmallHit = 104,
            Lasso = 105, PickUp = 106, LassoThrow = 107, Sprint = 108)

inline bool IsAdditive(EAnimation a) { return static_cast<int>(a) > 99; }

// CAnimated does not tell all eight apart: Run treats everything but Left and Right as straight
// ahead, and Punch ignores the four diagonals.
ENGINE_ENUM(EDirection, Forward = 0, Backward = 1, Left = 2, Right = 3, ForwardRight = 4,
            ForwardLeft = 5, BackwardRight = 6, BackwardLeft = 7)

struct SActiveAnimations {
  EAnimation BaseAnimation = EAnimation::Idle;
  // Inactive stands for no additive animation, yet its value is 100, so IsAdditive returns true
  // for it.
  EAnimation AdditiveAnimation = EAnimation::Inactive;
  SActiveAnimations() = default;
  SActiveAnimations(EAnimation base_animation, EAnimation additive_animation)
      : BaseAnimation(base_animation), AdditiveAnimation(additive_animation) {}
  // Two states are equal when both the base and the additive animation match.
  bool operator==(const SActiveAnimations&) const = default;
};

// Declared ahead of its definition because the delegate type below takes a reference to it.
class IAnimatable;
using OnObjectThrownDelegate = std::function<void(IAnimatable& owner, engine::SceneObject* object)>;

class IAnimatable {
 public:
  // Lets a body be deleted through a pointer to this interface with its own destructor run.
  virtual ~IAnimatable() = default;

  virtual engine::Animator* GetAnimController() const = 0;
  virtual void SetAnimController(engine::Animator* animator) = 0;
  virtual bool GetCanMove() const = 0;
  virtual void SetCanMove(bool can_move) = 0;
  // Returned by value: changing the result does nothing until it is passed to SetActiveAnimations.
  virtual SActiveAnimations GetActiveAnimations() const = 0;
  virtual void SetActiveAnimations(SActiveAnimations animations) = 0;

  // In CAnimated this form leaves the speed as it was, so one set earlier stays in force until
  // Idle puts it back to 1.
  virtual void Run(EDirection direction) = 0;
  virtual void Run(EDirection direction, float speed) = 0;
  virtual void WalkBlockedEnter() = 0;
  virtual void WalkBlockedExit() = 0;
  // CAnimated ignores this unless the active base animation is Run.
  virtual void Sprint() = 0;
  virtual void SetAnimationSpeed(float speed) = 0;
  virtual void Idle() = 0;
  virtual void ReceiveHit(EDirection direction) = 0;
  // With fall false, CAnimated treats this as the form without the flag.
  virtual void ReceiveHit(EDirection direction, bool fall) = 0;
  virtual void ReceiveSmallHit(EDirection direction) = 0;
  virtual void Fall(EDirection direction) = 0;
  virtual void Slide() = 0;
  virtual void Slip() = 0;
  virtual void Punch(EDirection direction) = 0;
  virtual void Kick() = 0;
  // In CAnimated a null object still plays the throw, with nothing to let go of; the lasso relies
  // on that.
  virtual void Throw(engine::SceneObject* object) = 0;
  virtual void Throw(EDirection direction, engine::SceneObject* object) = 0;
  virtual void Lasso(engine::SceneObject* lasso) = 0;
  virtual void PickUp(engine::SceneObject* object) = 0;
  // In CAnimated the result is false for null, for an object that is not carried, and for one
  // already being thrown.
  virtual bool RemoveObjectFromBackpack(engine::SceneObject* object) = 0;

  virtual engine::SceneObject* GetHead() const = 0;
  virtual engine::SceneObject* GetTorso() const = 0;
  virtual engine::SceneObject* GetElbowRight() const = 0;
  virtual engine::SceneObject* GetElbowLeft() const = 0;
  virtual engine::SceneObject* GetHandRight() const = 0;
  virtual engine::SceneObject* GetHandLeft() const = 0;
  virtual engine::SceneObject* GetPelvis() const = 0;
  virtual engine::SceneObject* GetKneeRight() const = 0;
  virtual engine::SceneObject* GetKneeLeft() const = 0;
  virtual engine::SceneObject* GetFootRight() const = 0;
  virtual engine::SceneObject* GetFootLeft() const = 0;

  // After LevelWon or LevelLost, CAnimated refuses to run, while hits and falls still reach the
  // animator.
  virtual void LevelWon() = 0;
  virtual void LevelLost() = 0;
  virtual void SetOnObjectThrownCallback(OnObjectThrownDelegate callback) = 0;
  // The object handed to this callback can be null, when the lasso was null or is gone by the time
  // it is thrown.
  virtual void SetOnLassoThrownCallback(OnObjectThrownDelegate callback) = 0;

  // The animation's own moments, relayed by the listener.
  virtual void EnterHandler() = 0;
  virtual void ExitHandler() = 0;
  virtual void GrabObjectHandler() = 0;
  virtual void ThrowObjectHandler() = 0;
  virtual void ThrowLassoHandler() = 0;
  virtual void PickObjectHandler() = 0;
  virtual void PutObjectHandler() = 0;

  virtual void Dangle() = 0;
  // In CAnimated this clears the flag that Dangle sets but not the one set by DangleGrab, which
  // DangleGrabRelase clears.
  virtual void Undangle() = 0;
  virtual void DangleGrab() = 0;
};

}  // namespace entourage
