/*
 * Drives the whole application flow, from loading screen and menu through play to the result, with
 * fakes for ads and analytics, and checks the app state together with the game, the HUD, the
 * reports and the stored values. Build sets up an application from the options, Step and
 * StepSeconds advance its frames, and StepUntil runs on to a given state. Time moves in 20 ms
 * ticks, and one tick can take the app through several states, so the expected state is often some
 * way past the one just left. The global prefs outlive a Build, so tests that build repeatedly
 * clear the keys they depend on. PublishAds stands in for the ad callbacks.
 */
#include "app/app_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/flow_fixture.h"
#include "app/tab_to_play_receiver.h"
#include "platform/engine/operations.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

using test::CFakeFlowAds;
using test::FlowLevel;
using test::FlowOptions;
using test::FlowTest;
using test::LogCapture;

class AppFlowTest : public FlowTest {};

TEST_F(AppFlowTest, OneFrameTickTakesInitThroughMainMenuToMainMenuEntered) {
  Build();
  EXPECT_EQ(S.App->GetAppState(), EAppState::Init);
  // One tick is enough to leave Init and arrive in MainMenuEntered, because the app goes on to the
  // next state within the same tick instead of waiting for another frame.
  Step();
  EXPECT_EQ(S.App->GetAppState(), EAppState::MainMenuEntered);
  EXPECT_EQ(S.Ui->GetVisiblePanel(), EHudPanel::MainMenu);
  // Late-load: nothing runs behind the menu.
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Wait);
  EXPECT_FALSE(S.LevelRoots[0]->IsActiveSelf());
}

TEST_F(AppFlowTest, LateLoadLevelGoesFromThePlayButtonToTheWinScreenWithItsReports) {
  LogCapture log;
  FlowOptions options;
  options.WithAnalytics = true;
  Build(options);
  Step();
  S.App->OnScreenTab();  // a first tap does not leave a late-load menu
  Step(5);
  ASSERT_EQ(S.App->GetAppState(), EAppState::MainMenuEntered);

  S.App->StartPlay();
  Step();
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinish);
  EXPECT_TRUE(S.LevelRoots[0]->IsActiveSelf());
  EXPECT_EQ(S.Ui->GetVisiblePanel(), EHudPanel::GamePlay);
  EXPECT_EQ(S.Ui->GetLevelText(), "LV. 1");
  Step();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);

  S.Game->SetCoinCollected(12);
  S.Game->SetProgressPercent(40);
  S.Game->SetEndGameState(EEndGameState::Win);
  Step();  // ended -> end analytics sent -> waiting 25 ms
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitGameEndAnalyticsToBeSend);
  EXPECT_FLOAT_EQ(S.Ui->GetProgressFillAmount(), 0.4f);
  // The 25 ms wait is checked only once per tick: at 20 ms it has not run out, so the state holds,
  // and the next check comes at 40 ms. The wait therefore really lasts two ticks.
  Step();  // 20 ms
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitGameEndAnalyticsToBeSend);
  Step();  // 40 ms: no ads manager, so straight to the result
  EXPECT_EQ(S.App->GetAppState(), EAppState::Wait);
  EXPECT_EQ(S.Ui->GetVisiblePanel(), EHudPanel::Success);
  EXPECT_EQ(S.Ui->GetGameResultText(), "Completed");
  EXPECT_EQ(S.Ui->GetWinCoinBaseText(), "12");
  // The button offers the whole multiplied sum, 12 x 3 = 36, not the 24 coins that would be added
  // to the 12 already collected.
  EXPECT_EQ(S.Ui->GetWinCoinMultipliedText(), "Win 3X\n36");
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ending);
  EXPECT_EQ(Stored("LevelFailCount"), 0);
  // The list is compared as a whole, so a report that is doubled, extra or out of order fails here
  // too.
  EXPECT_EQ(S.Analytics->Reports, (std::vector<std::string>{"LevelLoaded", "LevelStarted",
                                                            "LevelCompleted", "PlayTime win"}));
  EXPECT_NEAR(S.Analytics->LastPlayTime, 0.04f, 1e-4f);
}

// Received and Started are separate because a tap can count as the first one without starting
// play: the late-load case registers its tap and still stays in the menu until StartPlay.
struct TapCase {
  const char* Name;
  EAppLaunchMode Mode;
  EStartMode Start;
  bool Tab;  // a completed tap, else a first touch
  bool Received;
  bool Started;
};

TEST_F(AppFlowTest, TheFirstTapCountsOnlyForItsStartModeAndStartsOnlyInstantLoad) {
  const TapCase cases[] = {
      {"late-load tap", EAppLaunchMode::LateGameplayLoad, EStartMode::TabAndReleaseToStart, true,
       true, false},
      {"touch mode ignores a tap", EAppLaunchMode::InstantGameplayLoad,
       EStartMode::FirstTouchToStart, true, false, false},
      {"touch mode touch", EAppLaunchMode::InstantGameplayLoad, EStartMode::FirstTouchToStart,
       false, true, true},
      {"tap mode ignores a touch", EAppLaunchMode::InstantGameplayLoad,
       EStartMode::TabAndReleaseToStart, false, false, false},
      {"tap mode tap", EAppLaunchMode::InstantGameplayLoad, EStartMode::TabAndReleaseToStart, true,
       true, true},
  };
  LogCapture log;
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FlowOptions options;
    options.Mode = c.Mode;
    options.Configure = [&](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
      app.StartMode = c.Start;
    };
    // Each case needs its own application, since the first-tap flag stays set once a tap has been
    // accepted and would carry over into the next case.
    Build(options);
    Step();
    if (c.Mode == EAppLaunchMode::InstantGameplayLoad) {
      // The level is loaded and its game waits behind the menu.
      EXPECT_TRUE(S.LevelRoots[0]->IsActiveSelf());
      EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::WaitTabToStartInInstantMode);
      EXPECT_TRUE(S.Ui->IsShown(EHudElement::MainMenuPanel));
      EXPECT_TRUE(S.Ui->IsShown(EHudElement::GamePlayPanel));
    }
    if (c.Tab)
      S.App->OnScreenTab();
    else
      S.App->OnScreenTouch();
    Step();
    EXPECT_EQ(S.App->GetIsFirstTabReceived(), c.Received);
    EXPECT_EQ(S.App->GetAppState(),
              c.Started ? EAppState::WaitLevelFinish : EAppState::MainMenuEntered);
    if (c.Started) {
      EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);
    }
  }
}

