// The ramps on the simulated clock: how they approach a target, what a late or long step
// does, and where they stop.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/c_ramp.h"
#include "foundation/c_ramp_accel_decel.h"
#include "foundation/c_ramp_classic.h"
#include "foundation/c_ramp_generic.h"
#include "foundation/c_time.h"
#include "support/test_world.h"

namespace entourage {
namespace {

class Ramps : public ::testing::Test {
 protected:
  void SetUp() override { CTime::StartUpTime = 0; }
  void TearDown() override { CTime::StartUpTime = 0; }
  // Power-of-two frame rates keep the game clock exact in binary.
  void FrameRate(int fps) {
    w.World.GetTime().SetTargetFrameRate(fps);
    w.Step();  // the frame delta is now one step
  }

  test::TestWorld w;
};

TEST_F(Ramps, GenericRampMovesAtItsRateAndStopsOnTheTargetFromEitherSide) {
  FrameRate(4);
  struct Case {
    float Start;
    float Target;
    float Rate;
    int FramesPerUpdate;
    std::vector<float> Updates;
  };
  const std::vector<Case> cases = {
      {0, 2, 4, 1, {1, 2, 2, 2}},           // rises 1 per quarter second, stops on 2
      {0, 2.5f, 4, 1, {1, 2, 2.5f, 2.5f}},  // the step that would pass the target stops on it
      {5, -1, 8, 1, {3, 1, -1, -1}},        // falls the same way
      {2, 3, 300, 1, {3}},                  // 3, not 77: a big rate cannot overshoot
      {0, 10, 2, 4, {2, 4, 6}},             // not updated for a second: one step of a second
      {0, 10, 2, 0, {0, 0}},                // no time since the last update: no change
  };
  for (const Case& c : cases) {
    CRampGeneric ramp(w.World.GetTime());
    ramp.SetRampRate(c.Rate);
    ramp.SetTargetVal(c.Target);
    ramp.Start(c.Start);
    std::vector<float> got;
    for (size_t i = 0; i < c.Updates.size(); ++i) {
      w.Step(c.FramesPerUpdate);
      got.push_back(ramp.Update());
    }
    EXPECT_EQ(got, c.Updates) << c.Start << " -> " << c.Target << " at " << c.Rate;
    EXPECT_EQ(ramp.GetCurrentVal(), c.Updates.back());
  }
}

TEST_F(Ramps, GenericRampTreatsADifferenceOfUpToTenMicroAsReached) {
  FrameRate(4);
  struct Case {
    float Start;
    float Target;
  };
  for (const Case& c : std::vector<Case>{{1.0f, 1.000005f}, {0, 1e-5f}, {0, -1e-5f}}) {
    CRampGeneric ramp(w.World.GetTime());
    ramp.RampRate = 1000;
    ramp.TargetVal = c.Target;
    ramp.Start(c.Start);
    w.Step();
    EXPECT_EQ(ramp.Update(), c.Start) << c.Target;
  }
  CRampGeneric ramp(w.World.GetTime());
  ramp.RampRate = 1000;
  ramp.TargetVal = 1.00002f;
  ramp.Start(1.0f);
  w.Step();
  EXPECT_EQ(ramp.Update(), 1.00002f);
}

TEST_F(Ramps, ADisabledGenericRampHoldsItsValueAndItsTimerSoItCatchesUpInOneStep) {
  FrameRate(4);
  CRampGeneric ramp(w.World.GetTime());
  ramp.RampRate = 1;
  ramp.Start(0);
  ramp.SetEnabled(false);
  for (float target : {5.0f, -3.0f, 100.0f}) {
    ramp.TargetVal = target;
    w.Step();
    EXPECT_EQ(ramp.Update(), 0.0f);
  }
  EXPECT_FALSE(ramp.GetEnabled());
  ramp.SetEnabled(true);
  w.Step();
  EXPECT_EQ(ramp.Update(), 1.0f);  // the whole second since Start, in one step
}

TEST_F(Ramps, GenericRampStartSetCurrentAndResetHandleTheTimerAsDocumented) {
  FrameRate(4);
  CRampGeneric ramp(w.World.GetTime());
  ramp.RampRate = 1;
  ramp.TargetVal = 10;
  w.Step(4);
  ramp.SetCurrentVal(2);  // the timer still counts from construction
  EXPECT_EQ(ramp.Update(), 3.0f);
  w.Step(2);
  ramp.Start(0);  // restarts the timer
  w.Step();
  EXPECT_EQ(ramp.Update(), 0.25f);
  ramp.TargetVal = 4;
  w.Step(8);
  ramp.Reset();
  EXPECT_EQ(ramp.GetCurrentVal(), 0.0f);
  EXPECT_EQ(ramp.GetTargetVal(), 0.0f);
  ramp.TargetVal = 4;
  w.Step();
  EXPECT_EQ(ramp.Update(), 0.25f);  // from the reset, not from the earlier start
}

TEST_F(Ramps, AccelDecelRampRisesAtOneRateAndFallsAtTheOther) {
  FrameRate(8);
  CRampAccelDecel ramp(w.World.GetTime());
  ramp.SetRampRateAccel(5);
  ramp.SetRampRateDecel(20);
  ramp.Start(0);
  ramp.SetTargetVal(10);
  EXPECT_EQ(ramp.RampRate, 5.0f);
  int frames = 0;
  while (ramp.GetCurrentVal() < 10 && frames < 100) {
    w.Step();
    ++frames;
    ramp.Update();
  }
  EXPECT_EQ(frames, 16);  // 2 s
  EXPECT_EQ(ramp.GetCurrentVal(), 10.0f);

  ramp.SetTargetVal(0);
  EXPECT_EQ(ramp.RampRate, 20.0f);
  frames = 0;
  while (ramp.GetCurrentVal() > 0 && frames < 100) {
    w.Step();
    ++frames;
    ramp.Update();
  }
  EXPECT_EQ(frames, 4);  // 0.5 s
  EXPECT_EQ(ramp.GetCurrentVal(), 0.0f);

  // The rate follows the direction at each update, whoever set the target.
  ramp.TargetVal = 1;
  w.Step();
  EXPECT_EQ(ramp.Update(), 0.625f);
  EXPECT_EQ(ramp.RampRate, 5.0f);
  ramp.Reset();
  EXPECT_EQ(ramp.GetCurrentVal(), 0.0f);
  EXPECT_EQ(ramp.GetTargetVal(), 0.0f);
}

TEST_F(Ramps, TwoPhaseRampClimbsToTheCommandedValueThenFallsToTheTargetOneStepLate) {
  FrameRate(8);  // 1.25 per update at rate 10
  CRamp ramp(w.World.GetTime());
  EXPECT_EQ(ramp.Update(), 0.0f);  // not set: reports its target
  ramp.Set(5, 2, 10);
  std::vector<float> got;
  for (int i = 0; i < 11; ++i) {
    w.Step();
    got.push_back(ramp.Update());
  }
  // The test looks at the value before each step: 5 is held one update, and the fall passes
  // 2 by one step before it is put onto it.
  EXPECT_EQ(got, (std::vector<float>{1.25f, 2.5f, 3.75f, 5, 5, 3.75f, 2.5f, 1.25f, 2, 2, 2}));
  EXPECT_FALSE(ramp.En);
  EXPECT_EQ(ramp.Get(), 2.0f);
  EXPECT_EQ(ramp.GetCommandedCurrent(), 5.0f);

  // A commanded value below the present one heads down first.
  ramp.Set(0.5f, 3, 10);
  EXPECT_EQ(ramp.Sign, -1.0f);
  EXPECT_EQ(ramp.Update(), 0.75f);
  EXPECT_EQ(ramp.Update(), -0.5f);
  EXPECT_EQ(ramp.Update(), 0.5f);
  EXPECT_EQ(ramp.State, 1);
  EXPECT_EQ(ramp.Sign, 1.0f);
}

TEST_F(Ramps, ClassicRampStepsByTheTimeSinceItsLastUpdateNotSinceItsLastSet) {
  FrameRate(8);
  CRampClassic ramp(w.World.GetTime());
  EXPECT_EQ(ramp.LastUpdateTimeSec, -1.0f);
  ramp.Set(0, 1, 3);
  EXPECT_EQ(ramp.LastUpdateTimeSec, CTime::GetTime(w.World.GetTime()));
  std::vector<float> got;
  for (int i = 0; i < 5; ++i) {
    w.Step();
    got.push_back(ramp.Update());
  }
  EXPECT_EQ(got, (std::vector<float>{0.375f, 0.75f, 1.125f, 1, 1}));  // one step past, then onto it

  // A stopped ramp's updates return early and leave the update time; set again two seconds
  // later, its first step covers everything since the last real update (2.25 s).
  w.Step(16);
  ramp.Set(0, 10, 1);
  EXPECT_EQ(ramp.LastSetTime, CTime::GetTime(w.World.GetTime()));
  w.Step();
  EXPECT_EQ(ramp.Update(), 2.25f);

  CRampClassic falling(w.World.GetTime());
  falling.Set(1, -1, 4);
  w.Step();
  EXPECT_EQ(falling.Update(), 0.5f);
  EXPECT_EQ(falling.Sign, -1.0f);
}

}  // namespace
}  // namespace entourage
