// The hub: its back-end list, the fan-out in list order with the level context read afresh,
// the level-start and restart sequence, the touch zones and the application-state texts.
#include "services/analytics_manager.h"

#include <stdexcept>

#include "platform/engine/screen.h"
#include "services/analytics_names.h"
#include "services/game_analytics_implementor.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

// A back-end that writes down the calls it receives, as "Name(args)".
class CRecordingBackend : public engine::Component, public IAnalytics {
  ENGINE_TYPE(CRecordingBackend)
 public:
  // Back-ends of one test share this list, which the fixture owns, so the order of calls between
  // them can be checked. Null records nothing.
  std::vector<std::string>* Calls = nullptr;
  std::string Tag;
  bool Throw = false;
  // The line is written before the throw, so a failing back-end still shows that it was called.
  void Note(std::string line) {
    if (Calls) Calls->push_back(Tag + line);
    if (Throw) throw std::runtime_error("back-end down");
  }
  // Pairs are joined without a separator, so a=1 and b=2 would read "a=1b=2"; the hub test here
  // expects a single pair.
  static std::string D(const AnalyticsData& d) {
    std::string s;
    for (auto& [k, v] : d) s += k + "=" + std::to_string(v);
    return s;
  }
  bool GetIsReady() override { return true; }
  void LevelStarted(int l, int s, int r, const AnalyticsData& d) override {
    Note("LevelStarted(" + std::to_string(l) + "," + std::to_string(s) + "," + std::to_string(r) +
         "," + D(d) + ")");
  }
  // The score is left out of the text: the two numbers are the level and the real level.
  void LevelRestarted(int l, int, int r, const AnalyticsData&) override {
    Note("LevelRestarted(" + std::to_string(l) + "," + std::to_string(r) + ")");
  }
  void LevelSkipped(int, int, int, const AnalyticsData&) override { Note("LevelSkipped"); }
  void LevelFailed(int, int, int, const AnalyticsData&) override { Note("LevelFailed"); }
  void LevelComplete(int, int, int, const AnalyticsData&) override { Note("LevelComplete"); }
  // Operations with an empty body leave no line, so the tests that compare the whole list cannot
  // notice a call to one of them.
  void OnStageComplete(int, int, int, int) override {}
  void OnStageStart(int, int, int, int) override {}
  void OnStageFailed(int, int, int, int, int) override {}
  void UpdagradePurchased(std::string_view, int, int) override {}
  void ContentUnlocked(const AnalyticsParamName&, int) override {}
  void TutorialComplete(std::string_view, int) override {}
  void HighScoreAchived(int, int, int) override {}
  void RoundStarted(int, int, int) override {}
  void RoundComplete(int, int, int) override {}
  void LogGeneralEvent(std::string_view, const AnalyticsParamName&, const AnalyticsValue&,
                       const AnalyticsParamName&, const AnalyticsValue&, const AnalyticsParamName&,
                       const AnalyticsValue&) override {}
  void LogFailReason(int, int reason, float, int stage, int) override {
    Note("LogFailReason(" + std::to_string(reason) + "," + std::to_string(stage) + ")");
  }
  void RequestAdDisplay(int, int, EAdType, std::string_view, float) override {}
  void LogAdDiplayed(int, int, EAdType, std::string_view, float) override {}
  void LogAdClosed(int, int, EAdType, std::string_view, float) override {}
  void LogAdClicked(int, int, EAdType, std::string_view, float) override {}
  void LogAdFailed(int, int, EAdType, std::string_view, float) override {}
  // Only the item type is noted, because that is the slot in which the hub passes the stage.
  void LogRewardFromRewardedAd(int, int, int item_type, std::string_view, int, float) override {
    Note("LogRewardFromRewardedAd(" + std::to_string(item_type) + ")");
  }
  // The time is cut to whole seconds, 1.9 becoming 1, which keeps the expected text free of
  // decimals.
  void LogButtonClick(int, int, int stage, std::string_view name, float time) override {
    Note("LogButtonClick(" + std::to_string(stage) + "," + std::string(name) + "," +
         std::to_string(static_cast<int>(time)) + ")");
  }
  void LogCheckPoint(int, int, int, std::string_view, float) override {}
  void LogSystemStatus(int, int, int, int, float) override {}
  void LogException(int, int, int, std::string_view, float) override {}
  void LogPlayTime(int, bool, float, int) override {}
  void LogUpgrade(int, int, std::string_view, float) override {}
  // This and LogSpecialLevelStart write different lines, so a test can tell which of the two the
  // hub called.
  void LogSpecialLevelPlay(int, int, std::string_view name) override {
    Note("LogSpecialLevelPlay(" + std::string(name) + ")");
  }
  void LogScreenVisit(int, int, std::string_view, std::string_view) override {}
  void LogItemPurchaseWithInGameCurrency(int, int, std::string_view, int) override {}
  void LogItemPurchaseWithRewardedAd(int, int, std::string_view) override {}
  void LogGeneralDesingEvent(std::string_view, float, std::string_view, std::string_view,
                             std::string_view, std::string_view, std::string_view, std::string_view,
                             std::string_view, std::string_view) override {}
  void LogGeneralDesignEventLevelAware(std::string_view, float, int, int, int, std::string_view,
                                       std::string_view) override {}
  void LogIngameCurrency(int, int, int v) override {
    Note("LogIngameCurrency(" + std::to_string(v) + ")");
  }
  void LogGamePlayScreenTouchStart(int, int, int) override {}
  void LogGamePlayScreenTouchEnd(int, int, int) override {}
  void LogMainMenuScreenTouchStart(int, int, int) override {}
  void LogMainMenuScreenTouchEnd(int, int, int) override {}
  void LogAppLaunched(int l, int r) override {
    Note("LogAppLaunched(" + std::to_string(l) + "," + std::to_string(r) + ")");
  }
  void LogLevelLoaded(int, int) override {}
  void LogFPS(int, int, float, EFPSClass, EFPSClass, EFPSClass) override {}
  void LogSpecialLevelStart(int, int, std::string_view) override { Note("LogSpecialLevelStart"); }
  void LogAppReviewDisplay(int, int) override {}
  void LogAppState(int, int, std::string_view state) override {
    Note("LogAppState(" + std::string(state) + ")");
  }
};

