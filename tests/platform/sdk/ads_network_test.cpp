// The local ad network as an SDK: configuration, loading, the answers of each ad kind, and
// every fault it can be told to have.
#include "platform/sdk/ads_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/haptics_device.h"
#include "support/test_world.h"

namespace engine {
namespace {

// Flattens each callback into one string, such as "failed 204 Interstitial" or "reward 7", so a
// single vector comparison checks which answers came, how often and in what order. Placement names
// are dropped.
struct CRecorder : AdNetworkListener {
  std::vector<std::string> Heard;
  void OnAdDisplayed(EAdKind kind, const std::string&) override { Add("displayed", kind); }
  void OnAdClicked(EAdKind kind, const std::string&) override { Add("clicked", kind); }
  void OnAdHidden(EAdKind kind, const std::string&) override { Add("hidden", kind); }
  void OnAdFailedToDisplay(EAdKind kind, const std::string&, int error) override {
    Add("failed " + std::to_string(error), kind);
  }
  void OnAdReward(const std::string&, const std::string&, int amount) override {
    Heard.push_back("reward " + std::to_string(amount));
  }
  void Add(const std::string& what, EAdKind kind) {
    Heard.push_back(what + " " + std::string(EnumName(kind)));
  }
};

// Parses a config that must be valid. The check is an EXPECT because gtest's ASSERT macros only
// work in functions returning void; after a failure the caller still gets a config and runs on.
AdNetworkConfig Config(const std::string& json) {
  AdNetworkConfig config;
  entourage::test::LogCapture log;
  EXPECT_TRUE(ParseAdNetworkConfig(json, "test.json", config)) << json;
  return config;
}

// Advances in frames of 1/60 s for `seconds`.
void RunFor(LocalAdNetwork& network, float seconds) {
  // Whole frames only, so the time covered can run past the request by up to about a frame: 0.12 s
  // takes 8 frames, or 0.133 s. Tests therefore keep their times clear of the exact limit.
  for (float t = 0; t < seconds; t += 1.0f / 60) network.Advance(1.0f / 60);
}

TEST(AdNetworkConfigTest, BadFilesAreOneLineNamingFileAndFieldAndTheDefaults) {
  // The first two rows are not JSON objects, so only the file can be named. The others hold one
  // bad field each: a wrong type, a value out of range, a fraction where a whole number is needed,
  // or an unknown fault name.
  const struct {
    const char* Json;
    const char* Field;
  } cases[] = {
      {"not json", "test.json"},
      {"[1, 2]", "test.json"},
      {R"({"FillRate": "high"})", "FillRate"},
      {R"({"FillRate": 2})", "FillRate"},
      {R"({"LoadLatencySec": -1})", "LoadLatencySec"},
      {R"({"RewardAmount": 1.5})", "RewardAmount"},
      {R"({"Seed": -3})", "Seed"},
      {R"({"Faults": "NeverAnswers"})", "Faults"},
      {R"({"Faults": ["Sometimes"]})", "Faults"},
  };
  for (const auto& c : cases) {
    entourage::test::LogCapture log;
    AdNetworkConfig config;
    // A value other than the default, so that reading 1 afterwards proves the failed parse reset
    // the config instead of leaving it as it was.
    config.FillRate = 0.25f;
    EXPECT_FALSE(ParseAdNetworkConfig(c.Json, "test.json", config)) << c.Json;
    ASSERT_EQ(log.Lines.size(), 1u) << c.Json;
    EXPECT_NE(log.Lines[0].find("test.json"), std::string::npos) << log.Lines[0];
    EXPECT_NE(log.Lines[0].find(c.Field), std::string::npos) << log.Lines[0];
    EXPECT_EQ(config.FillRate, 1.0f) << "the default always fills";
    EXPECT_TRUE(config.Faults.empty());
  }
  const AdNetworkConfig good = Config(R"({"FillRate": 0.5, "Faults": ["AnswersTwice"]})");
  EXPECT_EQ(good.FillRate, 0.5f);
  EXPECT_TRUE(good.Has(EAdFault::AnswersTwice));
}

TEST(LocalAdNetworkTest, LoadsAfterItsLatencyAndAnswersOnALaterAdvance) {
  LocalAdNetwork network(Config(R"({"LoadLatencySec": 1})"));
  CRecorder heard;
  network.SetListener(&heard);
  // The two runs add up to about 1.1 s, which puts the 1 s latency between the two checks.
  RunFor(network, 0.9f);
  EXPECT_FALSE(network.IsReady(EAdKind::Interstitial));
  RunFor(network, 0.2f);
  EXPECT_TRUE(network.IsReady(EAdKind::Interstitial));
  EXPECT_TRUE(network.IsReady(EAdKind::Rewarded));
  EXPECT_TRUE(network.IsReady(EAdKind::Banner));
  network.Show(EAdKind::Interstitial, "levelendintersitial");
  EXPECT_TRUE(heard.Heard.empty()) << "no answer inside the call";
  // Advancing by zero delivers the waiting answers without moving the clock.
  network.Advance(0);
  EXPECT_EQ(heard.Heard, std::vector<std::string>{"displayed Interstitial"});
  EXPECT_FALSE(network.Close()) << "the countdown runs first";
  RunFor(network, 3.1f);
  EXPECT_TRUE(network.Close());
  network.Advance(0);
  EXPECT_EQ(heard.Heard.back(), "hidden Interstitial");
  // Showing used up the loaded ad, and no time has passed since for another to get through its 1 s
  // latency.
  EXPECT_FALSE(network.IsReady(EAdKind::Interstitial)) << "the next one loads";
}

TEST(LocalAdNetworkTest, ARewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  // Closing is allowed from 2 s and the reward is due at 5 s. So 2.5 s closes the video unpaid,
  // while 5.2 s pays 7, and the reward must be heard before the hiding.
  const std::string config = R"({"LoadLatencySec": 0, "RewardedDurationSec": 5,
                                 "RewardedSkippableAfterSec": 2, "RewardAmount": 7})";
  for (const float watched : {2.5f, 5.2f}) {
    LocalAdNetwork network(Config(config));
    CRecorder heard;
    network.SetListener(&heard);
    network.Advance(0.1f);
    network.Show(EAdKind::Rewarded, "coinmulitplierrv");
    RunFor(network, watched);
    EXPECT_TRUE(network.Close());
    network.Advance(0);
    const bool full = watched >= 5;
    const std::vector<std::string> expected =
        full ? std::vector<std::string>{"displayed Rewarded", "reward 7", "hidden Rewarded"}
             : std::vector<std::string>{"displayed Rewarded", "hidden Rewarded"};
    EXPECT_EQ(heard.Heard, expected) << "watched " << watched << " s";
  }
}

