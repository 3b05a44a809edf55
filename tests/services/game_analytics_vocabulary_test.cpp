// What the game-analytics back-end sends for each analytics operation, compared with the
// game's fixed vocabulary character for character.
#include <functional>

#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "services/game_analytics_implementor.h"
#include "services/remote_config_manager_base.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

// Calls the game-analytics component directly, without a hub, and compares what it sent with
// literal records. The fixture creates the component and takes away its start-up records, so a
// test sees just the effect of its own calls. A table covers the operations: its rows run in turn
// on the same component, and TakeSent empties the list between them. The remaining tests cover the
// dimensions set by a remote-config publication and the helpers that build the ids.
class GameAnalyticsVocabulary : public TelemetryWorld {
 protected:
  GameAnalyticsVocabulary() {
    Backend = Test.Make("Analytics")->AddComponent<CGameAnalyticsImplementor>();
    TakeSent();  // the SDK's initialisation
  }
  CGameAnalyticsImplementor* Backend = nullptr;
};

// One row of the table. Call receives the component and makes the call under test; Expected lists
// the records in sending order, and an empty list demands that nothing is sent. Operation just
// labels a failure, so two rows can test one method, as the won and lost LogPlayTime rows do.
struct Case {
  const char* Operation;
  std::function<void(CGameAnalyticsImplementor&)> Call;
  std::vector<Sent> Expected;
};