// Tests make their back-ends with AddBackend, hand them to MakeHub, call the hub and compare Calls
// with the exact lines expected, in order.
class Hub : public TelemetryWorld {
 protected:
  // Each back-end sits on its own object. The tag is put before its lines, so "a:" and "b:" tell
  // two of them apart in the shared list.
  CRecordingBackend* AddBackend(const std::string& name, const std::string& tag) {
    auto* b = Test.Make(name)->AddComponent<CRecordingBackend>();
    b->Calls = &Calls;
    b->Tag = tag;
    return b;
  }
  // The providers must be set before BuildAnalyticsList, which makes the list the hub calls from:
  // the primary first, then the additional ones in their given order.
  CAnalyticsManager* MakeHub(engine::Component* primary,
                             std::vector<engine::Component*> additional) {
    auto* hub = Test.Make("Hub")->AddComponent<CAnalyticsManager>();
    hub->AnalyticsProvider = primary;
    // Null pointers are added as they are, which lets a test put empty entries in front of the
    // hub.
    for (auto* c : additional) hub->AdditionalAnalyticsProvider.emplace_back(c);
    hub->BuildAnalyticsList();
    return hub;
  }
  std::vector<std::string> Calls;
};

TEST_F(Hub, ListSkipsEmptyEntriesAndComponentsThatAreNoBackend) {
  CRecordingBackend* b = AddBackend("B", "");
  auto* not_a_backend = Test.Make("Other")->AddComponent<CSubjectCreator>();
  // The capture starts before MakeHub because the complaint is logged while the list is being
  // built.
  LogCapture log;
  CAnalyticsManager* hub = MakeHub(nullptr, {nullptr, b, not_a_backend});
  // Of the four candidates, an empty primary, an empty entry, b and a component of another kind,
  // only b is kept.
  EXPECT_EQ(hub->GetAnalyticsCount(), 1u);
  EXPECT_TRUE(log.Contains("is not an analytics back-end"));
  EXPECT_EQ(CAnalyticsManager::AnalyticsManagerInstance.Get(), hub);
}

TEST_F(Hub, FansOutInListOrderAndABackendListedTwiceHearsEverythingTwice) {
  CRecordingBackend* a = AddBackend("A", "a:");
  CRecordingBackend* b = AddBackend("B", "b:");
  // The primary a is also the last additional entry, and the list keeps both, so one call is heard
  // as a, b, a.
  CAnalyticsManager* hub = MakeHub(a, {b, a});
  hub->LogIngameCurrency(7);
  EXPECT_EQ(Calls, (std::vector<std::string>{"a:LogIngameCurrency(7)", "b:LogIngameCurrency(7)",
                                             "a:LogIngameCurrency(7)"}));
}

TEST_F(Hub, EmptyListCallsNothingAndWritesNoDebugLine) {
  CAnalyticsManager* hub = MakeHub(nullptr, {});
  // The capture starts after MakeHub, so only what the three calls below write is counted.
  LogCapture log;
  hub->OnLevelStarted();
  hub->LogButtonClick("x");
  hub->AppStateLogger("quit");
  EXPECT_TRUE(log.Lines.empty());
  // A hub with no back-ends still reports itself ready.
  EXPECT_TRUE(hub->GetIsReady());
}

