/*
 * Checks how a percent is looked up in a table of integers. Neighbouring values form equal spans,
 * the percent selects a span, and the policy takes its lower end, its upper end or a random value
 * between. The fixture diverts error lines into a list, so a test can judge both the answer and
 * whether the lookup was reported. Its random generator has a fixed seed, which makes the drawn
 * values repeat from run to run.
 */
#include "foundation/c_procedural_param.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace entourage {
namespace {

using P = EParamSelectionPolicy;

// Collects the error lines GetInt writes, keeping them off stderr.
class CProceduralParamTest : public testing::Test {
 protected:
  void SetUp() override {
    // The log switch is shared by the whole process, so its state is saved here and put back in
    // TearDown.
    WasEnabled = engine::Log::IsEnabled();
    engine::Log::SetEnabled(true);
    engine::Log::SetSink(
        [this](engine::LogLevel level, std::string_view text) {
          if (level == engine::LogLevel::Error) Errors.emplace_back(text);
        },
        /*quiet=*/true);
  }
  void TearDown() override {
    // The sink captured this fixture, so it has to be removed before the fixture is destroyed; a
    // later log line would otherwise write into a dead list.
    engine::Log::SetSink({});
    engine::Log::SetEnabled(WasEnabled);
  }

  std::vector<std::string> Errors;
  engine::Random Random{7};

 private:
  bool WasEnabled = true;
};

TEST_F(CProceduralParamTest, PoliciesPickTheEndsOfTheSpanThePercentFallsIn) {
  const std::vector<int> table = {1, 5, 9};
  struct Case {
    float percent;
    P policy;
    int result;
  };
  // Three values make two spans of 50 percent. 60 gives 60 × 2 / 100 = 1.2, so span 1, from 5 to
  // 9. For -10 the position is -0.2, which truncates to 0. At 100 the position is the last value
  // itself, which the lower-end policy can return without an error.
  for (const Case& c : std::vector<Case>{{60, P::MinSpanVal, 5},
                                         {60, P::MaxSpanVal, 9},
                                         {0, P::MinSpanVal, 1},
                                         {0, P::MaxSpanVal, 5},
                                         {49.9f, P::MinSpanVal, 1},
                                         {50, P::MinSpanVal, 5},
                                         {99.9f, P::MaxSpanVal, 9},
                                         {100, P::MinSpanVal, 9},
                                         {-10, P::MinSpanVal, 1}}) {
    EXPECT_EQ(CProceduralParam::GetInt(c.percent, table, c.policy, Random), c.result)
        << c.percent << "% policy " << static_cast<int>(c.policy);
  }
  EXPECT_TRUE(Errors.empty()) << "a small negative percent truncates to the first span";
}

TEST_F(CProceduralParamTest, RandomInSpanDrawsFromLowerUpToButExcludingUpper) {
  struct Case {
    std::vector<int> table;
    float percent;
    std::set<int> expected;
  };
  // A falling table is drawn from in the same way: the span 9..5 gives 5 to 8, never 9. Equal ends
  // leave no values to draw from, and the shared value is returned.
  for (const Case& c : std::vector<Case>{
           {{1, 5, 9}, 60, {5, 6, 7, 8}}, {{9, 5, 1}, 10, {5, 6, 7, 8}}, {{3, 3}, 20, {3}}}) {
    std::set<int> seen;
    // With four equally likely values, 200 draws leave practically no chance of missing one.
    for (int i = 0; i < 200; ++i)
      seen.insert(CProceduralParam::GetInt(c.percent, c.table, P::RandomInSpan, Random));
    EXPECT_EQ(seen, c.expected);
  }
}

TEST_F(CProceduralParamTest, TablesAndPercentsOutsideTheSpansAreLoggedAndAnsweredSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<int> table;
    float percent;
    P policy;
    int result;
  };
  // Each row must answer and log exactly one error. At 100 the upper-end policy has no value
  // beyond the last, so 9 is returned and logged. -60 gives -1.2, which truncates to -1 and falls
  // back to the first span, as NaN does. 1e30 is too large for an int and ends at the last value.
  for (const Case& c : std::vector<Case>{
           {{}, 50, P::MinSpanVal, 0},
           {{}, 50, P::RandomInSpan, 0},
           {{4}, 50, P::MinSpanVal, 4},
           {{4}, 50, P::MaxSpanVal, 4},
           {{4}, 50, P::RandomInSpan, 4},
           {{1, 5, 9}, 100, P::MaxSpanVal, 9},
           {{1, 5, 9}, 150, P::MinSpanVal, 9},
           {{1, 5, 9}, 1e30f, P::MaxSpanVal, 9},
           {{1, 5, 9}, -60, P::MinSpanVal, 1},
           {{1, 5, 9}, -60, P::MaxSpanVal, 5},
           {{1, 5, 9}, nan, P::MinSpanVal, 1},
       }) {
    Errors.clear();
    EXPECT_EQ(CProceduralParam::GetInt(c.percent, c.table, c.policy, Random), c.result)
        << c.percent << "% over " << c.table.size() << " values";
    EXPECT_EQ(Errors.size(), 1u) << c.percent << "% over " << c.table.size() << " values";
  }
}

TEST_F(CProceduralParamTest, RandomInSpanAtFullPercentDrawsFromTheLastSpan) {
  const std::vector<int> table = {0, 10, 20};
  for (int i = 0; i < 50; ++i) {
    // Full percent has no span of its own, so the draw comes from 10 up to but excluding 20 and
    // never yields the last value.
    const int v = CProceduralParam::GetInt(100, table, P::RandomInSpan, Random);
    EXPECT_GE(v, 10);
    EXPECT_LT(v, 20);
  }
}

TEST_F(CProceduralParamTest, AnUnknownPolicyIsNotImplemented) {
  const std::vector<int> table = {1, 5, 9};
  EXPECT_THROW(CProceduralParam::GetInt(60, table, static_cast<P>(3), Random), std::logic_error);
  // An unknown policy throws even for an empty table, which for a known policy would answer 0.
  EXPECT_THROW(CProceduralParam::GetInt(60, std::vector<int>{}, static_cast<P>(-1), Random),
               std::logic_error);
}

TEST_F(CProceduralParamTest, TextSpansReadZero) {
  const std::vector<int> table = {1, 5, 9};
  // The text overload takes no generator and answers 0 although the table holds values.
  EXPECT_EQ(CProceduralParam::GetInt("middle", table, P::MaxSpanVal), 0);
}

TEST(EParamSelectionPolicy, KeepsItsStoredValuesAndNames) {
  // The numbers, the size and the names are all pinned, so reordering or renaming the enumerators
  // fails here before it can change how stored settings are read.
  EXPECT_EQ(static_cast<int>(P::RandomInSpan), 0);
  EXPECT_EQ(static_cast<int>(P::MinSpanVal), 1);
  EXPECT_EQ(static_cast<int>(P::MaxSpanVal), 2);
  EXPECT_EQ(sizeof(P), 4u);
  EXPECT_EQ(engine::EnumName(P::MaxSpanVal), "MaxSpanVal");
  EXPECT_EQ(engine::EnumFromName<P>("RandomInSpan"), P::RandomInSpan);
}

}  // namespace
}  // namespace entourage