TEST_F(GameAnalyticsVocabulary, EveryOperationSendsItsRecordsCharacterForCharacter) {
  // Captured by reference in the level rows, so it must outlive the table. The attempt count
  // appears in none of the expected records.
  const AnalyticsData data{{"attemptcount", 2}};
  // Argument order and id order differ, so read the rows with care. LevelRestarted(7, 30, 2) means
  // level 7, value 30 and real level 2. OnStageComplete(3, 1, 10, 4) means level 3, stage 1, value
  // 10 and real level 4, while its id places the real level before the stage. Started, failed and
  // completed levels go out as progression records; restarts and skips are design records.
  const std::vector<Case> cases = {
      {"LevelStarted",
       [&](auto& b) { b.LevelStarted(7, 0, 2, data); },
       {Progression("Start", "world01", "level7", "reallevel2", 0)}},
      {"LevelRestarted",
       [&](auto& b) { b.LevelRestarted(7, 30, 2, data); },
       {Design("levelrestarted:level_7:reallevel_2", 30)}},
      {"LevelSkipped",
       [&](auto& b) { b.LevelSkipped(7, 30, 2, data); },
       {Design("levelskipped:level_7:reallevel_2", 30)}},
      {"LevelFailed",
       [&](auto& b) { b.LevelFailed(7, 5, 2, data); },
       {Progression("Fail", "world01", "level7", "reallevel2", 5)}},
      {"LevelComplete",
       [&](auto& b) { b.LevelComplete(7, 120, 2, data); },
       {Progression("Complete", "world01", "level7", "reallevel2", 120)}},
      {"OnStageComplete",
       [](auto& b) { b.OnStageComplete(3, 1, 10, 4); },
       {Design("onstagecomplete:level_3:reallevel_4:stage_1", 10)}},
      {"OnStageStart",
       [](auto& b) { b.OnStageStart(3, 1, 10, 4); },
       {Design("onstagestart:level_3:reallevel_4:stage_1", 10)}},
      {"OnStageFailed",
       [](auto& b) { b.OnStageFailed(3, 1, 2, 10, 4); },
       {Design("stagefailed:level_3:reallevel_4:stage_1:successivefailcount_2", 10)}},
      {"UpdagradePurchased",
       [](auto& b) { b.UpdagradePurchased("speed", 2, 150); },
       {Design("updagradepurchased:upgradename_speed:upgradelevel_2", 150)}},
      {"ContentUnlocked",
       [](auto& b) { b.ContentUnlocked(std::string("hat"), 3); },
       {Design("contentunlocked:contentname_hat:unlocknumber_3")}},
      {"TutorialComplete",
       [](auto& b) { b.TutorialComplete("move", 1); },
       {Design("tutorialcomplete:tutorialid_move:tutorialstep_1")}},
      {"HighScoreAchived",
       [](auto& b) { b.HighScoreAchived(3, 99, 4); },
       {Design("highscoreachived:level_3:reallevel_4", 99)}},
      {"RoundStarted",
       [](auto& b) { b.RoundStarted(1, 2, 3); },
       {Design("roundstarted:round_1:wins_2:loses_3")}},
      {"RoundComplete",
       [](auto& b) { b.RoundComplete(1, 2, 3); },
       {Design("roundcomplete:round_1:wins_2:loses_3")}},
      {"LogGeneralEvent",
       [](auto& b) {
         // This operation is accepted but sends nothing from this component, which the empty list
         // below pins down.
         b.LogGeneralEvent("x", std::string("a"), 1, std::nullopt, 0, std::nullopt, 0);
       },
       {}},
      {"LogFailReason",
       [](auto& b) { b.LogFailReason(12, 4, 17.5f, -1, 3); },
       {Design("failreason:level_12:reallevel_3:stage_-1:failreason_4", 17.5f)}},
      {"RequestAdDisplay",
       [](auto& b) {
         // A request leaves an ad record alone, with no design record, so level, real level and
         // time are not sent. The ad record says Interstitial where the enumerator is spelled
         // Intersitial; design ids, as in the LogAdFailed row, keep the enumerator's spelling.
         b.RequestAdDisplay(12, 3, EAdType::Intersitial, "LevelEndIntersitial", 41.5f);
       },
       {Ad("Request", "Interstitial", "LevelEndIntersitial")}},
      {"LogAdDiplayed",
       [](auto& b) {
         // A shown ad makes two records, the ad record first and the design record second; the
         // order is part of the comparison. The time 41.5 travels just as the value of the design
         // record.
         b.LogAdDiplayed(12, 3, EAdType::RewardedVideo, "CoinMultiplierRewardedVideo", 41.5f);
       },
       {Ad("Show", "RewardedVideo", "CoinMultiplierRewardedVideo"),
        Design("adisplay:level_12:reallevel_3:adtype_RewardedVideo:adplacement_"
               "CoinMultiplierRewardedVideo",
               41.5f)}},
      {"LogAdClosed",
       [](auto& b) { b.LogAdClosed(12, 3, EAdType::Banner, "GenericBanner", 2); },
       {Design("adclosed:level_12:reallevel_3:adtype_Banner:adplacement_GenericBanner", 2)}},
      {"LogAdClicked",
       [](auto& b) { b.LogAdClicked(12, 3, EAdType::Banner, "GenericBanner", 2); },
       {Ad("Clicked", "Banner", "GenericBanner"),
        Design("adclicked:level_12:reallevel_3:adtype_Banner:adplacement_GenericBanner", 2)}},
      {"LogAdFailed",
       [](auto& b) { b.LogAdFailed(12, 3, EAdType::Intersitial, "LevelEndIntersitial", 2); },
       {Ad("FailedShow", "Interstitial", "LevelEndIntersitial"),
        Design("adfailed:level_12:reallevel_3:adtype_Intersitial:adplacement_LevelEndIntersitial",
               2)}},
      {"LogRewardFromRewardedAd",
       [](auto& b) { b.LogRewardFromRewardedAd(12, 3, -1, "RewardedVideo", 40, 9); },
       {Ad("RewardReceived", "RewardedVideo", "RewardedVideo"),
        Design("adrewardreceived:level_12:reallevel_3:adplacement_RewardedVideo:reward_40", 9)}},
      {"LogButtonClick",
       [](auto& b) { b.LogButtonClick(12, 3, -1, "skipongamelay", 41.5f); },
       {Design("buttonclick:level_12:reallevel_3:stage_-1:buttonname_skipongamelay", 41.5f)}},
      {"LogCheckPoint",
       [](auto& b) { b.LogCheckPoint(12, 3, 0, "gate", 5); },
       {Design("checkpoint:level_12:reallevel_3:stage_0:checkpoint_gate", 5)}},
      {"LogSystemStatus",
       [](auto& b) { b.LogSystemStatus(12, 3, 0, 4, 5); },
       {Design("systemstat:level_12:reallevel_3:stage_0:appstate_4", 5)}},
      {"LogException",
       [](auto& b) { b.LogException(12, 3, 0, "boom", 5); },
       {Design("exception:level_12:reallevel_3:stage_0:exceptionlog_boom", 5)}},
      {"LogPlayTime",
       [](auto& b) { b.LogPlayTime(12, true, 33.25f, 3); },
       {Design("levelplaytime:level_12:reallevel_3:iswin_True", 33.25f)}},
      {"LogPlayTime lost",
       [](auto& b) { b.LogPlayTime(12, false, 3, 3); },
       {Design("levelplaytime:level_12:reallevel_3:iswin_False", 3)}},
      {"LogUpgrade",
       [](auto& b) { b.LogUpgrade(12, 3, "magnet", 1.5f); },
       {Design("itemupgrade:level_12:reallevel_3:itemname_magnet", 1.5f)}},
      {"LogSpecialLevelPlay",
       [](auto& b) { b.LogSpecialLevelPlay(12, 3, "Special01"); },
       {Design("speciallevelplay:level_12:reallevel_3:levelname_Special01")}},
      {"LogScreenVisit",
       [](auto& b) { b.LogScreenVisit(12, 3, "settings", "main"); },
       {Design("screenvisit:level_12:reallevel_3:screenname_settings")}},
      {"LogItemPurchaseWithInGameCurrency",
       [](auto& b) { b.LogItemPurchaseWithInGameCurrency(12, 3, "hat", 250); },
       {Design("purchaseingamecurrecy:level_12:reallevel_3:itemname_hat", 250)}},
      {"LogItemPurchaseWithRewardedAd",
       [](auto& b) { b.LogItemPurchaseWithRewardedAd(12, 3, "hat"); },
       {Design("purchaserv:level_12:reallevel_3:itemname_hat")}},
      {"LogGeneralDesingEvent",
       [](auto& b) { b.LogGeneralDesingEvent("custom", 2, "a", "1", "b", "2", "", "", "d", "4"); },
       {Design("custom:a_1:b_2:d_4", 2)}},
      {"LogGeneralDesignEventLevelAware",
       [](auto& b) { b.LogGeneralDesignEventLevelAware("custom", 2, 12, 3, -1, "p", "v"); },
       {Design("custom:level_12:reallevel_3:stage_-1:p_v", 2)}},
      {"LogIngameCurrency",
       [](auto& b) { b.LogIngameCurrency(12, 3, 420); },
       {Design("ingamecurrency:level_12:reallevel_3:currecy_420", 420)}},
      {"LogGamePlayScreenTouchStart",
       [](auto& b) { b.LogGamePlayScreenTouchStart(12, 3, 6); },
       {Design("gameplytouchstart:level_12:reallevel_3:zone_6")}},
      {"LogGamePlayScreenTouchEnd",
       [](auto& b) { b.LogGamePlayScreenTouchEnd(12, 3, 6); },
       {Design("gameplytouchend:level_12:reallevel_3:zone_6")}},
      {"LogMainMenuScreenTouchStart",
       [](auto& b) { b.LogMainMenuScreenTouchStart(12, 3, 24); },
       {Design("mainmenutouchstart:level_12:reallevel_3:zone_24")}},
      {"LogMainMenuScreenTouchEnd",
       [](auto& b) { b.LogMainMenuScreenTouchEnd(12, 3, 1); },
       {Design("mainmenutouchend:level_12:reallevel_3:zone_1")}},
      {"LogAppLaunched",
       [](auto& b) { b.LogAppLaunched(1, 1); },
       {Design("applaunched:level_1:reallevel_1")}},
      {"LogLevelLoaded",
       [](auto& b) { b.LogLevelLoaded(12, 3); },
       {Design("levelloaded:level_12:reallevel_3")}},
      {"LogFPS",
       [](auto& b) {
         // The classes are passed as average, minimum and maximum. The id holds the first two;
         // FPS_GET100, the maximum, does not appear in the record.
         b.LogFPS(12, 3, 59, EFPSClass::FPS_GET55LT60, EFPSClass::FPS_GET0LT5,
                  EFPSClass::FPS_GET100);
       },
       {Design("fps:level_12:reallevel_3:avefpslclass_FPS_GET55LT60:minfpslclass_FPS_GET0LT5",
               59)}},
      {"LogSpecialLevelStart",
       [](auto& b) { b.LogSpecialLevelStart(12, 3, "Special01"); },
       {Design("speciallevelstart:level_12:reallevel_3:speciallevelname_Special01")}},
      {"LogAppReviewDisplay",
       [](auto& b) { b.LogAppReviewDisplay(12, 3); },
       {Design("appreview:level_12:reallevel_3")}},
      {"LogAppState",
       [](auto& b) { b.LogAppState(12, 3, "paused"); },
       {Design("appstate:level_12:reallevel_3:app_state_paused")}},
  };
  // TakeSent clears the list after each call, which keeps one row's records out of the next.
  // EXPECT lets the remaining rows run after a mismatch, and the label tells which one failed.
  for (const Case& c : cases) {
    c.Call(*Backend);
    EXPECT_EQ(TakeSent(), c.Expected) << c.Operation;
  }
  EXPECT_TRUE(Backend->GetIsReady());
}

