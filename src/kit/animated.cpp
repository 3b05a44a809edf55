/*
 * Turns the moves asked of a body into animator parameters, and carries objects between the world,
 * the hand and the backpack. A move sets its flag or trigger at once; the object follows later,
 * when the animation reaches its grab, throw, pick or put moment. BackpackObjects is the stack
 * that decides how high the next item sits, and MoveStep does the gliding for both picks and
 * grabs. The routines hold references and test them again after each wait, because the body, the
 * object or the target may be gone by then.
 */
#include "kit/animated.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/animator.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace entourage {

void CItem::Describe(engine::Fields& f) {
  f("CaptureTimeSec", CaptureTimeSec);
  f("MinDamagePercent", MinDamagePercent);
  f("Height", Height);
}

void CAnimated::Describe(engine::Fields& f) {
  f("Head", Head);
  f("Torso", Torso);
  f("ElbowRight", ElbowRight);
  f("ElbowLeft", ElbowLeft);
  f("HandRight", HandRight);
  f("HandLeft", HandLeft);
  f("Pelvis", Pelvis);
  f("KneeRight", KneeRight);
  f("KneeLeft", KneeLeft);
  f("FootRight", FootRight);
  f("FootLeft", FootLeft);
  f("Backpack", Backpack);
  f("IsPlayer", IsPlayer);
}

// Lists the moves that can be called by name. Those that need a scene object (Throw, Lasso,
// PickUp) are not among them. The lambdas also settle which overload is meant where a move has
// several, as with Run.
void CAnimated::Operations(engine::OpTable& ops) {
  ops("Run", [](CAnimated& a, EDirection d) { a.Run(d); }, {"direction"});
  ops("RunAtSpeed", [](CAnimated& a, EDirection d, float s) { a.Run(d, s); },
      {"direction", "speed"});
  ops("Idle", [](CAnimated& a) { a.Idle(); });
  ops("Sprint", [](CAnimated& a) { a.Sprint(); });
  ops("SetAnimationSpeed", [](CAnimated& a, float s) { a.SetAnimationSpeed(s); }, {"speed"});
  ops("ReceiveHit", [](CAnimated& a, EDirection d, bool fall) { a.ReceiveHit(d, fall); },
      {"direction", "fall"});
  ops("ReceiveSmallHit", [](CAnimated& a, EDirection d) { a.ReceiveSmallHit(d); }, {"direction"});
  ops("Fall", [](CAnimated& a, EDirection d) { a.Fall(d); }, {"direction"});
  ops("Slide", [](CAnimated& a) { a.Slide(); });
  ops("Slip", [](CAnimated& a) { a.Slip(); });
  ops("Punch", [](CAnimated& a, EDirection d) { a.Punch(d); }, {"direction"});
  ops("Kick", [](CAnimated& a) { a.Kick(); });
  ops("StrongPunch", &CAnimated::StrongPunch);
  ops("Dangle", [](CAnimated& a) { a.Dangle(); });
  ops("Undangle", [](CAnimated& a) { a.Undangle(); });
  ops("DangleGrab", [](CAnimated& a) { a.DangleGrab(); });
  ops("DangleGrabRelase", &CAnimated::DangleGrabRelase);
  ops("WalkBlockedEnter", [](CAnimated& a) { a.WalkBlockedEnter(); });
  ops("WalkBlockedExit", [](CAnimated& a) { a.WalkBlockedExit(); });
  ops("LevelWon", [](CAnimated& a) { a.LevelWon(); });
  ops("LevelLost", [](CAnimated& a) { a.LevelLost(); });
}

void CAnimated::OnFirstFrame() {
  mAnimController = GetSceneObject().GetComponent<engine::Animator>();
  // Starts the idle at a random point of its clip, so that bodies created together do not move in
  // step.
  if (engine::Animator* animator = mAnimController.Get())
    animator->Play("IdleAnim", 0, GetWorld().GetRandom().Value01());
  BackpackObjects.clear();
}

// ---- animator parameters -----------------------------------------------------------------

