// The ads of the real game against every behaviour of the ad network: a returning player wins
// Level02, the level-end interstitial comes (or does not), the bot takes the multiplied coins
// on the win screen and watches the rewarded video through, and the game moves on to the next
// level within the application's time limits with the right coin total.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "app/pref_keys.h"
#include "app/user_persistent_data.h"
#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "platform/engine/world.h"
#include "platform/sdk/haptics_device.h"
#include "platform/storage/prefs.h"
#include "services/ads/ads_manager.h"
#include "services/ads/local_ads_provider.h"
#include "support/test_world.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

// Each test writes saved progress that puts the player at Level02, builds a world whose ad network
// reads a given JSON file, and steps it under a bot until another scene follows the result. Play
// returns what it saw as one SOutcome, and the tests compare the coin balance before and after
// with what that ad behaviour should pay. World and Bot belong to the fixture, so the game's
// singletons can still be inspected after Play returns, until TearDown.
constexpr int kLevel02Position = 2;
// The level itself, the 2.101 s wait, an interstitial's countdown, a rewarded video, the
// coin delivery and every time-out of the application, with room to spare.
constexpr int kFrameBudget = 15000;

struct SAdsCase {
  const char* Name;
  const char* Config;  // the ad network's file
  bool Pays;           // the multiplied coins are paid
  // Independent of Pays: a network that never answers still puts a card on the screen but pays
  // nothing.
  bool ShowsCards;     // a full-screen ad appears at all
};

struct SOutcome {
  bool Won = false;
  bool MovedOn = false;
  // Doubles as the loop's state in Play: below zero means the result has not been reached yet.
  int Collected = -1;
  int BalanceAtResult = -1;
  int BalanceAfter = -1;
  bool SawCard = false;
};

class AdsFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("entourage-ads-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "data");
  }
  void TearDown() override {
    // World is null when SetUp ran without a Play after it, as happens after the last case of the
    // table test. The world holds a raw pointer to the bot, so it is detached before either is
    // destroyed.
    if (World) World->GetInput().SetSource(nullptr);
    World.reset();
    Bot.reset();
    engine::Prefs::Global().Close();
    fs::remove_all(Dir);
  }

  std::string WriteConfig(const std::string& json) {
    const fs::path path = Dir / "ads.json";
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is handed on.
    std::ofstream(path) << json;
    return path.string();
  }

  SOutcome Play(const std::string& config, bool ads_off = false) {
    {
      // Written through a separate Prefs object and closed before SetUpWorld receives the same
      // folder, so the game starts from these values.
      engine::Prefs progress((Dir / "data").string());
      progress.SetInt(pref_keys::kCurrentSceneInd, kLevel02Position);
      progress.SetInt(pref_keys::kLastSceneInd, kLevel02Position);
      progress.SetInt(pref_keys::kLastFoundSceneInd, kLevel02Position);
      progress.SetInt(pref_keys::kTotalUniqueLevelPlayed, kLevel02Position - 1);
      if (ads_off) progress.SetInt(pref_keys::kAdsOff, 1);
      progress.Close();
    }
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, (Dir / "data").string(), 1, false, config});
    SBotPolicy policy;
    policy.MultiplyCoins = true;
    Bot = std::make_unique<CAutoplayBot>(*World, policy);
    World->GetInput().SetSource(Bot.get());
    SOutcome out;
    if (!World->LoadSceneNow("Startup")) return out;
    engine::ObjectId game_id = 0;
    for (int frame = 0; frame < kFrameBudget; ++frame) {
      World->Step();
      const CLocalAdsProvider* ads = World->FindObjectOfType<CLocalAdsProvider>();
      // Sampled before the scene checks below, so a card counts whichever scene is active.
      if (ads && ads->IsFullScreenAdShown()) out.SawCard = true;
      const CGameManagerBase* game = CGameManagerBase::Instance.Get();
      const CAppBase* app = CAppBase::Instance.Get();
      if (!game || !app) continue;
      // Another scene means start-up while no result is recorded, and the next level once one is.
      if (World->GetActiveSceneName() != "Level02") {
        if (out.Collected >= 0) {
          out.MovedOn = true;
          break;
        }
        continue;
      }
      if (game_id == 0) game_id = game->GetId();
      // Taken once, on the first waiting frame after the end, so the balance is the one before any
      // multiplied coins arrive.
      if (out.Collected < 0 && game->GetIsGameEnded() && app->GetAppState() == EAppState::Wait) {
        out.Won = game->GetIsLevelWin();
        out.Collected = game->GetCoinCollected();
        out.BalanceAtResult = game->GetUserPersistentData()->GetTotalCoins();
      }
      // Overwritten on each later frame of Level02, which leaves the last balance seen before the
      // scene changed.
      if (out.Collected >= 0)
        if (const CUserPersistentData* user = game->GetUserPersistentData())
          out.BalanceAfter = user->GetTotalCoins();
    }
    return out;
  }

  fs::path Dir;
  std::unique_ptr<engine::World> World;
  std::unique_ptr<CAutoplayBot> Bot;
};