TEST_F(AppFlowTest, TheMultiplyCoinsButtonWorksOncePerScene) {
  FlowOptions with_ads;
  with_ads.WithAds = true;
  Build(with_ads);
  PlayToResult(EEndGameState::Win);
  S.App->OnNextLevelWithWithMultipliedCoinClicked();
  S.App->OnNextLevelWithWithMultipliedCoinClicked();
  // The two checks complement each other: the count rules out a second identical request from the
  // second click, and the last entry rules out some other request made after it.
  EXPECT_EQ(std::count(S.Ads->Requests.begin(), S.Ads->Requests.end(), "Rewarded 40 0"), 1);
  EXPECT_EQ(S.Ads->Requests.back(), "Rewarded 40 0");
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitForRewardedAdShowUp);

  // Without an ads manager the button moves straight on, without extra coins.
  LogCapture
      log;  // the single level is used up and there is no scene manager to load the next scene
  Build();
  PlayToResult(EEndGameState::Win);
  S.Game->SetCoinCollected(9);
  // Read after the collected coins are set and before the click, so the final comparison shows
  // that neither click paid anything.
  const int coins = S.User->GetTotalCoins();
  S.App->OnNextLevelWithWithMultipliedCoinClicked();
  EXPECT_EQ(S.App->GetAppState(), EAppState::MainMenu);
  EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
  // Puts the app back in the result state by hand, so that the state alone would allow the click.
  // The button has been used in this scene, so the state stays Wait and the level index stays 1
  // instead of moving to 2.
  S.App->SetAppState(EAppState::Wait);
  S.App->OnNextLevelWithWithMultipliedCoinClicked();
  EXPECT_EQ(S.App->GetAppState(), EAppState::Wait);
  EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
  EXPECT_EQ(S.User->GetTotalCoins(), coins);
}

TEST_F(AppFlowTest, RewardedVideoPaysTheTruncatedMultiplierOnceAndMovesOnAfterThreeSeconds) {
  struct Case {
    float Multiplier;
    int Extra;
  };
  // The multiplier is cut to a whole number before it is applied, and only the part beyond the
  // coins already earned is extra. With 7 coins, 3.0 gives 7 x 3 - 7 = 14, and 2.9 becomes 2 and
  // gives 7 x 2 - 7 = 7. Cutting the product instead would give 20 - 7 = 13.
  for (const Case c : {Case{3.0f, 14}, Case{2.9f, 7}}) {
    SCOPED_TRACE(c.Multiplier);
    LogCapture log;
    FlowOptions options;
    options.WithAds = true;
    options.InitialCoins = 100;
    options.Configure = [&](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
      app.RewardedCoinMultiplier = c.Multiplier;
    };
    // The first case leaves a balance of 114 in the prefs. With the store emptied, the second case
    // is a first launch again and starts from the 100 initial coins.
    engine::Prefs::Global().DeleteAll();
    Build(options);
    PlayToResult(EEndGameState::Win);
    S.Game->SetCoinCollected(7);
    // Taken just before the click, so that popups shown earlier in the level do not count towards
    // the one the reward must add.
    const int popups = S.Ui->GetCollectPopupCount();

    S.App->OnNextLevelWithWithMultipliedCoinClicked();
    PublishAds(EAdType::RewardedVideo, EPlacementId::CoinMultiplierRewardedVideo,
               EAdsDeliveryStatus::Displayed);
    EXPECT_EQ(S.App->GetAppState(), EAppState::WaitRewardedVideoClose);
    // The delivery only moves the state on; the coins are paid by the tick that follows, which is
    // why the balance is checked after Step.
    PublishAds(EAdType::RewardedVideo, EPlacementId::CoinMultiplierRewardedVideo,
               EAdsDeliveryStatus::SuccessfullyDelivered);
    Step();
    EXPECT_EQ(S.App->GetAppState(), EAppState::RewardedAdDeliverRewardedCoins);
    EXPECT_EQ(S.User->GetTotalCoins(), 100 + c.Extra);
    EXPECT_EQ(Stored("TotalCoins"), 100 + c.Extra);
    EXPECT_EQ(S.Game->GetCoinCollected(), 7 + c.Extra);
    // The popup shows the reward; the coins are in the balance already, so it must not pay again.
    ASSERT_EQ(S.Ui->GetCollectPopupCount(), popups + 1);
    EXPECT_EQ(S.Ui->GetLastCollectPopup().Reward, c.Extra);
    EXPECT_FALSE(S.Ui->GetLastCollectPopup().CreditOnLanding);
    EXPECT_TRUE(S.Ui->GetLastCollectPopup().PlayRewardSound);

    // The two waits bracket the three-second delay: 2.9 s is still short of it, and 3.1 s is past
    // it. The balance is compared again afterwards because the reward state is ticked many times
    // in between and must pay only on entry.
    StepSeconds(2.9);
    EXPECT_EQ(S.App->GetAppState(), EAppState::RewardedAdDeliverRewardedCoins);
    StepSeconds(0.2);
    EXPECT_EQ(S.App->GetAppState(), EAppState::MainMenuEntered);
    EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
    EXPECT_EQ(S.User->GetTotalCoins(), 100 + c.Extra);
  }
}