TEST(LocalAdNetworkTest, EachFaultChangesTheAnswersAsConfigured) {
  const struct {
    const char* Fault;
    std::vector<std::string> Expected;
  } cases[] = {
      {"[]", {"displayed Interstitial", "clicked Interstitial", "hidden Interstitial"}},
      {R"(["NeverAnswers"])", {}},
      {R"(["AnswersTwice"])",
       {"displayed Interstitial", "displayed Interstitial", "clicked Interstitial",
        "clicked Interstitial", "hidden Interstitial", "hidden Interstitial"}},
      {R"(["FailsToLoad"])", {"failed 204 Interstitial"}},
      {R"(["FailsToShow"])", {"failed -23 Interstitial"}},
      {R"(["OutOfOrder"])",
       {"clicked Interstitial", "hidden Interstitial", "displayed Interstitial"}},
      {R"(["NeverCloses"])", {"displayed Interstitial", "clicked Interstitial"}},
  };
  for (const auto& c : cases) {
    // The fault text is pasted in as raw JSON, giving for example {"LoadLatencySec": 0, "Faults":
    // ["NeverAnswers"]}; that is why each row carries its own brackets.
    LocalAdNetwork network(
        Config(std::string(R"({"LoadLatencySec": 0, "Faults": )") + c.Fault + "}"));
    CRecorder heard;
    network.SetListener(&heard);
    network.Advance(0.1f);
    network.Show(EAdKind::Interstitial, "levelendintersitial");
    // Lets the displayed answer out before the click, so that the order heard in the plain case is
    // the order of the calls.
    network.Advance(0.1f);
    network.Click();
    RunFor(network, 3.1f);
    // The result is left unchecked, since under some faults the ad cannot be closed; the list of
    // answers decides.
    network.Close();
    network.Advance(0);
    EXPECT_EQ(heard.Heard, c.Expected) << c.Fault;
  }
}

TEST(LocalAdNetworkTest, TheFillRateDecidesWithItsOwnSeededDice) {
  // Writes one digit per round, 1 for a filled request. A round of 0.12 s outlasts both the load
  // and the retry delay of 0.1 s. A filled ad is shown, watched and closed, because one left ready
  // would give 1 in each later round without another throw of the dice.
  auto filled = [](std::uint32_t seed) {
    LocalAdNetwork network(
        Config(R"({"FillRate": 0.5, "LoadLatencySec": 0.1, "RetryAfterNoFillSec": 0.1, "Seed": )" +
               std::to_string(seed) + "}"));
    std::string pattern;
    for (int i = 0; i < 12; ++i) {
      RunFor(network, 0.12f);
      const bool ready = network.IsReady(EAdKind::Rewarded);
      pattern += ready ? '1' : '0';
      if (ready) {
        network.Show(EAdKind::Rewarded, "x");
        RunFor(network, 5.1f);
        network.Close();
      }
    }
    return pattern;
  };
  EXPECT_EQ(filled(3), filled(3));
  const std::string some = filled(3);
  // Both digits must occur, or equal patterns for equal seeds would prove nothing about the dice.
  EXPECT_NE(some.find('1'), std::string::npos);
  EXPECT_NE(some.find('0'), std::string::npos);
  LocalAdNetwork never(Config(R"({"FillRate": 0, "LoadLatencySec": 0})"));
  RunFor(never, 10);
  EXPECT_FALSE(never.IsReady(EAdKind::Banner));
}

TEST(HapticsDeviceTest, RecordsEveryPulseWithItsTimeAndNudgesBriefly) {
  HapticsDevice device;
  device.Play(EHapticPattern::SoftImpact, 1.0);
  device.Play(EHapticPattern::LightImpact, 2.5);
  ASSERT_EQ(device.GetPulses().size(), 2u);
  EXPECT_EQ(device.GetPulses()[1].Pattern, EHapticPattern::LightImpact);
  EXPECT_EQ(device.GetPulses()[1].Time, 2.5);
  // The nudge is still felt 0.05 s after the pulse at 2.5 and is exactly zero half a second after
  // it.
  EXPECT_GT(device.GetNudge(2.55), 0);
  EXPECT_EQ(device.GetNudge(3.0), 0);
}

}  // namespace
}  // namespace engine