// Controllers may ask for moves before the body's first frame; the animator is found then.
engine::Animator* CAnimated::Anim() {
  // The search repeats for as long as none is found. Until then the three setters below do
  // nothing, which spares each move a check of its own.
  if (!mAnimController) mAnimController = GetSceneObject().GetComponent<engine::Animator>();
  return mAnimController.Get();
}

void CAnimated::SetBool(std::string_view name, bool value) {
  if (engine::Animator* a = Anim()) a->SetBool(name, value);
}
void CAnimated::SetFloat(std::string_view name, float value) {
  if (engine::Animator* a = Anim()) a->SetFloat(name, value);
}
void CAnimated::SetTrigger(std::string_view name) {
  if (engine::Animator* a = Anim()) a->SetTrigger(name);
}

// ---- moves -------------------------------------------------------------------------------

void CAnimated::Run(EDirection direction) {
  if (IsLevelEnd) return;
  // Both side flags are written each time, so a turn from left to right cannot leave the two up
  // together. Any direction other than Left and Right clears both.
  if (direction == EDirection::Right) {
    SetBool("RunRight", true);
    SetBool("RunLeft", false);
  } else {
    SetBool("RunLeft", direction == EDirection::Left);
    SetBool("RunRight", false);
  }
  SetBool("Run", true);
}

void CAnimated::Run(EDirection direction, float speed) {
  // Tested here as well, because the return inside the inner Run would not keep RunSpeed from
  // changing after the level's end.
  if (IsLevelEnd) return;
  Run(direction);
  SetFloat("RunSpeed", speed);
}

void CAnimated::SetAnimationSpeed(float speed) { SetFloat("RunSpeed", speed); }

// Resets the speed too, so that a later Run without a speed plays at the normal rate.
void CAnimated::Idle() {
  SetBool("Run", false);
  SetBool("RunRight", false);
  SetBool("RunLeft", false);
  SetFloat("RunSpeed", 1);
}

void CAnimated::Sprint() {
  // This looks at the reported animation, not at the Run flag, so a sprint asked for before
  // ActiveAnimations says Run is dropped.
  if (ActiveAnimations.BaseAnimation != EAnimation::Run) return;
  SetTrigger("Sprint");
  SetTrigger("SprintL2");
  SetTrigger("SprintL3");
}

void CAnimated::Dangle() { SetBool("Dangling", true); }
void CAnimated::Undangle() { SetBool("Dangling", false); }
void CAnimated::DangleGrab() { SetBool("DangleGrab", true); }
void CAnimated::DangleGrabRelase() { SetBool("DangleGrab", false); }
void CAnimated::WalkBlockedEnter() { SetBool("WalkBlocked", true); }
void CAnimated::WalkBlockedExit() { SetBool("WalkBlocked", false); }
void CAnimated::EnterHandler() { SetBool("Active", true); }
void CAnimated::ExitHandler() { SetBool("Active", false); }

// Straight hits have no trigger of their own, so a random side is drawn: 0.3 gives Left, which
// sets HitRight. The trigger names the side opposite to the direction; diagonals end up with
// HitLeft.
void CAnimated::ReceiveHit(EDirection direction) {
  if (direction == EDirection::Forward || direction == EDirection::Backward)
    direction = GetWorld().GetRandom().Value01() < 0.5f ? EDirection::Left : EDirection::Right;
  SetTrigger(direction == EDirection::Left ? "HitRight" : "HitLeft");
}

// With fall set, a straight hit goes directly to the fall, a side hit sets its hit trigger and
// then falls, and a diagonal does nothing. The hit trigger of a side hit is set even when Fall
// turns the request down.
void CAnimated::ReceiveHit(EDirection direction, bool fall) {
  if (!fall) return ReceiveHit(direction);
  switch (direction) {
    case EDirection::Forward:
    case EDirection::Backward:
      Fall(direction);
      break;
    case EDirection::Left:
      SetTrigger("HitRight");
      Fall(EDirection::Left);
      break;
    case EDirection::Right:
      SetTrigger("HitLeft");
      Fall(EDirection::Right);
      break;
    default:
      break;
  }
}