TEST_F(AppFlowTest, SuccessiveFailsAreCountedAndAWinANextLevelOrADataResetClearsThem) {
  // Each Apply starts from a count of 3 and must bring both the stored and the live counter to 0
  // by its own route. The click and the publication act at once, while the win has to be played
  // through first.
  struct Resetter {
    const char* Name;
    std::function<void()> Apply;
  };
  const Resetter resetters[] = {
      {"won level",
       [this] {
         RestartIntoPlay();
         S.Game->SetEndGameState(EEndGameState::Win);
         // A failed ASSERT inside a lambda returns from the lambda only, so the counter checks
         // after Apply still run and report as well.
         ASSERT_TRUE(StepUntil(EAppState::Wait));
       }},
      {"next-level click", [this] { S.App->OnNextLevelClicked(); }},
      {"data reset publication",
       [] {
         CSOA::Publish(CGameSubjects::ResetAllNonvolatileData, std::make_shared<CObserverArgs>());
       }},
  };
  for (const Resetter& r : resetters) {
    SCOPED_TRACE(r.Name);
    LogCapture log;
    // The fail counter is kept in the prefs and survives a rebuild, so it is removed before the
    // application is built. Otherwise a case could start from what the previous one left behind.
    engine::Prefs::Global().DeleteKey("LevelFailCount");
    Build();
    PlayToResult(EEndGameState::Fail);
    EXPECT_EQ(Stored("LevelFailCount"), 1);
    EXPECT_EQ(S.Ui->GetVisiblePanel(), EHudPanel::Fail);
    EXPECT_EQ(S.Ui->GetGameResultText(), "Failed");
    // PlayToResult has already produced the first fail, so this loop adds the second and third. No
    // win or next-level click comes between them, since either would reset the count.
    for (int fail = 2; fail <= 3; ++fail) {
      RestartIntoPlay();
      S.Game->SetEndGameState(EEndGameState::Fail);
      ASSERT_TRUE(StepUntil(EAppState::Wait));
    }
    EXPECT_EQ(Stored("LevelFailCount"), 3);
    EXPECT_EQ(S.App->GetSuccessiveLevelFailCount(), 3);
    r.Apply();
    EXPECT_EQ(Stored("LevelFailCount"), 0);
    EXPECT_EQ(S.App->GetSuccessiveLevelFailCount(), 0);
  }
}

TEST_F(AppFlowTest, SkipButtonShowsFromTheSecondSuccessiveFailWithoutASceneReload) {
  FlowOptions options;
  options.Configure = [](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
    app.SkipButtonDisplayPolicy = ESkipButtonDisplayPolicy::ShowAfterSuccessiveFail;
    app.SuccessiveFailCountLimitValueToShowSkipButtonDisplay = 2;
  };
  Build(options);
  PlayToResult(EEndGameState::Fail);
  // After one fail the count is 1, below the limit of 2. The hide flag, the HUD's own record and
  // the scene object are checked separately, because they have to agree both now and after the
  // second fail.
  EXPECT_TRUE(S.Ui->GetSkipButtonHideEnabled());
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::SkipButton));
  EXPECT_FALSE(S.Ui->SkipButton->IsActiveSelf());

  // The same HUD: a restart in late-load mode does not rebuild the scene.
  RestartIntoPlay();
  S.Game->SetEndGameState(EEndGameState::Fail);
  ASSERT_TRUE(StepUntil(EAppState::Wait));
  Step();
  EXPECT_FALSE(S.Ui->GetSkipButtonHideEnabled());
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::SkipButton));
  EXPECT_TRUE(S.Ui->SkipButton->IsActiveSelf());
}

TEST_F(AppFlowTest, WithoutAnAdsManagerTheLoadingScreenEndsInTheRunItWasShown) {
  FlowOptions options;
  options.Configure = [](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
    app.LoadingScreenEnabled = true;
  };
  Build(options);
  // With the loading screen enabled the application starts in LoadingMenuEnter, not in Init as in
  // the first test; Init comes only after the loading screen is done.
  EXPECT_EQ(S.App->GetAppState(), EAppState::LoadingMenuEnter);
  Step();  // enter, wait (no ads manager: hidden, back to Init), Init
  // The tick is used up by the three states before it, so it ends on MainMenu and the entry itself
  // is left to the next tick.
  EXPECT_EQ(S.App->GetAppState(), EAppState::MainMenu);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::LoadingMenu));
}