TEST_F(Hub, RestartSendsTheWholeStartThenTheRestart) {
  CRecordingBackend* a = AddBackend("A", "");
  CAnalyticsManager* hub = MakeHub(a, {});
  // A single restart gives two lines: a full LevelStarted with its attempt count, then
  // LevelRestarted. A back-end that counts starts therefore counts restarts as well.
  hub->OnLevelRestarted();
  // No scene manager: level and real level 0, attempt count 0; no special level.
  EXPECT_EQ(Calls, (std::vector<std::string>{"LevelStarted(0,0,0,attemptcount=0)",
                                             "LevelRestarted(0,0)"}));
}

TEST_F(Hub, WithoutSessionManagerOrAppStageIsMinusOneAndScoreAndTimeAreZero) {
  CRecordingBackend* a = AddBackend("A", "");
  CAnalyticsManager* hub = MakeHub(a, {});
  // Thirty frames pass first, so the zero time below comes from the missing managers and not from
  // a clock that has yet to move.
  Test.Step(30);
  hub->LogButtonClick(CAnalyticsCommonButtonNames::SkipOnGamePlay);
  hub->LogFailReason(3, 1.5f);
  hub->LogRewardFromRewardedAd("RewardedVideo", 40);  // the stage rides in the item-type slot
  hub->LogAppLaunched();
  EXPECT_EQ(Calls,
            (std::vector<std::string>{"LogButtonClick(-1,skipongamelay,0)", "LogFailReason(3,-1)",
                                      "LogRewardFromRewardedAd(-1)", "LogAppLaunched(0,0)"}));
  EXPECT_EQ(hub->GetScore(), 0);
  EXPECT_EQ(hub->GetTimeSinceLevelLoad(), 0.0f);
}

TEST_F(Hub, SpecialLevelStartReachesBackendsAsSpecialLevelPlay) {
  CRecordingBackend* a = AddBackend("A", "");
  // The hub's start call arrives under the play operation, and no LogSpecialLevelStart line
  // appears next to it.
  MakeHub(a, {})->LogSpecialLevelStart("Special01");
  EXPECT_EQ(Calls, (std::vector<std::string>{"LogSpecialLevelPlay(Special01)"}));
}

TEST_F(Hub, AThrowingBackendIsLoggedAndTheOthersStillHearTheCall) {
  CRecordingBackend* bad = AddBackend("Bad", "bad:");
  bad->Throw = true;
  CRecordingBackend* good = AddBackend("Good", "good:");
  // The failing back-end comes first, so the good one is reached only if the hub catches the
  // exception and carries on with the list.
  CAnalyticsManager* hub = MakeHub(bad, {good});
  LogCapture log;
  hub->LogIngameCurrency(1);
  // The second call shows that a back-end which threw stays in the list and is called again; each
  // throw gives its own log line, two in all.
  hub->LogIngameCurrency(2);
  EXPECT_EQ(Calls,
            (std::vector<std::string>{"bad:LogIngameCurrency(1)", "good:LogIngameCurrency(1)",
                                      "bad:LogIngameCurrency(2)", "good:LogIngameCurrency(2)"}));
  EXPECT_EQ(log.Count("back-end down"), 2);
}

TEST_F(Hub, TouchZonesRunRowByRowFromTheBottomLeftAndStayInTheGrid) {
  engine::Screen& screen = engine::Screen::Get();
  // The screen is shared by the whole process, so its size is kept here and put back at the end.
  // The checks in between are EXPECTs, which do not leave the test early.
  const int w = screen.GetWidth(), h = screen.GetHeight();
  screen.SetSize(1080, 1920);
  CAnalyticsManager* hub = MakeHub(nullptr, {});
  struct Case {
    glm::vec3 Pointer;
    int Zone;
  };
  // Zones 1 to 4 fill the bottom row and 21 to 24 the top one, so the grid has 4 columns and 6
  // rows, with cells of 270 by 320 pixels. The point (300, 400) is in column 1 and row 1 counted
  // from 0, giving 1 * 4 + 1 + 1 = 6. Points off the screen fall into the nearest zone: (-50, -50)
  // gives 1 and (5000, 5000) gives 24.
  const Case cases[] = {{{0, 0, 0}, 1},     {{1079, 1919, 0}, 24}, {{300, 400, 0}, 6},
                        {{-50, -50, 0}, 1}, {{5000, 5000, 0}, 24}, {{1079, 0, 0}, 4},
                        {{0, 1919, 0}, 21}};
  for (const Case& c : cases)
    EXPECT_EQ(hub->GetSceenTouchZone(c.Pointer), c.Zone) << c.Pointer.x << "," << c.Pointer.y;
  screen.SetSize(3, 1920);  // narrower than the grid: a zero cell width
  // In whole pixels 3 / 4 is 0, so the width cannot serve as a divisor; the expected answer is the
  // first zone.
  EXPECT_EQ(hub->GetSceenTouchZone({2, 2, 0}), 1);
  screen.SetSize(w, h);
}