void CAnimated::Fall(EDirection direction) {
  const float now = static_cast<float>(GetWorld().GetTime().GetTime());
  // HasFallen keeps the first fall from being measured against a FallTime that no fall has set. A
  // refused fall leaves FallTime alone, so repeated requests do not stretch the guard time.
  if (HasFallen && now - FallTime < kFallGuardSec) return;
  SetTrigger(direction == EDirection::Forward ? "SlideFall" : "Fall");
  FallTime = now;
  HasFallen = true;
}

// Unlike ReceiveHit, no side is drawn at random: anything but Left sets HitSmallLeft.
void CAnimated::ReceiveSmallHit(EDirection direction) {
  SetTrigger(direction == EDirection::Left ? "HitSmallRight" : "HitSmallLeft");
}
void CAnimated::Slide() { SetTrigger("Slide"); }
void CAnimated::Slip() { SetTrigger("SlipFall"); }
void CAnimated::Kick() { SetTrigger("Kick"); }
void CAnimated::StrongPunch() { SetTrigger("Strong Punch"); }

void CAnimated::Punch(EDirection direction) {
  switch (direction) {
    case EDirection::Forward:
    case EDirection::Backward:
      SetTrigger("Punch");
      break;
    case EDirection::Left:
      SetTrigger("PunchLeft");
      break;
    case EDirection::Right:
      SetTrigger("PunchRight");
      break;
    default:
      break;
  }
}

void CAnimated::LevelWon() {
  // Blocks later calls to Run, which would raise the Run flag again during the ending.
  IsLevelEnd = true;
  SetBool("Run", false);
  // Written before the LevelWon flag, so the value is in place when the animator reacts to the
  // flag. LevelLost keeps the same order.
  SetFloat("Random", GetWorld().GetRandom().Value01());
  SetBool("LevelWon", true);
}

void CAnimated::LevelLost() {
  IsLevelEnd = true;
  SetBool("Run", false);
  SetFloat("Random", GetWorld().GetRandom().Value01());
  SetBool("LevelLost", true);
}

// ---- throwing ----------------------------------------------------------------------------

void CAnimated::Throw(engine::SceneObject* object) {
  SetTrigger("Throw");
  // Only remembered here. The object leaves the stack now but keeps its parent until
  // ThrowObjectHandler lets it go.
  ObjectToThrow = object;
  RemoveFromList(object);
}

void CAnimated::Throw(EDirection direction, engine::SceneObject* object) {
  if (!object)
    engine::Log::Error("CAnimated on \"" + GetSceneObject().GetPath() +
                       "\": this is no object to be thrown");
  const bool back = direction == EDirection::Backward || direction == EDirection::BackwardRight ||
                    direction == EDirection::BackwardLeft;
  // One trigger per throw: a backward throw must not queue a forward one after it.
  SetTrigger(back ? "ThrowBack" : "Throw");
  ObjectToThrow = object;
  RemoveFromList(object);
}

// A body without a right hand set uses its own object, so callers have a target either way.
engine::SceneObject& CAnimated::HandOrBody() {
  return HandRight ? *HandRight.Get() : GetSceneObject();
}

void CAnimated::GrabObjectHandler() {
  engine::SceneObject* object = ObjectToThrow.Get();
  if (!object) return;
  // The handle is kept so that ThrowObjectHandler can stop this glide.
  GrabRoutine = StartRoutine(MoveTo(this, object, &HandOrBody(), 0));
  RemoveFromList(object);
}

void CAnimated::ThrowObjectHandler() {
  engine::SceneObject* object = ObjectToThrow.Get();
  if (!object) return;
  // A glide into the hand still running would put the object back in the hand after release.
  StopRoutine(GrabRoutine);
  object->SetParent(nullptr);
  // Called after the object has lost its parent, so the callback receives it free of the hand.
  if (ObjectThrownDelegate) ObjectThrownDelegate(*this, object);
  RemoveFromList(object);
}

