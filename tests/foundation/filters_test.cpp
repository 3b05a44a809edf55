// The stream helpers: moving average, second-order response, PID, weighted keys, band clamp
// and edge detector.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec3.hpp>
#include <limits>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "foundation/c_clamp.h"
#include "foundation/c_edge_detector.h"
#include "foundation/c_moving_average_filter.h"
#include "foundation/c_pid_controller.h"
#include "foundation/c_probability_calculator.h"
#include "foundation/c_second_order_system.h"
#include "foundation/c_time.h"
#include "platform/engine/random.h"
#include "support/test_world.h"

namespace entourage {
namespace {

TEST(MovingAverageFilter, AveragesTheLastSamplesOfTheWindow) {
  CMovingAverageFilter filter;
  EXPECT_EQ(filter.Compute(), glm::vec3(0));  // nothing held yet
  filter.SetLength(2);
  filter.AddSample({0, 0, 0});
  EXPECT_EQ(filter.Compute(), glm::vec3(0));
  filter.AddSample({2, 0, 0});
  // Only the samples held are averaged: (0 + 2) / 2 = 1. The next sample pushes out the 0, giving
  // (2 + 4) / 2 = 3.
  EXPECT_EQ(filter.Compute(), glm::vec3(1, 0, 0));
  filter.AddSample({4, 0, 0});
  EXPECT_EQ(filter.Compute(), glm::vec3(3, 0, 0));

  filter.SetLength(3);  // a new window starts empty
  EXPECT_TRUE(filter.Samples.empty());
  for (glm::vec3 s :
       {glm::vec3(3, 6, -3), glm::vec3(0, 3, 0), glm::vec3(6, 0, 3), glm::vec3(9, 9, 9)})
    filter.AddSample(s);
  // Four samples went into a window of three, so (3, 6, -3) is gone. The sums of the rest are 15,
  // 12 and 12, which gives (5, 4, 4).
  EXPECT_EQ(filter.Samples.size(), 3u);
  EXPECT_EQ(filter.Samples.front(), glm::vec3(0, 3, 0));  // oldest first
  EXPECT_EQ(filter.Compute(), glm::vec3(5, 4, 4));
  filter.Reset();
  EXPECT_EQ(filter.Compute(), glm::vec3(0));
}

TEST(MovingAverageFilter, AWindowBelowOneIsLoggedAndPassesSamplesThrough) {
  test::LogCapture log;
  CMovingAverageFilter filter;
  // Length 0 is reported here and then behaves as a window of one: each sample replaces the one
  // before it, so Compute returns the latest.
  filter.SetLength(0);
  EXPECT_EQ(log.Count("CMovingAverageFilter"), 1);
  filter.AddSample({1, 2, 3});
  filter.AddSample({4, 5, 6});
  EXPECT_EQ(filter.Compute(), glm::vec3(4, 5, 6));
}

TEST(SecondOrderSystem, UnderDampedResponseStartsAtZeroOvershootsOnceAndSettlesOnTheInput) {
  const float wn = 2;
  const float zeta = 0.5f;
  CSecondOrderSystem system(wn, zeta);
  // Beta is sqrt(1 - zeta²) and Teta is acos(zeta). Since sin(Teta) equals Beta, the oscillating
  // term cancels the step exactly at time 0, which the next check relies on.
  EXPECT_FLOAT_EQ(system.Beta, std::sqrt(0.75f));
  EXPECT_FLOAT_EQ(system.Teta, std::acos(0.5f));
  EXPECT_NEAR(system.GetStepResponse(3, 0), 0, 1e-6);
  // The first peak comes at pi / (wn beta) and overshoots by e^(-zeta pi / beta).
  const float peak_t = std::numbers::pi_v<float> / (wn * system.Beta);
  const float overshoot = std::exp(-zeta * std::numbers::pi_v<float> / system.Beta);
  // With these constants the peak falls near t = 1.81 and the overshoot is about 0.163, so an
  // input of 3 peaks near 3.49. The two checks after it confirm a maximum by sampling 10 percent
  // to either side.
  EXPECT_NEAR(system.GetStepResponse(3, peak_t), 3 * (1 + overshoot), 1e-4);
  EXPECT_LT(system.GetStepResponse(3, peak_t * 0.9f), system.GetStepResponse(3, peak_t));
  EXPECT_LT(system.GetStepResponse(3, peak_t * 1.1f), system.GetStepResponse(3, peak_t));
  EXPECT_NEAR(system.GetStepResponse(3, 20), 3, 1e-4);
}

TEST(SecondOrderSystem, DampingOfOneOrMoreRisesWithoutOvershootAndNegativeIsLogged) {
  // The under-damped formula cannot serve here: sqrt(1 - zeta²) is zero at 1, where it would be a
  // divisor, and has no real value at 2.
  for (float zeta : {1.0f, 2.0f}) {
    CSecondOrderSystem system(3, zeta);
    EXPECT_NEAR(system.GetStepResponse(1, 0), 0, 1e-6) << zeta;
    float previous = 0;
    for (float t = 0.05f; t < 10; t += 0.05f) {
      const float v = system.GetStepResponse(1, t);
      // The small slack absorbs rounding once the curve is nearly flat; without it a settled
      // response could seem to fall.
      ASSERT_GE(v, previous - 1e-6f) << zeta << " at " << t;
      ASSERT_LE(v, 1.0f + 1e-6f) << zeta << " at " << t;
      previous = v;
    }
    EXPECT_NEAR(system.GetStepResponse(1, 1000), 1, 1e-5) << zeta;  // no overflow far out
  }
  test::LogCapture log;
  CSecondOrderSystem negative(2, -0.5f);
  EXPECT_EQ(log.Count("CSecondOrderSystem"), 1);
  // Negative damping is stored as 0. Such a system never settles, so the check asks only for a
  // number and not for a final value.
  EXPECT_EQ(negative.Damping, 0.0f);
  EXPECT_FALSE(std::isnan(negative.GetStepResponse(1, 3)));
}

TEST(PIDController, IntegralLagsOneErrorAndDerivativeStartsOnTheSecondComputation) {
  CPIDController pid;
  pid.SetParams(2, 0.5f, 0.25f);  // kp, ki, kd
  EXPECT_EQ(pid.Kp, 2.0f);
  EXPECT_EQ(pid.Ki, 0.5f);
  EXPECT_EQ(pid.Kd, 0.25f);
  struct Step {
    float Err;
    float Output;
  };
  // dt = 0.5: output = ki x (sum of earlier errors) + kp x err + kd x (err - previous) / 0.5
  const std::vector<Step> steps = {
      {4, 8},                          // the first: proportional only
      {2, 0.5f * 4 + 4 - 0.25f * 4},   // 5
      {2, 0.5f * 6 + 4 + 0},           // 7
      {-1, 0.5f * 8 - 2 - 0.25f * 6},  // 0.5
  };
  // Order matters, as each call depends on the errors before it. An error joins the sum only after
  // its own output is formed: the 4 first counts in the second step, as 0.5 × 4 + 2 × 2 - 0.25 × 4
  // = 5.
  for (const Step& s : steps) EXPECT_FLOAT_EQ(pid.Compute(s.Err, 0.5f), s.Output) << s.Err;
  EXPECT_EQ(pid.ErrInteg, 7.0f);  // a plain sum, not weighted by the step
  EXPECT_EQ(pid.UpdateCount, 4);

  // The flag takes effect inside the next Compute, which drops the old sum of 7 and clears the
  // flag itself. The output is then 2 × 3 = 6, and the new sum holds just that 3.
  pid.ImmediateReset = true;  // the next computation starts afresh, without derivative
  EXPECT_FLOAT_EQ(pid.Compute(3, 0.5f), 6);
  EXPECT_FALSE(pid.ImmediateReset);
  EXPECT_EQ(pid.ErrInteg, 3.0f);
  EXPECT_FLOAT_EQ(pid.Compute(3, 0.5f), 0.5f * 3 + 6);

  pid.Reset();
  EXPECT_EQ(pid.ErrInteg, 0.0f);
  EXPECT_EQ(pid.PrevErr, 0.0f);
  EXPECT_EQ(pid.UpdateCount, 0);
  // Reset clears the history but keeps the gains, so the first output is again Kp × error = 2.
  EXPECT_FLOAT_EQ(pid.Compute(1, 0.5f), 2);
}

TEST(PIDController, ANonPositiveStepLeavesTheDerivativeOutAndIsLoggedOnce) {
  test::LogCapture log;
  CPIDController pid;
  pid.SetParams(1, 0, 1);
  pid.Compute(1, 0.1f);
  // The error moves from 1 to 2, so dividing by a zero step would give infinity and by NaN would
  // give NaN. Leaving the derivative out keeps each output at Kp × 2, and the three bad steps
  // produce a single log line.
  for (float dt : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN()}) {
    const float out = pid.Compute(2, dt);
    EXPECT_EQ(out, 2.0f) << dt;
  }
  EXPECT_EQ(log.Count("CPIDController"), 1);
}

TEST(ProbabilityCalculator, KeysOwnSlicesInInsertionOrderAndABoundaryGoesToTheEarlierKey) {
  CProbabilityCalculator calc;
  calc.Init({{1, 30}, {2, 70}});
  const CNumberProbably& first = calc.ProbabilityPercentages[0].second;
  const CNumberProbably& second = calc.ProbabilityPercentages[1].second;
  EXPECT_EQ(first.PropSpaceStartPercent, 0.0f);
  EXPECT_EQ(first.PropSpaceEndPercent, 30.0f);
  EXPECT_EQ(second.PropSpaceStartPercent, 30.0f);
  EXPECT_EQ(second.PropSpaceEndPercent, 100.0f);
  struct Case {
    float Draw;
    int Key;
  };
  // 30 ends the first slice and starts the second, and the earlier key wins it. 100.5 lies past
  // every slice and gives -1.
  for (const Case& c :
       std::vector<Case>{{0, 1}, {29.9f, 1}, {30, 1}, {30.01f, 2}, {100, 2}, {100.5f, -1}})
    EXPECT_EQ(calc.GetKeyAt(c.Draw), c.Key) << c.Draw;

  // Insertion order, not key order, lays out the slices.
  CProbabilityCalculator reversed;
  reversed.Add(9, 50);
  // Init appends to what Add already put in, so key 9 owns 0..50 and key 3 owns 50..100.
  reversed.Init({{3, 50}});
  EXPECT_EQ(reversed.GetKeyAt(10), 9);
  EXPECT_EQ(reversed.GetKeyAt(60), 3);
}

TEST(ProbabilityCalculator, SeededDrawsFollowThePercentagesAndRepeatForTheSameSeed) {
  CProbabilityCalculator calc;
  calc.Init({{7, 20}, {3, 50}, {5, 20}});  // 10 % left over
  // Each call builds its own generator, so the same seed replays the same keys whatever was drawn
  // before.
  auto draw = [&](std::uint64_t seed) {
    engine::Random random(seed);
    std::vector<int> keys;
    for (int i = 0; i < 20000; ++i) keys.push_back(calc.GetRandomKey(random));
    return keys;
  };
  const std::vector<int> keys = draw(1234);
  EXPECT_EQ(keys, draw(1234));
  std::map<int, int> counts;
  for (int k : keys) ++counts[k];
  // For 20000 draws the standard deviation of a share is at most about 0.0035, so 0.015 allows
  // more than four of them.
  EXPECT_NEAR(counts[7] / 20000.0, 0.2, 0.015);
  EXPECT_NEAR(counts[3] / 20000.0, 0.5, 0.015);
  EXPECT_NEAR(counts[5] / 20000.0, 0.2, 0.015);
  EXPECT_NEAR(counts[-1] / 20000.0, 0.1, 0.015);  // the gap above 90 %
  // Indexing a map adds the key if it is absent, so the four keys read above exist in any case. A
  // size of 4 therefore shows that no other key was drawn.
  EXPECT_EQ(counts.size(), 4u);

  // Without an argument GetRandomKey draws from the global generator, so a separate one with the
  // same seed must give the same key.
  engine::Random::Global().Seed(99);
  const int from_global = calc.GetRandomKey();
  engine::Random again(99);
  EXPECT_EQ(from_global, calc.GetRandomKey(again));
}

TEST(ProbabilityCalculator, OverflowAndRepeatedKeysAreLoggedAndKeepTheFirstRecord) {
  test::LogCapture log;
  CProbabilityCalculator calc;
  calc.Add(1, 60);
  calc.Add(1, 10);
  EXPECT_EQ(log.Count("already added"), 1);
  // The refused second Add left key 1 ending at 60, so the new slices end at 60 + 50 = 110 and 110
  // + 5 = 115. Both are reported yet kept, which is why 105 still finds key 2 below.
  calc.Init({{2, 50}, {3, 5}});
  EXPECT_EQ(calc.ProbabilityPercentages.size(), 3u);
  EXPECT_EQ(log.Count("PropSpaceEndPercent Overflow Error"), 2);  // 110 and 115
  EXPECT_EQ(calc.ProbabilityPercentages[2].second.PropSpaceEndPercent, 115.0f);
  EXPECT_EQ(calc.GetKeyAt(105), 2);
}

class ClampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // StartUpTime is static and outlives a test, so it is reset to keep every clock starting from
    // the same point.
    CTime::StartUpTime = 0;
    // Four frames a second make one Step a quarter of a second, and the periods below are counted
    // in such steps.
    w.World.GetTime().SetTargetFrameRate(4);
  }
  test::TestWorld w;
};