TEST_F(AdsFlowTest, EveryBehaviourOfTheNetworkEndsOnTheNextLevelWithTheRightCoins) {
  const SAdsCase cases[] = {
      {"always fills", "{}", true, true},
      {"never fills", R"({"FillRate": 0})", false, false},
      {"fails to load", R"({"Faults": ["FailsToLoad"]})", false, false},
      {"fails to show", R"({"Faults": ["FailsToShow"]})", false, false},
      {"never answers", R"({"Faults": ["NeverAnswers"]})", false, true},
      {"answers twice", R"({"Faults": ["AnswersTwice"]})", true, true},
      {"out of order", R"({"Faults": ["OutOfOrder"]})", true, true},
      {"never closes", R"({"Faults": ["NeverCloses"]})", true, true},
      {"slow to load", R"({"LoadLatencySec": 600})", false, false},
  };
  for (const SAdsCase& c : cases) {
    SCOPED_TRACE(c.Name);
    test::LogCapture log;
    const SOutcome out = Play(WriteConfig(c.Config));
    EXPECT_TRUE(out.Won);
    EXPECT_TRUE(out.MovedOn) << "stuck after the result";
    EXPECT_EQ(out.SawCard, c.ShowsCards);
    // With no coins, a paid and an unpaid case would give the same balance and the check below
    // would prove nothing.
    ASSERT_GT(out.Collected, 0) << "Level02 has coins to multiply";
    const int multiplier = c.Pays ? 3 : 1;
    // The balance at the result already holds the coins once, so only the extra shares are added:
    // 40 collected coins add 80 when paid and 0 when not.
    EXPECT_EQ(out.BalanceAfter, out.BalanceAtResult + out.Collected * (multiplier - 1));
    // The fixture is rebuilt by hand so that each case starts with an empty data folder and a new
    // world.
    TearDown();
    SetUp();
  }
}

TEST_F(AdsFlowTest, AdsSwitchedOffShowNothingAndRequestNothing) {
  // The device is global and may still hold pulses from an earlier test in this process.
  engine::HapticsDevice::Global().Clear();
  const SOutcome out = Play("", /*ads_off=*/true);
  // The level was felt: the dissolve after the character was made, and each follower.
  int light = 0;
  int soft = 0;
  for (const engine::HapticPulse& pulse : engine::HapticsDevice::Global().GetPulses()) {
    light += pulse.Pattern == engine::EHapticPattern::LightImpact;
    soft += pulse.Pattern == engine::EHapticPattern::SoftImpact;
  }
  EXPECT_EQ(light, 2);
  EXPECT_GT(soft, 5);
  EXPECT_TRUE(out.Won);
  EXPECT_TRUE(out.MovedOn);
  EXPECT_FALSE(out.SawCard);
  EXPECT_EQ(out.BalanceAfter, out.BalanceAtResult);
  ASSERT_NE(CAdsManager::Instance.Get(), nullptr);
  EXPECT_FALSE(CAdsManager::Instance->AdsEnabled);
  EXPECT_EQ(CAdsManager::Instance->LastPlacementIdIntersitial, EPlacementId::Invalid);
  EXPECT_EQ(CAdsManager::Instance->LastPlacementIdInRewarded, EPlacementId::Invalid);
}

TEST_F(AdsFlowTest, ADamagedConfigurationIsOneLineAndTheDefaultThatFills) {
  // Must exist before Play, since the configuration is read during it.
  test::LogCapture log;
  const SOutcome out = Play(WriteConfig(R"({"FillRate": "lots"})"));
  int lines = 0;
  for (const std::string& line : log.Lines)
    if (line.find("ads configuration") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("FillRate"));
  EXPECT_TRUE(out.SawCard);
  EXPECT_TRUE(out.MovedOn);
  EXPECT_EQ(out.BalanceAfter, out.BalanceAtResult + out.Collected * 2);
}

}  // namespace
}  // namespace entourage