void CAnimated::Lasso(engine::SceneObject* lasso) {
  StartRoutine(LassoRoutine(this));
  LassoToThrow = lasso;
}

engine::Routine CAnimated::LassoRoutine(engine::Ref<CAnimated> self) {
  self->SetBool("Lasso", true);
  float held = 0;
  // The hold is counted in frame deltas, so it follows game time.
  while (held < kLassoHoldSec) {
    co_await engine::NextFrame();
    if (!self) co_return;
    held += static_cast<float>(self->GetWorld().GetTime().GetDeltaTime());
  }
  // Plays the throw with ObjectToThrow emptied, so the grab and throw moments of this animation
  // find no object. The lasso itself goes out through ThrowLassoHandler.
  self->Throw(nullptr);
  // Keeps the Lasso flag up for one more frame, alongside the Throw trigger.
  co_await engine::NextFrame();
  if (self) self->SetBool("Lasso", false);
}

void CAnimated::ThrowLassoHandler() {
  if (LassoThrownDelegate) LassoThrownDelegate(*this, LassoToThrow.Get());
  RemoveFromList(LassoToThrow.Get());
}

// ---- the backpack ------------------------------------------------------------------------

float CAnimated::HeightOf(const engine::SceneObject& object) {
  const CItem* item = object.GetComponent<CItem>();
  return item ? item->GetHeight() : kDefaultItemHeight;
}

