/*
 * Checks how a cloned character body turns hits, falls, runs, pick-ups and throws into animator
 * parameters, and how the animator's states report back. A test calls CAnimated, then either reads
 * a trigger at once or steps the world so that the animator can act on it. Reports arrive through
 * CAnimationEventListener, which sets the active animations and the can-move flag that CAnimated
 * returns. A step is 0.02 s, so the frame counts stand for real durations.
 */
#include "kit/animated.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/animation_state.h"
#include "kit_fixture.h"
#include "platform/anim/animator.h"

namespace entourage {
namespace {

class AnimatedTest : public test::KitFixture {
 protected:
  void SetUp() override {
    // Each test gets its own clone, so triggers and backpack contents from one test cannot reach
    // the next. The clone is switched on before its components are used.
    engine::SceneObject* body = W.World.Clone(*Body(), nullptr);
    body->SetActive(true);
    Animated = body->GetComponent<CAnimated>();
    Anim = body->GetComponent<engine::Animator>();
    Listener = body->GetComponent<CAnimationEventListener>();
    // A failed assertion in SetUp makes gtest skip the test body, so the tests use these pointers
    // without checking them.
    ASSERT_TRUE(Animated && Anim && Listener);
    W.Step();
  }
  // Whether the trigger is set and not yet consumed (read before the animator evaluates).
  bool Set(const char* name) { return Anim->GetBool(name); }
  // Wipes the triggers by hand, because a trigger stays set until the animator consumes it and
  // would otherwise show up in the next check.
  void Clear() {
    for (const char* t : {"HitLeft", "HitRight", "Fall", "SlideFall", "Punch", "PunchLeft",
                          "PunchRight", "Sprint", "SprintL2", "SprintL3", "Throw", "ThrowBack"})
      Anim->ResetTrigger(t);
  }
  engine::SceneObject* Item(const std::string& name) {
    engine::SceneObject* o = W.Make(name);
    o->AddComponent<CItem>();
    return o;
  }
  CAnimated* Animated = nullptr;
  engine::Animator* Anim = nullptr;
  CAnimationEventListener* Listener = nullptr;
};

TEST_F(AnimatedTest, HitsAndFallsSetTheirTriggers) {
  struct Case {
    EDirection Direction;
    bool Fall;
    std::vector<const char*> Set, Unset;
  };
  // The hit side is the opposite of the direction: Right sets HitLeft. A fall to the side adds
  // Fall, Backward gives Fall alone, Forward gives SlideFall alone, and ForwardLeft sets none of
  // the four.
  const std::vector<Case> cases = {
      {EDirection::Right, true, {"HitLeft", "Fall"}, {"SlideFall", "HitRight"}},
      {EDirection::Left, true, {"HitRight", "Fall"}, {"SlideFall", "HitLeft"}},
      {EDirection::Forward, true, {"SlideFall"}, {"Fall", "HitLeft", "HitRight"}},
      {EDirection::Backward, true, {"Fall"}, {"SlideFall", "HitLeft", "HitRight"}},
      {EDirection::ForwardLeft, true, {}, {"Fall", "SlideFall", "HitLeft", "HitRight"}},
      {EDirection::Left, false, {"HitRight"}, {"Fall", "HitLeft"}},
      {EDirection::BackwardRight, false, {"HitLeft"}, {"Fall", "HitRight"}},
  };
  for (const Case& c : cases) {
    Clear();
    W.Step(30);  // clear of the last fall's guard
    Clear();
    // No frame runs between the hit and the checks, so the animator has had no chance to consume
    // the triggers.
    Animated->ReceiveHit(c.Direction, c.Fall);
    for (const char* t : c.Set) EXPECT_TRUE(Set(t)) << engine::EnumName(c.Direction) << " " << t;
    for (const char* t : c.Unset) EXPECT_FALSE(Set(t)) << engine::EnumName(c.Direction) << " " << t;
  }
}

TEST_F(AnimatedTest, ASecondFallWithinTheGuardIsIgnoredAndSprintNeedsARun) {
  Animated->Fall(EDirection::Backward);
  EXPECT_TRUE(Set("Fall"));
  Clear();
  W.Step(15);  // 0.3 s
  Animated->Fall(EDirection::Backward);
  EXPECT_FALSE(Set("Fall"));
  W.Step(10);  // 0.5 s after the first
  // The ignored call was only 0.2 s ago, which is less than the 0.3 s refused above, so an ignored
  // fall must not restart the guard.
  Animated->Fall(EDirection::Backward);
  EXPECT_TRUE(Set("Fall"));

  Clear();
  W.Step(100);
  ASSERT_EQ(Animated->GetActiveAnimations().BaseAnimation, EAnimation::Idle);
  // Sprint does nothing from Idle. It is accepted further down, once the base animation is Run,
  // for which the test allows two frames.
  Animated->Sprint();
  EXPECT_FALSE(Set("Sprint"));
  Animated->Run(EDirection::Left);
  W.Step(2);
  ASSERT_EQ(Animated->GetActiveAnimations().BaseAnimation, EAnimation::Run);
  EXPECT_TRUE(Anim->GetBool("RunLeft"));
  Animated->Sprint();
  EXPECT_TRUE(Set("Sprint") && Set("SprintL2") && Set("SprintL3"));

  Animated->LevelWon();
  EXPECT_FALSE(Anim->GetBool("Run"));
  Animated->Run(EDirection::Right);
  EXPECT_FALSE(Anim->GetBool("Run")) << "no runs after the level ended";
}

TEST_F(AnimatedTest, ListenerKeepsBaseAndAdditiveApart) {
  // Kick goes to the additive slot and leaves Run as the base; Fall then replaces the base and
  // leaves Kick. No frame is stepped, so the animator's own states cannot overwrite these values.
  Listener->SetActiveAnim(EAnimation::Run);
  Listener->SetActiveAnim(EAnimation::Kick);
  EXPECT_EQ(Animated->GetActiveAnimations(), SActiveAnimations(EAnimation::Run, EAnimation::Kick));
  Listener->SetActiveAnim(EAnimation::Fall);
  EXPECT_EQ(Animated->GetActiveAnimations(), SActiveAnimations(EAnimation::Fall, EAnimation::Kick));
  Listener->SetCanMove(false);
  EXPECT_FALSE(Animated->GetCanMove());
}

TEST_F(AnimatedTest, StatesReportCanMoveThroughTheAnimator) {
  // The listener is not called directly here: the movement lock has to come from the animator
  // entering Fall, and to be lifted by the time it is back in Idle.
  Animated->Fall(EDirection::Backward);
  W.Step(2);
  EXPECT_EQ(Animated->GetActiveAnimations().BaseAnimation, EAnimation::Fall);
  EXPECT_FALSE(Animated->GetCanMove());
  W.Step(100);  // fall, get up, idle
  EXPECT_EQ(Animated->GetActiveAnimations().BaseAnimation, EAnimation::Idle);
  EXPECT_TRUE(Animated->GetCanMove());
}

TEST_F(AnimatedTest, PickedObjectsStackInTheBackpack) {
  std::vector<engine::SceneObject*> items = {Item("A"), Item("B"), Item("C")};
  const engine::SceneObject* pack = Animated->Backpack.Get();
  ASSERT_TRUE(pack);
  // The objects are picked up one after another, each with 1.2 s to arrive. Object i rests i times
  // 0.2 m from the pack: 0, 0.2 and 0.4 m.
  for (size_t i = 0; i < items.size(); ++i) {
    Animated->PickUp(items[i]);
    W.Step(60);  // the pick-up state's pick and put moments, then the glide
    EXPECT_EQ(items[i]->GetParent(), pack) << i;
    EXPECT_NEAR(glm::length(items[i]->GetPosition() - pack->GetPosition()), 0.2f * i, 1e-4f) << i;
  }
  EXPECT_EQ(Animated->BackpackObjects.size(), 3u);

  // Removing the object on its way to the pack stops only that glide.
  engine::SceneObject* rope = Item("Rope");
  engine::SceneObject* d = Item("D");
  Animated->Lasso(rope);
  Animated->PickUp(d);
  W.Step(2);
  EXPECT_EQ(Animated->ObjectBeignPicked.Get(), d);
  EXPECT_TRUE(Animated->RemoveObjectFromBackpack(d));
  EXPECT_EQ(Animated->ObjectBeignPicked.Get(), nullptr);
  // The lasso's own routine clears this flag when it ends. Had the removal stopped that routine as
  // well, the flag would stay set after the 72 frames, 1.44 s.
  EXPECT_TRUE(Anim->GetBool("Lasso"));
  W.Step(70);  // past the lasso's 1.2 s
  EXPECT_FALSE(Anim->GetBool("Lasso")) << "the lasso routine survived";

  // A thrown object leaves the stack and the hand, and the delegate hears of it.
  engine::SceneObject* thrown = nullptr;
  Animated->SetOnObjectThrownCallback(
      [&](IAnimatable&, engine::SceneObject* object) { thrown = object; });
  // The stack shrinks during the call itself; the callback and the loss of the parent are checked
  // 30 frames later.
  Animated->Throw(EDirection::Forward, items[2]);
  EXPECT_EQ(Animated->BackpackObjects.size(), 2u);
  W.Step(30);
  EXPECT_EQ(thrown, items[2]);
  EXPECT_EQ(items[2]->GetParent(), nullptr);

  entourage::test::LogCapture log;
  // A null object is logged, yet the throw animation is still triggered.
  Animated->Throw(EDirection::Backward, nullptr);
  EXPECT_TRUE(log.Contains("this is no object to be thrown"));
  EXPECT_TRUE(Set("ThrowBack"));
}

}  // namespace
}  // namespace entourage
