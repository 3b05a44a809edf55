// CTime, CTickTock, CDelayedRunner and CRoutineHost on the simulated clock.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "foundation/c_delayed_runner.h"
#include "foundation/c_ramp_generic.h"
#include "foundation/c_routine_host.h"
#include "foundation/c_tick_tock.h"
#include "foundation/c_time.h"
#include "foundation/register.h"
#include "platform/engine/content.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Each test gets a fresh world whose clock moves only when Step is called, so elapsed times can be
// worked out by counting frames.
class Timers : public ::testing::Test {
 protected:
  // StartUpTime is static and outlives the world. A zero point left by Zeroize in one test would
  // shift GetTime in the next, so it is cleared on both sides of each test.
  void SetUp() override { CTime::StartUpTime = 0; }
  void TearDown() override { CTime::StartUpTime = 0; }
  // Frames of 1/fps seconds, fps of 3 or more (a longer frame is cut to the engine's maximum
  // delta); powers of two keep the clock exact in binary.
  void FrameRate(int fps) { w.World.GetTime().SetTargetFrameRate(fps); }

  test::TestWorld w;
};

// Seven frames of 0.25 s give 1.75 s. Zeroize makes that moment the new zero, so two more frames
// read 0.5 s and the difference from 0.25 is 0.25. Time from startup still counts all nine frames.
TEST_F(Timers, GameTimeCountsFromZeroizeAndIsTheGameClockBeforeIt) {
  FrameRate(4);
  w.Step(7);
  EXPECT_FLOAT_EQ(CTime::GetTime(w.World.GetTime()),
                  static_cast<float>(w.World.GetTime().GetTime()));
  EXPECT_FLOAT_EQ(CTime::GetTime(w.World.GetTime()), 1.75f);

  CTime::Zeroize(w.World.GetTime());
  EXPECT_FLOAT_EQ(CTime::GetTime(w.World.GetTime()), 0.0f);
  w.Step(2);
  EXPECT_FLOAT_EQ(CTime::GetTime(w.World.GetTime()), 0.5f);
  EXPECT_FLOAT_EQ(CTime::GetTimeDiff(w.World.GetTime(), 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(CTime::GetDeltaTime(w.World.GetTime()), 0.25f);
  EXPECT_FLOAT_EQ(CTime::GetTimeFromStartup(w.World.GetTime()),
                  2.25f);  // the real clock ignores the zero

  // GetFreq follows the fixed step, not the frame rate: 1 / 0.01 gives 100 although frames run at
  // 4 per second.
  w.World.GetTime().SetFixedDeltaTime(0.01);
  EXPECT_FLOAT_EQ(CTime::GetFreq(w.World.GetTime()), 100.0f);
}

TEST_F(Timers, ElapsedTimeIsStrictlyLongerThanTheDuration) {
  FrameRate(4);
  struct Case {
    int Frames;
    bool Elapsed;
  };
  // The rows share one running world, so each takes its own reference time. Four frames are
  // exactly 1 s and do not count as elapsed; the fifth, at 1.25 s, does.
  for (const Case& c : std::vector<Case>{{3, false}, {4, false}, {5, true}}) {
    const float ref = CTime::GetTime(w.World.GetTime());
    w.Step(c.Frames);
    EXPECT_EQ(CTime::ElpTime(w.World.GetTime(), ref, 1), c.Elapsed)
        << c.Frames << " frames of 0.25 s";
    // The same duration in milliseconds must agree with the seconds version, the exact boundary
    // included.
    EXPECT_EQ(CTime::ElpTimeMs(w.World.GetTime(), ref, 1000), c.Elapsed)
        << c.Frames << " frames of 0.25 s";
  }
}

TEST_F(Timers, TickTockMeasuresFromCreationAndTickRestartsIt) {
  FrameRate(4);
  // Ten seconds pass before the watch is made, so a reference time left at zero would show up in
  // the checks.
  w.Step(40);
  CTickTock watch(w.World.GetTime());
  EXPECT_FLOAT_EQ(watch.GetRefTime(), 10.0f);
  w.Step(10);
  EXPECT_FLOAT_EQ(watch.Tock(), 2.5f);
  // Tick returns the new reference time (10 + 2.5 = 12.5), not the time measured so far; Tock then
  // starts again from zero.
  EXPECT_FLOAT_EQ(watch.Tick(), 12.5f);
  EXPECT_FLOAT_EQ(watch.Tock(), 0.0f);
}

TEST_F(Timers, TockPeriodicFiresAtTheFirstPollPastThePeriodAndCountsOnFromThere) {
  FrameRate(10);
  CTickTock watch(w.World.GetTime());
  std::vector<float> fired;
  // Polls at 0.3, 0.6 and 0.9 s are too early, so the first hit is at 1.2. Counting restarts there
  // and not at 1.0, which puts the next at 2.4; counted from 1.0 it would already come at 2.1.
  for (int poll = 1; poll <= 10; ++poll) {
    w.Step(3);  // polled every 0.3 s
    if (watch.TockPeriodic(1)) fired.push_back(CTime::GetTime(w.World.GetTime()));
  }
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_NEAR(fired[0], 1.2f, 1e-4f);
  EXPECT_NEAR(fired[1], 2.4f, 1e-4f);
}

TEST_F(Timers, CreatedSinceTheBeginingPassesEveryTestUntilTheNextTick) {
  FrameRate(4);
  w.Step(2);
  // The largest finite float is among the periods because a strictly longer elapsed time than that
  // can only be infinite. The world does not step inside the loop, so after the tick no time has
  // passed and the last check fails even for a period of 1.
  for (float period : {0.0f, 1.0f, 1e30f, std::numeric_limits<float>::max()}) {
    CTickTock watch(w.World.GetTime());
    watch.CreatedSinceTheBegining();
    EXPECT_TRUE(CTime::ElpTime(w.World.GetTime(), watch.GetRefTime(), 1e30f)) << period;
    EXPECT_TRUE(watch.TockPeriodic(period)) << period;
    EXPECT_FALSE(watch.TockPeriodic(1)) << period;  // it ticked: measured from now
  }
}

TEST_F(Timers, RandomWaitEndsAtTheFirstCallTheDrawnTimeAfterItStarted) {
  FrameRate(4);
  struct Case {
    float Min, Max;
  };
  // Equal bounds fix the draw at 2 s, which makes the end predictable: the eighth frame. The
  // second row leaves the draw free within its range.
  for (const Case& c : std::vector<Case>{{2, 2}, {0.5f, 3}}) {
    CTickTock watch(w.World.GetTime());
    // Later rounds reuse the same watch, so they also show that a finished wait leaves it ready to
    // draw again.
    for (int round = 0; round < 3; ++round) {
      EXPECT_FALSE(watch.RandomWait(c.Min, c.Max));  // draws and starts
      const float started = CTime::GetTime(w.World.GetTime());
      const float wait = watch.RandomWaitTime;
      EXPECT_GE(wait, c.Min);
      EXPECT_LE(wait, c.Max);
      float ended = 0;
      // Twenty frames are 5 s, more than the longest possible wait of 3 s. Zero can stand for "not
      // ended yet" because the clock is above zero after any step.
      for (int frame = 0; frame < 20 && ended == 0; ++frame) {
        w.Step();
        if (watch.RandomWait(c.Min, c.Max)) ended = CTime::GetTime(w.World.GetTime());
      }
      ASSERT_GT(ended, 0) << c.Min << ".." << c.Max;
      // Reaching the drawn time exactly is enough here, unlike ElpTime, which needs a longer time.
      EXPECT_GE(ended - started, wait);
      EXPECT_LT(ended - started - 0.25f, wait);  // and not a frame later
    }
  }
}

TEST_F(Timers, AStopwatchOrRampWithoutAClockSeesNoTimePassUntilItIsStarted) {
  FrameRate(4);
  w.Step(8);
  CTickTock watch;
  CRampGeneric ramp;
  ramp.SetTargetVal(10);
  ramp.SetRampRate(1);
  w.Step(4);
  EXPECT_EQ(watch.Tock(), 0.0f);
  EXPECT_FALSE(watch.TockPeriodic(0.5f));
  EXPECT_EQ(ramp.Update(), 0.0f);
  // Start supplies the clock and returns the reference time, 12 frames or 3 s. The time before it
  // is not counted, so four more frames give 1 s.
  EXPECT_FLOAT_EQ(watch.Start(w.World.GetTime()), 3.0f);
  w.Step(4);
  EXPECT_FLOAT_EQ(watch.Tock(), 1.0f);
}

TEST_F(Timers, DelayedRunnerCallsOnceAfterTheDelay) {
  FrameRate(4);
  auto* runner = w.Make("Runner")->AddComponent<CDelayedRunner>();
  runner->DelatTimeSec = 1;
  int calls = 0;
  runner->RunCallback = [&] { ++calls; };
  // The delay and callback are set before the routine starts. Three frames (0.75 s) are too few,
  // and the fourth lands on exactly 1 s and fires. Eight more would cover two further delays, so a
  // repeating runner would be caught.
  runner->StartRoutine(runner->Handler());
  w.Step(3);
  EXPECT_EQ(calls, 0);
  w.Step(1);
  EXPECT_EQ(calls, 1);
  w.Step(8);
  EXPECT_EQ(calls, 1);
}

// The coroutine keeps a reference to the counter across the wait, so the caller's variable must
// outlive the routine.
engine::Routine CountAfterASecond(int& calls) {
  co_await engine::Wait(1);
  ++calls;
}

class Trigger : public engine::Component {};

TEST_F(Timers, RoutineHostKeepsRoutinesRunningAfterTheirStarterIsGone) {
  FrameRate(4);
  auto* trigger = w.Make("Trigger")->AddComponent<Trigger>();
  // The reference is held as a Ref because the last check needs it to turn empty once the host is
  // destroyed.
  engine::Ref<CRoutineHost> wrapper = CRoutineHost::GetNewWrapper(w.World);
  ASSERT_TRUE(wrapper);
  EXPECT_TRUE(wrapper->IsHiddenFromHierarchy());
  EXPECT_EQ(wrapper->GetSceneObject().GetComponents().size(), 1u);
  EXPECT_EQ(wrapper->GetSceneObject().GetChildCount(), 0u);

  int detached = 0, owned = 0;
  wrapper->StartRoutine(CountAfterASecond(detached));
  trigger->StartRoutine(CountAfterASecond(owned));
  // Both routines are still waiting when the trigger goes. Five frames (1.25 s) outlast the 1 s
  // wait, so only the one started on the host gets to count.
  w.World.Destroy(&trigger->GetSceneObject());
  w.Step(5);
  EXPECT_EQ(detached, 1);
  EXPECT_EQ(owned, 0);

  // Destroying the wrapper's object ends what still runs on it.
  wrapper->StartRoutine(CountAfterASecond(detached));
  w.World.Destroy(&wrapper->GetSceneObject());
  w.Step(5);
  EXPECT_EQ(detached, 1);
  EXPECT_FALSE(wrapper);
}

TEST(FoundationTypes, ComponentsAreKnownToSceneFiles) {
  // Registering twice must do no harm, and the names must still be found afterwards.
  RegisterFoundationTypes();
  RegisterFoundationTypes();
  for (const char* type : {"CSubjectCreator", "CDelayedRunner", "CRoutineHost"})
    EXPECT_TRUE(engine::TypeRegistry::Global().Has(type)) << type;
}

}  // namespace
}  // namespace entourage