// The component hears the publication itself; the test calls nothing on it. One name is written to
// three dimensions, so two publications make six records, in the order 01, 02, 03 each time.
TEST_F(GameAnalyticsVocabulary, ExperimentNameBecomesAllThreeCustomDimensions) {
  auto args = std::make_shared<CRemoteConfigObserverArgs>();
  args->ExperimentName = "exp_b";
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, args);
  // The same argument object is changed and published again. The first three records still hold
  // exp_b, so the value must be read during Publish, not later. An empty name is sent as an empty
  // value and is not skipped.
  args->ExperimentName = "";
  CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, args);
  const std::vector<Sent> expected = {
      {"gameanalytics", "customDimension01", {{"value", "exp_b"}}},
      {"gameanalytics", "customDimension02", {{"value", "exp_b"}}},
      {"gameanalytics", "customDimension03", {{"value", "exp_b"}}},
      {"gameanalytics", "customDimension01", {{"value", ""}}},
      {"gameanalytics", "customDimension02", {{"value", ""}}},
      {"gameanalytics", "customDimension03", {{"value", ""}}},
  };
  EXPECT_EQ(TakeSent(), expected);
}

// Two levels of joining are checked: an underscore between a name and its value, and a colon
// between pieces.
TEST_F(GameAnalyticsVocabulary, DesignIdPiecesMergeAndSkipEmptySlots) {
  EXPECT_EQ(CGameAnalyticsImplementor::CreateDesingEventParam("level", 12), "level_12");
  EXPECT_EQ(CGameAnalyticsImplementor::CreateDesingEventParam("stage", -1), "stage_-1");
  // An empty piece must not leave a trailing colon.
  EXPECT_EQ(CGameAnalyticsImplementor::MergeEvent("buttonclick", ""), "buttonclick");
  EXPECT_EQ(CGameAnalyticsImplementor::MergeEvent("buttonclick", "level_12"),
            "buttonclick:level_12");
  // The three empty slots vanish, giving e:b and not a run of colons such as e::b::.
  EXPECT_EQ(CGameAnalyticsImplementor::ComposeDesignId("e", "", "b", "", ""), "e:b");
}

}  // namespace
}  // namespace entourage::test