TEST_F(AppFlowTest, LoadingScreenProgressFollowsTheRealClockUntilAdsLoadOrTheWaitTimesOut) {
  FlowOptions options;
  options.WithAds = true;
  options.Configure = [](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
    app.LoadingScreenEnabled = true;
    app.MaxLoadingDurationSec = 5;
  };
  Build(options);
  // Set before the first tick, so the loading wait never sees the ads as loaded and has to go by
  // the clock.
  S.Ads->AdsLoaded = false;
  Step();
  EXPECT_EQ(S.App->GetAppState(), EAppState::LoadingMenuWait);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::LoadingMenu));
  // Runs to half of the 5 s limit, where progress is 50 %. The small margin keeps float rounding
  // from adding a tick: one more would make it 2.52 s, or 50.4 %, which is outside the 0.1
  // tolerance below.
  while (CTime::GetTimeFromStartup(Run->World.GetTime()) - S.App->GetLoadingMenuTimeRef() <
         2.5f - 1e-4f)
    Step();
  EXPECT_NEAR(S.Ui->GetLoadingProgressPercent(), 50.0f, 0.1f);
  S.Ads->AdsLoaded = true;
  Step();  // 100 %, complete, Init
  EXPECT_FLOAT_EQ(S.Ui->GetLoadingProgressPercent(), 100.0f);
  EXPECT_EQ(S.App->GetAppState(), EAppState::MainMenu);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::LoadingMenu));

  Build(options);
  S.Ads->AdsLoaded = false;
  Step();
  // Together with the tick before it this stays just under the 5 s limit, and the next 0.2 s goes
  // past it. The ads never load here, so only the time-out can end the wait.
  StepSeconds(4.9);
  EXPECT_EQ(S.App->GetAppState(), EAppState::LoadingMenuWait);
  StepSeconds(0.2);  // past 5 s: timeout, hidden, Init
  EXPECT_NE(S.App->GetAppState(), EAppState::LoadingMenuWait);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::LoadingMenu));
}

TEST_F(AppFlowTest, InterstitialStatusesSetTheClosedAndShowedFlagsOnlyForWhatTheyMean) {
  struct Case {
    EAdType Type;
    EAdsDeliveryStatus Status;
    bool Closed;
    bool Showed;
  };
  // Displayed is the one status that raises the showed flag. Hidden, Failed and
  // SuccessfullyDelivered all count as closed, so a failed ad also ends the wait for it. Banner
  // and rewarded statuses must leave both flags alone, even when they carry the interstitial's
  // placement, as they do here.
  const Case cases[] = {
      {EAdType::Intersitial, EAdsDeliveryStatus::Clicked, false, false},
      {EAdType::Intersitial, EAdsDeliveryStatus::Unknown, false, false},
      {EAdType::Intersitial, EAdsDeliveryStatus::Displayed, false, true},
      {EAdType::Intersitial, EAdsDeliveryStatus::Hidden, true, false},
      {EAdType::Intersitial, EAdsDeliveryStatus::Failed, true, false},
      {EAdType::Intersitial, EAdsDeliveryStatus::SuccessfullyDelivered, true, false},
      {EAdType::Banner, EAdsDeliveryStatus::Displayed, false, false},
      {EAdType::RewardedVideo, EAdsDeliveryStatus::Hidden, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::EnumName(c.Type)) + " " +
                 std::string(engine::EnumName(c.Status)));
    Build();  // a fresh application: both flags down
    Step();
    PublishAds(c.Type, EPlacementId::LevelEndIntersitial, c.Status);
    EXPECT_EQ(S.App->GetLevelFinishAdClosed(), c.Closed);
    EXPECT_EQ(S.App->GetLevelFinishAdShowed(), c.Showed);
  }
}

TEST_F(AppFlowTest, RewardedStatusesMoveTheStateOnlyForTheMultiplierPlacement) {
  struct Case {
    EAppState From;
    EPlacementId Placement;
    EAdsDeliveryStatus Status;
    EAppState To;
  };
  using enum EAppState;
  // Each row reads as start state, placement, status and resulting state. Rows whose two states
  // are equal are the ones that must be ignored: another placement, a status without meaning in
  // that state, or a reward arriving when none is awaited.
  const Case cases[] = {
      {WaitForRewardedAdShowUp, EPlacementId::ItemUpgradeRewardedVideo,
       EAdsDeliveryStatus::Displayed, WaitForRewardedAdShowUp},
      {WaitForRewardedAdShowUp, EPlacementId::ItemUpgradeRewardedVideo,
       EAdsDeliveryStatus::SuccessfullyDelivered, WaitForRewardedAdShowUp},
      {WaitForRewardedAdShowUp, EPlacementId::ItemUpgradeRewardedVideo, EAdsDeliveryStatus::Failed,
       WaitForRewardedAdShowUp},
      {WaitForRewardedAdShowUp, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::Displayed, WaitRewardedVideoClose},
      {WaitForRewardedAdShowUp, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::Failed, RewardedAdFailed},
      {WaitForRewardedAdShowUp, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::Clicked, WaitForRewardedAdShowUp},
      {WaitRewardedVideoClose, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::SuccessfullyDelivered, RewardedAdCompleteRewardReceived},
      {WaitRewardedVideoClose, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::Hidden, WaitRewardedVideoClose},
      // A video that shows up after the time-out, with the result screen still up, still pays.
      {RewardedAdShowUpTimeout, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::Displayed, WaitRewardedVideoClose},
      {RewardedAdShowUpTimeout, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::SuccessfullyDelivered, RewardedAdCompleteRewardReceived},
      {RewardedAdShowUpTimeout, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::Failed, RewardedAdShowUpTimeout},
      {Wait, EPlacementId::CoinMultiplierRewardedVideo, EAdsDeliveryStatus::SuccessfullyDelivered,
       Wait},
      {RewardedAdFailed, EPlacementId::CoinMultiplierRewardedVideo,
       EAdsDeliveryStatus::SuccessfullyDelivered, RewardedAdFailed},
  };
  Build();
  Step();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::EnumName(c.From)) + " " +
                 std::to_string(static_cast<int>(c.Placement)) + " " +
                 std::string(engine::EnumName(c.Status)));
    // The start state is forced for every row, so one application serves them all. No tick runs
    // between the publication and the check: the change has to come from the status handler
    // itself, not from the state's own update.
    S.App->SetAppState(c.From);
    PublishAds(EAdType::RewardedVideo, c.Placement, c.Status);
    EXPECT_EQ(S.App->GetAppState(), c.To);
  }
}