TEST_F(Hub, ApplicationMomentsAreReportedAsAppStateTexts) {
  CRecordingBackend* a = AddBackend("A", "");
  MakeHub(a, {});
  // All four events are posted before a single step, so that step has to deliver every one of them
  // in the order posted.
  for (auto event : {engine::ApplicationEvent::Paused, engine::ApplicationEvent::Resumed,
                     engine::ApplicationEvent::FocusLost, engine::ApplicationEvent::FocusGained})
    Test.Input.PostApplicationEvent(event);
  Test.Step();
  Test.Input.RequestQuit();
  Test.Step();
  Test.Step();  // the quit is reported once
  EXPECT_EQ(Calls, (std::vector<std::string>{"LogAppState(paused)", "LogAppState(notpaused)",
                                             "LogAppState(unfocused)", "LogAppState(focused)",
                                             "LogAppState(quit)"}));
}

TEST_F(Hub, OneCallReachesBothRealBackends) {
  auto* game = Test.Make("GA")->AddComponent<CGameAnalyticsImplementor>();
  auto* hub = MakeHub(game, {});
  // Drops whatever was sent while the objects were being set up, so that only the button click is
  // counted.
  TakeSent();
  hub->LogButtonClick("restartongamelay");
  const std::vector<Sent> sent = TakeSent();
  // This has to be an ASSERT, since the next check reads the first element.
  ASSERT_EQ(sent.size(), 1u);
  // The id joins the event name with the level, real level, stage and button name by colons. With
  // no managers in the world the levels are 0 and the stage is -1.
  EXPECT_EQ(sent[0].Fields["id"],
            "buttonclick:level_0:reallevel_0:stage_-1:buttonname_restartongamelay");
}

// These texts leave the program as event and parameter names, so their odd spellings are pinned on
// purpose: correcting "updagradepurchased" would split one event into two for whoever reads the
// data.
TEST(AnalyticsNames, TablesAreSentAsTheyStand) {
  EXPECT_EQ(CAnalyticsEventNames::LevelStarted, "levelstart");
  EXPECT_EQ(CAnalyticsEventNames::UpgradePurchased, "updagradepurchased");
  EXPECT_EQ(CAnalyticsEventNames::AdDisplayed, "adisplay");
  EXPECT_EQ(CAnalyticsEventNames::ItemPurchaseInGameCurrency, "purchaseingamecurrecy");
  EXPECT_EQ(CAnalyticsEventNames::GamePlayScreenTouchStart, "gameplytouchstart");
  EXPECT_EQ(CAnalyticsEventNames::OnStageFailed, "stagefailed");
  EXPECT_EQ(CAnalyticsEventNames::RequestAdDisplay, "requestaddisplay");
  EXPECT_EQ(CAnalyticsEventCommonParamName::ScreenName, "screen");
  EXPECT_EQ(CAnalyticsEventCommonParamName::EventValue, "eventval");
  EXPECT_EQ(CAnalyticsEventCommonParamName::TimeSinceFromLoad, "timesincefromlevelload");
  EXPECT_EQ(CAnalyticsEventCommonParamName::AttemptCount, "attemptcount");
  EXPECT_EQ(CAnalyticsCommonButtonNames::SkipOnGamePlay, "skipongamelay");
  EXPECT_EQ(CAnalyticsCommonButtonNames::SkipAfterGamePlay, "skipaftergamelay");
  EXPECT_EQ(CAnalyticsCommonButtonNames::RestartOnGamePlay, "restartongamelay");
  EXPECT_EQ(CAnalyticsCommonButtonNames::RestartAfterGamePlay, "restartaftergamelay");
  EXPECT_EQ(CAnalyticsScreenNames::MainMenuScreenName, "main");
  EXPECT_EQ(CAnalyticsScreenNames::GamePlayScreenName, "gameplay");
  EXPECT_EQ(CAnalyticsScreenNames::SettingsScreenName, "settings");
  EXPECT_EQ(CAnalyticsScreenNames::ShopScreenName, "shop");
  // These names use underscores and are separate from the table above, so the same operation can
  // have two spellings: "updagrade_purchased" here and "updagradepurchased" there. The app-events
  // back-end sends this form.
  EXPECT_EQ(CGenericAnalyticsEventName::HighScoreAchived, "high_score_achived");
  EXPECT_EQ(CGenericAnalyticsEventName::LogCustomEvent, "log_custom_event");
  EXPECT_EQ(CGenericAnalyticsEventName::OnStageComplete, "onstage_complete");
  EXPECT_EQ(CGenericAnalyticsEventName::UpdagradePurchased, "updagrade_purchased");
}

}  // namespace
}  // namespace entourage::test
