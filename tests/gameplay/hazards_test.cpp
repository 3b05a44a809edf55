// The wet floor, the coin, the optional countdown and the finish line.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/finish_line.h"
#include "gameplay/pickable_coin.h"
#include "gameplay/slippery_floor.h"
#include "gameplay/time_counter.h"
#include "gates_fixture.h"

namespace entourage::test {
namespace {

// ---- wet floor -------------------------------------------------------------------------------

TEST_F(GatesTest, WetFloorStaysDryForTenSecondsAfterAFall) {
  engine::SceneObject* floor = W.Make("Floor");
  floor->SetTag("Water");
  auto* wet = floor->AddComponent<CSlipperyFloor>();
  // The floor stays wet for a second first, so the ten dry seconds are measured from the fall and
  // not from the floor's creation.
  StepSeconds(1);

  const double fell = Now();
  wet->Trigger();
  EXPECT_TRUE(floor->CompareTag("Untagged")) << "dry at once: the emitter's next look misses it";
  // StepSeconds may overshoot by up to one frame. At 60 frames a second that ends near 9.92 s,
  // still short of the ten seconds.
  StepSeconds(9.9);
  EXPECT_TRUE(floor->CompareTag("Untagged"));
  EXPECT_TRUE(wet->IsDry());
  ASSERT_TRUE(StepUntil([&] { return floor->CompareTag("Water"); }));
  // The tolerance is a little under two frames at 60 a second, since the tag can change back only
  // on a frame.
  EXPECT_NEAR(Now() - fell, 10, 0.03);
  EXPECT_FALSE(wet->IsDry());
  EXPECT_EQ(wet->t, 0);
}

// ---- coin ------------------------------------------------------------------------------------

TEST_F(GatesTest, CoinIsPickedUpOnceByThePlayerOnly) {
  engine::SceneObject* coin = MakeTrigger("Coin", {0, 0, 10}, {1, 1, 1});
  coin->AddComponent<CPickableCoin>();
  // Has a collider inside the coin's box but no "Player" tag, so the tag is the one thing keeping
  // the coin there.
  engine::SceneObject* stranger = W.Make("Stranger");
  stranger->AddComponent<engine::SphereCollider>();
  stranger->SetPosition({0, 0, 10});
  W.Step(2);
  EXPECT_TRUE(coin->IsActiveSelf()) << "only a volume tagged Player picks it up";

  // Two player volumes arriving in the same step count one coin.
  engine::SceneObject* second = W.Make("SecondVolume");
  second->SetTag("Player");
  second->AddComponent<engine::SphereCollider>();
  second->SetPosition({0, 0, 10});
  // No frame has run since the second volume was placed, so both tagged volumes reach the coin in
  // the same physics step.
  WalkTo({0, 0, 10});
  EXPECT_FALSE(coin->IsActiveSelf());
  EXPECT_EQ(Game->GetCoinCollected(), 1);
}

// ---- countdown -------------------------------------------------------------------------------

class CountdownTest : public GatesTest {
 protected:
  // Sets the text and the limit before a frame runs, so the countdown's first frame already works
  // with them. Counter and Text point to the latest countdown made.
  CTimeCounter* MakeCountdown(float seconds) {
    engine::SceneObject* object = W.Make("Countdown");
    Text = MakeText("Time", object);
    Counter = object->AddComponent<CTimeCounter>();
    Counter->TimeIndicatorText = Text;
    Counter->TimeLimitInSeconds = seconds;
    return Counter;
  }
  CTimeCounter* Counter = nullptr;
  engine::Text* Text = nullptr;
};

TEST_F(CountdownTest, FirstFrameAlreadyCountsAndShowsMinutesAndSeconds) {
  struct Case {
    float Seconds;
    const char* Shown;
  };
  // The first frame takes a frame step off, so whole values read one second less.
  const Case cases[] = {
      {65.0f, "Remaining 01:04 Sec."},   {70.5f, "Remaining 01:10 Sec."},
      {9.5f, "Remaining 00:09 Sec."},    {600.5f, "Remaining 10:00 Sec."},
      {3599.5f, "Remaining 59:59 Sec."},
  };
  // At 60 frames a second, 65 becomes 64.98 after one step and is cut down to 64 whole seconds,
  // shown as 01:04. 70.5 becomes 70.48, shown as 01:10.
  for (const Case& c : cases) {
    CTimeCounter* counter = MakeCountdown(c.Seconds);
    W.Step();
    EXPECT_EQ(Text->GetText(), c.Shown) << c.Seconds;
    EXPECT_TRUE(counter->CanCount);
    // Removes this countdown so that it does not run on beside the next case's.
    W.World.Destroy(&counter->GetSceneObject());
  }
}

TEST_F(CountdownTest, LevelFailsWhenNineTenthsOfASecondRemain) {
  MakeCountdown(1.5f);
  ASSERT_TRUE(StepUntil([&] { return Game->GetIsGameEnded(); }));
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::Fail);
  EXPECT_LE(Counter->TimeLimitInSeconds, CTimeCounter::kFailAtSeconds);
  // The lower bound allows less than two frames past the limit, so the level has to fail as soon
  // as the limit is crossed.
  EXPECT_GT(Counter->TimeLimitInSeconds, CTimeCounter::kFailAtSeconds - 0.03f);
  // No frame runs before StepUntil, so the clock itself is the time elapsed: 1.5 s down to 0.9 s
  // takes 0.6 s.
  EXPECT_NEAR(Now(), 0.6, 0.05);
}

TEST_F(CountdownTest, CountdownStopsWithTheOutcome) {
  MakeCountdown(30);
  StepSeconds(1);
  Game->SetEndGameState(EEndGameState::Win);
  // Gives the countdown one frame to notice the outcome before its value is noted for comparison.
  W.Step();
  const float left = Counter->TimeLimitInSeconds;
  const std::string shown = Text->GetText();
  // About 29 s are left, so a countdown still running would reach its limit within this wait.
  StepSeconds(30);
  EXPECT_EQ(Counter->TimeLimitInSeconds, left);
  EXPECT_EQ(Text->GetText(), shown);
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::Win);
}