TEST_F(ClampTest, ABandStaysInForceForItsPeriodBeforeTheValueIsLookedUpAgain) {
  CClamp clamp(w.World.GetTime());
  clamp.AddLevel(1, 0, 10, 1);
  clamp.AddLevel(2, 10, 20, 1);
  std::vector<int> levels;
  for (float v : {5.0f, 15.0f, 15.0f, 15.0f, 15.0f, 5.0f}) {  // a quarter second apart
    clamp.Update(v);
    levels.push_back(clamp.GetNormalizedValue());
    w.Step();
  }
  // The band of 5 holds for a full second (at least its period), then 15 moves it.
  EXPECT_EQ(levels, (std::vector<int>{1, 1, 1, 1, 2, 2}));
  // The last input is recorded even while a band is held: the final 5 arrived only a quarter
  // second after band 2 took over, so the level stays 2.
  EXPECT_EQ(clamp.GetastValue(), 5.0f);
  EXPECT_EQ(clamp.GetCurrClampEntry()->Level, 2);

  w.Step(4);
  clamp.Update(10);  // the lower bound belongs to the band
  EXPECT_EQ(clamp.GetNormalizedValue(), 2);
}

TEST_F(ClampTest, AValueInNoBandIsLoggedLeavesNoBandInForceAndKeepsTheLevel) {
  test::LogCapture log;
  CClamp clamp(w.World.GetTime());
  clamp.AddLevel(4, 0, 1, 5);
  clamp.AddLevel(6, 1, 2, 5);
  clamp.Update(0.5f);
  // Forty steps are ten seconds, past the band's period of 5. Otherwise the 7 would not be looked
  // up at all.
  w.Step(40);
  clamp.Update(7);
  EXPECT_EQ(log.Count("Clamp Entry Not Found"), 1);
  // The entry becomes null while the level keeps its last value of 4, so callers have to check the
  // pointer before reading a level through it.
  EXPECT_EQ(clamp.GetCurrClampEntry(), nullptr);
  EXPECT_EQ(clamp.GetNormalizedValue(), 4);
  clamp.Update(1.5f);  // nothing in force: the band is taken at once
  EXPECT_EQ(clamp.GetNormalizedValue(), 6);
}