TEST_F(AppFlowTest, RewardedPlacementNamesAreTheEnumNamesOrTheDecimalNumber) {
  Build();
  // 40, 60 and 80 are enum values and give their names. Their neighbours 41 and 61 show that only
  // an exact match counts, and -3 that the sign is kept in the decimal form.
  const std::pair<int, const char*> cases[] = {{40, "CoinMultiplierRewardedVideo"},
                                               {60, "ItemUpgradeRewardedVideo"},
                                               {80, "SpecialSceneRewardedVideo"},
                                               {41, "41"},
                                               {61, "61"},
                                               {100, "100"},
                                               {-3, "-3"}};
  for (const auto& [placement, name] : cases)
    EXPECT_EQ(S.App->GetRewardVideoAnalyticsPlacementId(placement), name);
}

TEST_F(AppFlowTest, LevelEndInterstitialWaitsTheFullDelayAndThenForTheAdToClose) {
  FlowOptions options;
  options.WithAds = true;
  Build(options);
  Step();
  S.App->StartPlay();
  Step(2);
  S.Game->SetEndGameState(EEndGameState::Win);
  ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinishAd));
  StepSeconds(2.0);
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinishAd);
  // The banner's one-second timer, started on entering the menu, goes on running after play
  // begins, so by now its request is there. The interstitial's is not, because its delay has not
  // passed yet.
  EXPECT_EQ(S.Ads->Requests, (std::vector<std::string>{"Banner"}));
  StepSeconds(0.15);
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinishAdClose);
  EXPECT_EQ(S.Ads->Requests, (std::vector<std::string>{"Banner", "Intersitial 1"}));
  // Only this report lifts the time limit on the wait. Without it the app gives up after about two
  // seconds, as the last part of this test shows, so the five seconds below would end on the
  // result screen.
  PublishAds(EAdType::Intersitial, EPlacementId::LevelEndIntersitial,
             EAdsDeliveryStatus::Displayed);
  StepSeconds(5.0);  // on screen: no limit
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinishAdClose);
  PublishAds(EAdType::Intersitial, EPlacementId::LevelEndIntersitial, EAdsDeliveryStatus::Hidden);
  Step();
  EXPECT_EQ(S.App->GetAppState(), EAppState::Wait);
  EXPECT_EQ(S.Ui->GetVisiblePanel(), EHudPanel::Success);

  // Not ready: requested all the same, and the result follows at once.
  Build(options);
  // Has to be set before the level ends, as the app then goes straight on to the result instead of
  // waiting for the ad to close.
  S.Ads->IntersitialReady = false;
  Step();
  S.App->StartPlay();
  Step(2);
  S.Game->SetEndGameState(EEndGameState::Win);
  ASSERT_TRUE(StepUntil(EAppState::Wait));
  EXPECT_EQ(S.Ads->Requests.back(), "Intersitial 1");

  // Ready but never reporting: the result after the show-up limit.
  Build(options);
  Step();
  S.App->StartPlay();
  Step(2);
  S.Game->SetEndGameState(EEndGameState::Win);
  ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinishAdClose));
  // 1.9 s is still within the show-up limit and 2.1 s is beyond it. With no status ever published,
  // the limit is the only way out of this state.
  StepSeconds(1.9);
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinishAdClose);
  StepSeconds(0.2);
  EXPECT_EQ(S.App->GetAppState(), EAppState::Wait);
}

TEST_F(AppFlowTest, TheBannerIsRequestedOneSecondAfterEveryMainMenuEntry) {
  FlowOptions options;
  options.WithAds = true;
  Build(options);
  Step();
  // 0.95 s after the menu entry is too early and 1.05 s is late enough. The exact list in the last
  // check also shows that the request is made once, not on every tick after the second is over.
  StepSeconds(0.95);
  EXPECT_TRUE(S.Ads->Requests.empty());
  StepSeconds(0.1);
  EXPECT_EQ(S.Ads->Requests, (std::vector<std::string>{"Banner"}));
}