// Gives the distance from the pack to the centre of the next item: half the bottom item, the whole
// of those above it, and half the new one. With 0.4 and 0.2 carried and a new item of 0.2, that is
// 0.2 + 0.2 + 0.1 = 0.5; an empty stack gives 0. It also drops entries that are gone or inactive,
// so calling it changes the list.
float CAnimated::StackHeightFor(const engine::SceneObject* object) {
  float height = 0;
  bool bottom = true;
  for (size_t i = 0; i < BackpackObjects.size();) {
    const engine::SceneObject* carried = BackpackObjects[i].Get();
    if (!carried || !carried->IsActiveSelf()) {
      // The index stays put, because the next entry slides into this slot.
      BackpackObjects.erase(BackpackObjects.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    height += bottom ? HeightOf(*carried) * 0.5f : HeightOf(*carried);
    bottom = false;
    ++i;
  }
  if (bottom || !object) return 0;
  return height + HeightOf(*object) * 0.5f;
}

bool CAnimated::RemoveFromList(const engine::SceneObject* object) {
  // Null is refused up front, since it would otherwise match an entry whose object is gone.
  if (!object) return false;
  auto it =
      std::find_if(BackpackObjects.begin(), BackpackObjects.end(),
                   [&](const engine::Ref<engine::SceneObject>& r) { return r.Get() == object; });
  if (it == BackpackObjects.end()) return false;
  BackpackObjects.erase(it);
  return true;
}

void CAnimated::PickUp(engine::SceneObject* object) {
  if (!object) return;
  SetTrigger("PickUp");
  ObjectToPick = object;
  // Measured before the object joins the list, or it would count its own height as part of the
  // stack beneath it.
  const float height = StackHeightFor(object);
  BackpackObjects.emplace_back(object);
  // Cleared before the routine starts; flags left up by an earlier pick would end its waits at
  // once.
  IsPutDone = IsPickDone = false;
  PickRoutine = StartRoutine(PickAndPut(this, object, height));
}

engine::Routine CAnimated::PickAndPut(engine::Ref<CAnimated> self,
                                      engine::Ref<engine::SceneObject> obj, float height) {
  self->ObjectBeignPicked = obj;
  // Two legs: up into the hand when the pick moment comes, then onto the stack at the put.
  for (int leg = 0; leg < 2; ++leg) {
    float waited = 0;
    // Each leg waits at most kMomentWaitSec, so an animation that is cut short cannot leave the
    // object behind for good.
    while (self && !(leg == 0 ? self->IsPickDone : self->IsPutDone) && waited < kMomentWaitSec) {
      co_await engine::NextFrame();
      if (self) waited += static_cast<float>(self->GetWorld().GetTime().GetDeltaTime());
    }
    if (!self || !obj) co_return;
    engine::Ref<engine::SceneObject> target =
        leg == 0 ? &self->HandOrBody()
                 : (self->Backpack ? self->Backpack.Get() : &self->GetSceneObject());
    const float offset = leg == 0 ? 0.0f : height;
    // On the second leg this frees the object from the hand, where the first leg parented it.
    obj->SetParent(nullptr);
    float t = 0;
    while (true) {
      if (!self || !obj || !target) co_return;
      if (MoveStep(*obj, *target, offset, t,
                   static_cast<float>(self->GetWorld().GetTime().GetDeltaTime())))
        break;
      co_await engine::NextFrame();
    }
  }
  // From here on RemoveObjectFromBackpack treats the object as an ordinary carried one.
  if (self) self->ObjectBeignPicked = nullptr;
}

engine::Routine CAnimated::MoveTo(engine::Ref<CAnimated> self, engine::Ref<engine::SceneObject> obj,
                                  engine::Ref<engine::SceneObject> target, float offset) {
  if (!obj || !target) co_return;
  obj->SetParent(nullptr);
  float t = 0;
  while (true) {
    if (!self || !obj || !target) co_return;
    if (MoveStep(*obj, *target, offset, t,
                 static_cast<float>(self->GetWorld().GetTime().GetDeltaTime())))
      co_return;
    co_await engine::NextFrame();
  }
}

// One frame of a glide; returns true once the object has arrived and is parented. With dt 0.01, t
// becomes 0.1 and the object covers a tenth of the way, then 0.2 and a fifth of the rest, and the
// third call puts it in place. The caller keeps t between calls and starts it at 0.
bool CAnimated::MoveStep(engine::SceneObject& obj, engine::SceneObject& target, float offset,
                         float& t, float dt) {
  // Worked out anew at each step, so the glide follows a moving hand. The offset runs along the
  // target's own up axis, so the stack leans with the pack.
  const glm::vec3 goal = target.GetPosition() + target.GetUp() * offset;
  if (t < 0.15f) {
    t += 10 * dt;
    const glm::vec3 p = obj.GetPosition();
    // The cap matters on long frames: a dt of 0.2 makes t 2, which would carry the object past the
    // goal.
    obj.SetPosition(p + (goal - p) * std::min(t, 1.0f));
    obj.SetRotation(glm::slerp(obj.GetRotation(), target.GetRotation(), std::min(t, 1.0f)));
    return false;
  }
  obj.SetPosition(goal);
  obj.SetRotation(target.GetRotation());
  obj.SetParent(&target);
  return true;
}

// Stacks by the same height rule as PickUp, but places the object at once, with no trigger and no
// routine.
void CAnimated::PutObjectstoBackPackWithoutAnimation(engine::SceneObject* object) {
  if (!object) return;
  const float height = StackHeightFor(object);
  BackpackObjects.emplace_back(object);
  engine::SceneObject& pack = Backpack ? *Backpack.Get() : GetSceneObject();
  object->SetPosition(pack.GetPosition() + pack.GetUp() * height);
  object->SetRotation(pack.GetRotation());
  object->SetParent(&pack);
}

bool CAnimated::RemoveObjectFromBackpack(engine::SceneObject* object) {
  if (!object) return false;
  if (object == ObjectBeignPicked.Get()) {
    // Only the pick-and-put glide stops: a lasso thrown meanwhile must still let go.
    StopRoutine(PickRoutine);
    ObjectBeignPicked = nullptr;
    object->SetParent(nullptr);
  } else if (object == ObjectToThrow.Get()) {
    // The throw has already taken it off the stack, and ThrowObjectHandler will release it.
    return false;
  }
  // For an object that simply sits on the stack, this drops the entry and leaves its parent
  // unchanged.
  return RemoveFromList(object);
}

}  // namespace entourage