TEST(EdgeDetector, ReportsEachTransitionOnceInItsDirection) {
  const std::vector<bool> input = {false, true, true, false, false, true, false};
  std::vector<bool> rising, falling;
  // Two detectors are needed because each check stores the value it was given. With one shared,
  // the first call would use up the edge before the second could see it.
  CEdgeDetector rise, fall;
  for (bool v : input) {
    rising.push_back(rise.CheckRisingEdge(v));
    falling.push_back(fall.CheckFallingEdge(v));
  }
  EXPECT_EQ(rising, (std::vector<bool>{false, true, false, false, false, true, false}));
  EXPECT_EQ(falling, (std::vector<bool>{false, false, false, true, false, false, true}));

  CEdgeDetector fresh;
  EXPECT_FALSE(fresh.CheckFallingEdge(true));  // starts from false: nothing fell
  EXPECT_TRUE(fresh.CheckFallingEdge(false));
  EXPECT_TRUE(fresh.Check(true));  // the same as CheckRisingEdge
  // Reset puts the stored value back to false, so the next true counts as a rise again; without
  // it, true after true would report nothing.
  fresh.Reset();
  EXPECT_FALSE(fresh.Value);
  EXPECT_TRUE(fresh.Check(true));
}

}  // namespace
}  // namespace entourage