TEST_F(AppFlowTest, SkipRestartAndTheirButtonNamesWithAndWithoutAnAnalyticsHub) {
  LogCapture log;
  FlowOptions options;
  options.WithAnalytics = true;
  options.Levels = {FlowLevel{"Level 1"}, FlowLevel{"Level 2"}};
  Build(options);
  Step();
  S.App->StartPlay();
  Step(2);
  // The keys are held for exactly one tick and released before anything else runs, so the shortcut
  // cannot skip the second level as well.
  Run->Input.SetKey(engine::Key::LeftShift, true);
  Run->Input.SetKey(engine::Key::S, true);
  Step();  // Left Shift + S: skip during play
  Run->Input.SetKey(engine::Key::S, false);
  Run->Input.SetKey(engine::Key::LeftShift, false);
  EXPECT_EQ(S.Analytics->Count("Button skipongamelay"), 1);
  EXPECT_EQ(S.Analytics->Count("LevelSkipped"), 1);
  EXPECT_EQ(S.Levels->GetLevelInScene(), 1);
  // The skipped level is told about the skip and is also ended, once each, so its processor can
  // clean up in the same way as after a level that was played out.
  EXPECT_EQ(S.Processors[0]->Count("OnLevelSkipped"), 1);
  EXPECT_EQ(S.Processors[0]->Count("EndLevel"), 1);

  S.App->StartPlay();
  Step(2);
  S.Game->SetEndGameState(EEndGameState::Fail);
  ASSERT_TRUE(StepUntil(EAppState::Wait));
  S.App->OnRestartClicked();
  EXPECT_EQ(S.Analytics->Count("Button restartaftergamelay"), 1);
  EXPECT_EQ(S.App->GetAppState(), EAppState::RestartEnter);
  EXPECT_EQ(S.Ui->GetVisiblePanel(), EHudPanel::Restart);
  // The restart screen stays up for a moment before play resumes: it is still there after 0.45 s,
  // and the level must be running again within a few more ticks.
  StepSeconds(0.45);
  EXPECT_EQ(S.App->GetAppState(), EAppState::RestartEnter);
  ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish, 5));
  EXPECT_EQ(S.Game->GetEndGameState(), EEndGameState::YetUndetermined);

  // Without a hub the level start, the restart and the skip go on all the same.
  Build();
  Step();
  S.App->StartPlay();
  Step(2);
  S.App->PassLevel();
  // Checked before any tick: PassLevel ends the game and moves the app to the menu inside the
  // call, so a caller sees both changes at once.
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ended);
  EXPECT_EQ(S.App->GetAppState(), EAppState::MainMenu);
  Step();
  S.App->StartPlay();
  Step(2);
  S.App->OnRestartClicked();
  EXPECT_TRUE(StepUntil(EAppState::WaitLevelFinish));
}

TEST_F(AppFlowTest,
       InstantLoadNextLevelInsideTheSceneStartsItBehindTheMenuInsteadOfWaitingForever) {
  LogCapture log;
  FlowOptions options;
  options.Mode = EAppLaunchMode::InstantGameplayLoad;
  options.Levels = {FlowLevel{"Level 1"}, FlowLevel{"Level 2"}};
  Build(options);
  Step();
  S.App->OnScreenTab();
  Step(2);
  ASSERT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);
  S.Game->SetEndGameState(EEndGameState::Win);
  ASSERT_TRUE(StepUntil(EAppState::Wait));

  S.App->OnNextLevelClicked();
  // Both levels are in the loaded scene, so no scene load is coming that could end
  // WaitLevelSwitch; entering that state would leave the app there for good.
  EXPECT_NE(S.App->GetAppState(), EAppState::WaitLevelSwitch);
  Step(2);
  EXPECT_FALSE(S.LevelRoots[0]->IsActiveSelf());
  EXPECT_TRUE(S.LevelRoots[1]->IsActiveSelf());
  // The win of the first level must be cleared before the second one starts. Otherwise the app
  // would take the new level for finished and go straight to the result.
  EXPECT_EQ(S.Game->GetEndGameState(), EEndGameState::YetUndetermined);
  EXPECT_EQ(S.Processors[1]->Count("StartLevel"), 1);
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinish);
  EXPECT_FALSE(Run->World.HasPendingSceneLoad());
}

TEST_F(AppFlowTest, InstantLoadRestartWithoutReloadStartsAFreshGame) {
  LogCapture log;
  FlowOptions options;
  options.Mode = EAppLaunchMode::InstantGameplayLoad;
  Build(options);
  Step();
  S.App->OnScreenTab();
  Step(2);
  S.Game->SetEndGameState(EEndGameState::Fail);
  ASSERT_TRUE(StepUntil(EAppState::Wait));

  S.App->OnRestartClicked();
  ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish));
  // The extra ticks give a leftover Fail time to show itself, since it would end the level again
  // soon after the restart.
  Step(10);
  // The old outcome is gone: the new game runs instead of going straight back to the result.
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinish);
  EXPECT_EQ(S.Game->GetEndGameState(), EEndGameState::YetUndetermined);
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);
  // One start for the first run and one for the restart, both on the same processor because the
  // level did not change.
  EXPECT_EQ(S.Processors[0]->Count("StartLevel"), 2);
  EXPECT_FALSE(Run->World.HasPendingSceneLoad());
}

TEST_F(AppFlowTest, LateLoadLevelAskingForAReloadRestartsWithoutOneAndSaysSoOnce) {
  FlowOptions options;
  options.Levels = {FlowLevel{"Level 1", /*ReloadAtRestart=*/true}};
  Build(options);
  PlayToResult(EEndGameState::Fail);
  // Captured only from here on, so the count at the end covers just the two restarts. Two are
  // needed to show that the message comes once and not with each restart.
  LogCapture log;
  for (int restart = 0; restart < 2; ++restart) {
    RestartIntoPlay();
    EXPECT_FALSE(Run->World.HasPendingSceneLoad());
    EXPECT_EQ(S.Game->GetEndGameState(), EEndGameState::YetUndetermined);
    S.Game->SetEndGameState(EEndGameState::Fail);
    ASSERT_TRUE(StepUntil(EAppState::Wait));
  }
  EXPECT_EQ(log.Count("restarting without a reload"), 1);
}