// The finish line-up and glide take seconds before the level is won; a countdown running out
// meanwhile would fail a level the player has finished.
TEST_F(CountdownTest, CountdownStopsAtTheFinishLine) {
  engine::SceneObject* finish = MakeTrigger("Finish", {0, 0, 60}, {10, 4, 1});
  finish->AddComponent<CFinishLine>();
  MakeCountdown(1.5f);
  W.Step();
  WalkTo({0, 0, 60});
  // Longer than the whole 1.5 s limit, so a countdown that ignored the finish would have failed
  // the level by now.
  StepSeconds(2);
  EXPECT_FALSE(Counter->CanCount);
  EXPECT_FALSE(Game->GetIsGameEnded());
}

// ---- finish line -----------------------------------------------------------------------------

class FinishTest : public GatesTest {
 protected:
  static constexpr glm::vec3 kFinishAt{0, 0, 80};

  // The finish and the stack start are handed to the level manager before the first frame. Passes
  // counts what the finish line raises, apart from what the level manager makes of it.
  void SetUp() override {
    engine::SceneObject* finish = MakeTrigger("Finish", kFinishAt, {10, 4, 1});
    Finish = finish->AddComponent<CFinishLine>();
    Finish->SubscribeOnFinishLinePassed([this] { ++Passes; });
    Stack = W.Make("StackStart");
    Stack->SetPosition({0, 0, 100});
    Level->FinishLine = Finish;
    Level->StackStartPos = Stack;
    W.Step();
  }

  CFinishLine* Finish = nullptr;
  engine::SceneObject* Stack = nullptr;
  int Passes = 0;
};

TEST_F(FinishTest, EveryEntryOfThePlayerRaisesTheFinish) {
  WalkTo(kFinishAt);
  // Moves the volume out of the trigger, so that coming back is a new entry.
  Leave();
  WalkTo(kFinishAt);
  EXPECT_EQ(Passes, 2);
  EXPECT_TRUE(Finish->WasPassed());
  EXPECT_EQ(CFinishLine::Instance.Get(), Finish);
}

// The glide over the row can carry the player's volume through the finish again; the finish
// must run once, and an empty list at the second crossing must not fail a level being won.
TEST_F(FinishTest, CrossingTheFinishAgainDuringTheFinishIsIgnored) {
  const std::vector<engine::SceneObject*> crowd = AddFollowers(2);
  WalkTo(kFinishAt);
  ASSERT_TRUE(Level->IsFinishStarted());
  Leave();
  // Empties the list while the finish runs, which sets up the second crossing with no followers
  // left.
  Level->RestFollowers();
  WalkTo(kFinishAt);
  // Both crossings were raised, so it is the level manager that ignores the second one.
  EXPECT_EQ(Passes, 2);
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::YetUndetermined);
  EXPECT_EQ(crowd[0]->GetPosition(), glm::vec3(0, 0, 100));

  ASSERT_TRUE(StepUntil([&] { return Game->GetIsGameEnded(); }));
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::Win);
}

TEST_F(FinishTest, FinishInstanceIsRegisteredAtCreationAndNoneOnceItsSceneIsGone) {
  // The id is copied while the old finish still exists. Its pointer must not be used after the
  // load, and a new object could even get the same address.
  const engine::ObjectId old_finish = Finish->GetId();
  W.World.LoadSceneNow("Next", [&](engine::SceneObject& scene) {
    engine::SceneObject* area = W.World.CreateObject("Play", &scene);
    W.World.CreateObject("Finish", area)->AddComponent<CFinishLine>();
  });
  ASSERT_NE(CFinishLine::Instance.Get(), nullptr) << "set before any first frame of the new scene";
  EXPECT_NE(CFinishLine::Instance->GetId(), old_finish);
  W.World.LoadSceneNow("Empty", [](engine::SceneObject&) {});
  EXPECT_EQ(CFinishLine::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace entourage::test
