// The app-events back-end's events and parameters, its drop before the SDK is ready, the
// app-events manager's activation at start and on every resume, and the attribution start.
#include "services/adjust_analytics_manager.h"
#include "services/facebook_analytics_implementor.h"
#include "services/facebook_analytics_manager.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

class AppEvents : public TelemetryWorld {
 protected:
  // Init alone is not enough: an event logged before the frame ends would still find the SDK not
  // ready. TakeSent then drops what the start-up sent, so tests see only their own events.
  void InitSdk() {
    engine::AppEventsSdk::Current()->Init(nullptr);
    Test.Step();  // initialisation completes at the end of the frame
    TakeSent();
  }
};

TEST_F(AppEvents, SupportedOperationsLogTheirNamedEventsWithExactParameters) {
  auto* backend = Test.Make("FB")->AddComponent<CFacebookAnalyticsImplementor>();
  InitSdk();
  // Neither this data nor the real level 9 appears in the expected events; the level operations
  // send just level and score.
  const AnalyticsData data{{"attemptcount", 1}};
  backend->LevelStarted(5, 120, 9, data);
  backend->LevelRestarted(5, 120, 9, data);
  backend->LevelSkipped(5, 120, 9, data);
  backend->LevelFailed(5, 120, 9, data);
  backend->LevelComplete(5, 120, 9, data);
  backend->HighScoreAchived(5, 120, 9);
  backend->OnStageComplete(5, 2, 120, 9);
  // The third argument, 7, is not sent: the expected event has only level, stage and score.
  backend->OnStageFailed(5, 2, 7, 120, 9);
  backend->RoundStarted(1, 2, 3);
  backend->RoundComplete(1, 2, 3);
  // The step number 4 does not go out as a number; tutorial_step is sent as true.
  backend->TutorialComplete("move", 4);
  backend->UpdagradePurchased("speed", 2, 150);
  // The content's name becomes the parameter key, giving {"hat": 3}. Without a name there is no
  // key, so the event goes out with no parameters.
  backend->ContentUnlocked(std::string("hat"), 3);
  backend->ContentUnlocked(std::nullopt, 3);
  // The name "a" is given twice and the later value wins, so 1 is replaced by "two". The third
  // value, true, has no name and is left out.
  backend->LogGeneralEvent("custom", std::string("a"), 1, std::string("a"), std::string("two"),
                           std::nullopt, true);
  // Unsupported ones send nothing.
  backend->LogButtonClick(5, 9, 0, "x", 1);
  backend->LogAppLaunched(1, 1);
  const nlohmann::json level = {{"level", 5}, {"score", 120}};
  const std::vector<Sent> expected = {
      AppEvent("level_started", level),
      AppEvent("level_restarted", level),
      AppEvent("level_skipped", level),
      AppEvent("level_failed", level),
      AppEvent("level_complete", level),
      AppEvent("high_score_achived", level),
      AppEvent("onstage_complete", {{"level", 5}, {"stage", 2}, {"score", 120}}),
      AppEvent("onstage_failed", {{"level", 5}, {"stage", 2}, {"score", 120}}),
      AppEvent("round_started", {{"round", 1}, {"wins", 2}, {"loses", 3}}),
      AppEvent("round_complete", {{"round", 1}, {"wins", 2}, {"loses", 3}}),
      AppEvent("tutorial_complete", {{"tutorial_id", "move"}, {"tutorial_step", true}}),
      AppEvent("updagrade_purchased",
               {{"upgrade_name", "speed"}, {"upgrade_level", 2}, {"cost", 150}}),
      AppEvent("content_unlocked", {{"hat", 3}}),
      AppEvent("content_unlocked", nlohmann::json::object()),
      AppEvent("custom", {{"a", "two"}}),
  };
  // Comparing the whole list checks order and number too, which is what proves the two unsupported
  // calls silent.
  EXPECT_EQ(TakeSent(), expected);
}

TEST_F(AppEvents, EventBeforeTheSdkIsInitialisedIsDroppedWithFbNotInit) {
  auto* backend = Test.Make("FB")->AddComponent<CFacebookAnalyticsImplementor>();
  LogCapture log;
  // InitSdk is deliberately not called, so the event meets an SDK that is not ready: one log line
  // and nothing sent.
  backend->LevelComplete(5, 120, 9, {});
  EXPECT_EQ(log.Count("FB Not Init"), 1);
  EXPECT_TRUE(TakeSent().empty());
}

TEST_F(AppEvents, ManagerActivatesAtStartAndOnEveryResumeButNotOnPause) {
  Test.Make("FBManager")->AddComponent<CFacebookAnalyticsManager>();
  Test.Step();
  const Sent init{"appevents", "initialize", nlohmann::json::object()};
  const Sent activate{"appevents", "activateApp", nlohmann::json::object()};
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{init, activate}));
  // Both pause and resume pairs are handled in one step, and only the resumes send, so two
  // activations are expected and no second initialize.
  for (auto event : {engine::ApplicationEvent::Paused, engine::ApplicationEvent::Resumed,
                     engine::ApplicationEvent::Paused, engine::ApplicationEvent::Resumed})
    Test.Input.PostApplicationEvent(event);
  Test.Step();
  EXPECT_EQ(TakeSent(), (std::vector<Sent>{activate, activate}));
}

TEST_F(AppEvents, OnlyTheRegisteredAttributionManagerStartsTheSdkOnce) {
  auto* first = Test.Make("Attribution")->AddComponent<CAdjustAnalyticsManager>();
  first->AndroidAppToken = "android-token";
  first->IOSAppToken = "ios-token";
  // The first manager holds the registration, so this one must send nothing; its different token
  // would show if it did.
  auto* second = Test.Make("Attribution2")->AddComponent<CAdjustAnalyticsManager>();
  second->AndroidAppToken = "other";
  Test.Step();
  const std::vector<Sent> sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Operation, "start");
  // Both platform tokens are set on the first manager, and the Android one is expected here.
  EXPECT_EQ(sent[0].Fields["appToken"], "android-token");
  EXPECT_EQ(sent[0].Fields["environment"], "production");
  EXPECT_EQ(sent[0].Fields["allowSuppressLogLevel"], true);
  EXPECT_EQ(sent[0].Fields["logLevel"], "info");
  EXPECT_EQ(sent[0].Fields["sendInBackground"], true);
  // The attribution SDK lives on a root object named Adjust, which the manager's start creates;
  // the test itself makes no such object.
  engine::SceneObject* adjust = Test.World.FindByPath("/Adjust");
  ASSERT_NE(adjust, nullptr);
  EXPECT_NE(adjust->GetComponent<engine::AttributionSdk>(), nullptr);
  EXPECT_TRUE(adjust->IsOutsideDigest());
  // The registration is static and outlasts this test's world, so it is cleared to let a later
  // test register its own manager.
  CAdjustAnalyticsManager::Instance = nullptr;
}

}  // namespace
}  // namespace entourage::test