TEST_F(AppFlowTest, SoundAndVibrationSwitchesFollowTheStoreOrTheFirstRunSettings) {
  // Counts its calls besides keeping the last value, because a call with false leaves the same
  // value as no call at all, and the cases tell these two apart.
  class FakeAudio final : public IGlobalAudioPause {
   public:
    void SetGlobalAudioPause(bool paused) override {
      Paused = paused;
      ++Calls;
    }
    bool IsGlobalAudioPaused() const override { return Paused; }
    bool Paused = false;
    int Calls = 0;
  };
  class CFakeVibration : public engine::Component, public IFlowVibration {
   public:
    bool Implementor = true;
    int Calls = 0;
    bool Off = false;
    bool HasVibrationImplementor() const override { return Implementor; }
    void SetVibrationOff(bool off) override {
      Off = off;
      ++Calls;
    }
  };
  // The world takes ownership of the fake while the test keeps this plain pointer to it. It is
  // registered once and shared by all cases, which is why its fields are reset at the start of
  // each.
  auto* audio = static_cast<FakeAudio*>(
      Run->World.AddService<IGlobalAudioPause>(std::make_unique<FakeAudio>()));

  struct Case {
    const char* Name;
    int StoredSound;      // -1: no key
    int StoredVibration;  // -1: no key
    bool InitialSound;
    bool InitialVibration;
    int Vibration;  // 0: none, 1: without implementor, 2: with one
    bool Paused;
    int AudioCalls;
    int SoundKey;
    int VibrationKey;
    bool VibrationOff;
    int VibrationCalls;
  };
  // A stored value wins over the initial settings, which the two stored rows set the other way
  // round for sound. SoundFx is 1 for on, while VibrationOff is 1 for off, so an initial vibration
  // of false is stored as 1. A first run with sound on makes no audio call, but a stored 1 makes
  // one that unpauses.
  const Case cases[] = {
      {"first run, sound on", -1, -1, true, true, 0, false, 0, 1, 0, false, 0},
      {"first run, sound off", -1, -1, false, false, 2, true, 1, 0, 1, true, 1},
      {"stored sound off", 0, 1, true, true, 2, true, 1, 0, 1, true, 1},
      {"stored sound on", 1, 0, false, false, 2, false, 1, 1, 0, false, 1},
      {"manager without implementor", 1, 1, true, true, 1, false, 1, 1, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    audio->Paused = false;
    audio->Calls = 0;
    FlowOptions options;
    options.Configure = [&](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
      app.InitialSoundFxOnStatus = c.InitialSound;
      app.InitialVibrationOnStatus = c.InitialVibration;
    };
    Build(options);
    CFakeVibration* vibration = nullptr;
    if (c.Vibration > 0) {
      vibration = Run->Make("Vibration")->AddComponent<CFakeVibration>();
      // A manager may exist and still have nothing to vibrate with. In that case the key is kept
      // but the manager must not be called, hence the last row's zero calls.
      vibration->Implementor = c.Vibration == 2;
    }
    // The user data's first launch has written its own keys by now: set the case's store.
    engine::Prefs& prefs = engine::Prefs::Global();
    prefs.DeleteKey("SoundFx");
    prefs.DeleteKey("VibrationOff");
    if (c.StoredSound >= 0) prefs.SetInt("SoundFx", c.StoredSound);
    if (c.StoredVibration >= 0) prefs.SetInt("VibrationOff", c.StoredVibration);
    // The app applies both switches in its first tick, so the stored keys and the vibration
    // component have to be in place between Build and this step.
    Step();
    EXPECT_EQ(audio->Paused, c.Paused);
    EXPECT_EQ(audio->Calls, c.AudioCalls);
    EXPECT_EQ(Stored("SoundFx"), c.SoundKey);
    EXPECT_EQ(Stored("VibrationOff"), c.VibrationKey);
    if (vibration) {
      EXPECT_EQ(vibration->Calls, c.VibrationCalls);
      EXPECT_EQ(vibration->Off, c.VibrationOff);
    }
  }
}

TEST_F(AppFlowTest, TheHeartbeatComesOnlyAfterEachFullInterval) {
  FlowOptions options;
  options.WithAnalytics = true;
  options.Configure = [](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
    app.LogSystemStatusEnabled = true;
    app.SystemStatusLogIntervalSec = 1;
  };
  Build(options);
  auto beats = [&] {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the string, so this
    // counts the reports that begin with the prefix and not those that merely contain it.
    for (const auto& r : S.Analytics->Reports) n += r.rfind("Status ", 0) == 0 ? 1 : 0;
    return n;
  };
  // With an interval of 1 s the checks fall at about 0.98, 1.02, 1.92 and 2.12 s, giving 0, 1, 1
  // and 2 beats. The first shows that there is no beat at start-up, the third that the interval
  // starts again after each one.
  StepSeconds(0.98);
  EXPECT_EQ(beats(), 0);
  StepSeconds(0.04);
  EXPECT_EQ(beats(), 1);
  EXPECT_EQ(S.Analytics->Reports.back(), "Status 3");  // MainMenuEntered
  StepSeconds(0.9);
  EXPECT_EQ(beats(), 1);
  StepSeconds(0.2);
  EXPECT_EQ(beats(), 2);
}

TEST_F(AppFlowTest, ProductCallbacksFollowEachLevelStartAndEnd) {
  Build();
  int started = 0;
  int finished = 0;
  S.App->OnGameStarted.Add([&] { ++started; });
  const int id = S.App->OnGameFinished.Add([&] { ++finished; });
  PlayToResult(EEndGameState::Win);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(CProductSpecificApp::CProductSpecificAppInstance.Get(), S.App);
  // Removal goes by the id that Add returned. The second level then raises only the started count,
  // to 2, while the finished count stays at 1.
  S.App->OnGameFinished.Remove(id);
  RestartIntoPlay();
  S.Game->SetEndGameState(EEndGameState::Win);
  ASSERT_TRUE(StepUntil(EAppState::Wait));
  EXPECT_EQ(started, 2);
  EXPECT_EQ(finished, 1);
}

TEST_F(AppFlowTest, ButtonBindingsReachTheirOperations) {
  LogCapture log;
  Build();
  Step();
  EXPECT_TRUE(engine::CallOperation(*S.App, "StartPlay"));
  // The operation only sets the state; loading and starting the level are left to the next tick,
  // which this test does not run.
  EXPECT_EQ(S.App->GetAppState(), EAppState::StartLevel);
  EXPECT_TRUE(engine::CallOperation(*S.App, "OnShowInventoryClicked"));
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::WeaponInventory));
  EXPECT_TRUE(engine::CallOperation(*S.App, "OnInventoryCloseClicked"));
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::WeaponInventory));
  // A level index that is not an integer, or none, is refused before anything runs.
  EXPECT_FALSE(engine::CallOperation(*S.App, "SetSpecialSceneLoadRequest", {std::string("x")}));
  // A fraction is refused rather than cut to 1, so a wrong binding cannot quietly load some other
  // level.
  EXPECT_FALSE(engine::CallOperation(*S.App, "SetSpecialSceneLoadRequest", {1.5}));
  EXPECT_FALSE(engine::CallOperation(*S.App, "SetSpecialSceneLoadRequest"));
  EXPECT_FALSE(engine::CallOperation(*S.App, "NoSuchOperation"));
}

TEST_F(AppFlowTest,
       RemoteConfigMayPublishOnceTheAppInitialisesAndPerformanceIsMeasuredFromMenuToLevelEnd) {
  class CFakeRemoteConfig : public engine::Component, public IRemoteConfigPublishing {
   public:
    std::vector<bool> Calls;
    void SetCanPublishRemoteConfigData(bool can_publish) override { Calls.push_back(can_publish); }
  };
  class CFakePerformance : public engine::Component, public IPerformanceMeasuring {
   public:
    std::vector<bool> Calls;
    void SetStartPerformanceMeasure(bool start) override { Calls.push_back(start); }
  };
  FlowOptions options;
  options.Configure = [](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
    app.EnablePerformanceAnalyzier = true;
  };
  Build(options);
  // Both fakes are added after Build but before the first tick, which is when the app begins to
  // use them. They keep every call in order, so a repeated or reversed one shows up.
  auto* remote = Run->Make("Remote")->AddComponent<CFakeRemoteConfig>();
  auto* performance = Run->Make("Performance")->AddComponent<CFakePerformance>();
  PlayToResult(EEndGameState::Win);
  EXPECT_EQ(remote->Calls, (std::vector<bool>{true}));
  ASSERT_FALSE(performance->Calls.empty());
  // Only the first and the last call are fixed: measuring starts with true and is off again once
  // the level has ended. Further calls in between are allowed.
  EXPECT_TRUE(performance->Calls.front());
  EXPECT_FALSE(performance->Calls.back());

  // With the option off, even a direct request to start measuring must not reach the component.
  // The calls recorded so far are cleared first, so that an empty list proves it.
  S.App->EnablePerformanceAnalyzier = false;
  performance->Calls.clear();
  S.App->StartPerformanceMeasure();
  EXPECT_TRUE(performance->Calls.empty());
}

TEST_F(AppFlowTest, TheTapToPlayReceiverForwardsEveryTapButOnlyTheFirstTouch) {
  LogCapture log;
  FlowOptions options;
  options.Mode = EAppLaunchMode::InstantGameplayLoad;
  options.Configure = [](CProductSpecificApp& app, CGameManagerBase&, CGameplayUIBase&) {
    app.StartMode = EStartMode::FirstTouchToStart;
  };
  Build(options);
  auto* receiver = Run->Make("TapToPlay")->AddComponent<CTabToPlayReceiver>();
  Step();
  // The receiver passes this click on, but in touch mode the app does not accept it as the first
  // tap. The press that follows is what starts the game.
  receiver->OnPointerClick({});
  EXPECT_FALSE(S.App->GetIsFirstTabReceived());
  receiver->OnPointerDown({});
  EXPECT_TRUE(S.App->GetIsFirstTabReceived());
  EXPECT_TRUE(receiver->TouchOnlyOnce);
  receiver->OnPointerDown({});
  receiver->OnPointerClick({});
  // Two presses give one touch message, since TouchOnlyOnce holds back the second, while both
  // clicks give a tap message, including the one the app did not act on.
  EXPECT_EQ(log.Count("Screen Touch "), 1);
  EXPECT_EQ(log.Count("Screen Tab "), 2);
  Step();
  EXPECT_EQ(S.App->GetAppState(), EAppState::WaitLevelFinish);
}

TEST_F(AppFlowTest, AStateOutsideTheTableIsLoggedAndLeftAlone) {
  LogCapture log;
  Build();
  Step();
  S.App->SetAppState(static_cast<EAppState>(27));
  S.Game->SetGameManagerState(static_cast<EGameManagerState>(8));
  Step();
  EXPECT_EQ(static_cast<int>(S.App->GetAppState()), 27);
  // The app handles up to three states in one tick, as in the loading screen test. An unknown
  // state does not change, so it is met on all three passes and logged each time, while the game
  // looks at its own state once.
  EXPECT_EQ(log.Count("AppState 27 is not a state"), 3);
  EXPECT_EQ(log.Count("GameManagerState 8 is not a state"), 1);
}

}  // namespace
}  // namespace entourage
