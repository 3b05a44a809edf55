// The application flow over real scene files and the scene manager: the start-up scene loads
// the first level scene, the app plays it, and its buttons move through the sequence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/flow_fixture.h"
#include "app/scene_manager_base.h"
#include "platform/engine/operations.h"
#include "platform/render/register.h"

namespace entourage {
namespace {

using test::CFakeFlowAnalytics;
using test::LogCapture;
using test::TestWorld;

// The scene files here do not name this type; the review test adds it in code to the running
// world.
class CFakeReview : public engine::Component, public IFlowAppReview {
  ENGINE_TYPE(CFakeReview)
 public:
  int Asked = 0;
  void AskForReviewNow() override { ++Asked; }
};

struct LevelSceneOptions {
  // Goes between quotes into the JSON unchanged, so it has to be the spelling of a launch mode
  // value.
  std::string Mode = "LateGameplayLoad";
  bool ReloadAtRestart = false;
  bool WithAnalytics = false;
};

// A level scene file: the application root, a camera adjuster and one level.
std::string LevelSceneJson(const LevelSceneOptions& o) {
  // The bus and the scene manager are absent because the start-up scene, loaded first, brings
  // them. The HUD finds its panels by path, so renaming App or one of its children means changing
  // the paths too. The optional hub piece carries its own trailing comma, which keeps the object
  // list valid both with and without it.
  return R"({"objects": [
    {"name": "App", "components": [
      {"type": "CProductSpecificApp", "AppLaunchMode": ")" +
         o.Mode + R"("},
      {"type": "CProductSpecificGameManager"},
      {"type": "CLevelManagerBase"},
      {"type": "CGameplayUIBase", "MainMenuPanel": "/App/MainMenu", "GamePlayPanel": "/App/GamePlay",
       "RestartPanel": "/App/Restart", "PanalGameEndWithSuccess": "/App/Success",
       "PanalGameEndWithFail": "/App/Fail", "SkipButton": "/App/Skip"},
      {"type": "CUserPersistentData", "InitialCoinValue": 10}],
     "children": [
      {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
      {"name": "MainMenu"}, {"name": "GamePlay"}, {"name": "Restart"}, {"name": "Success"}, {"name": "Fail"},
      {"name": "Skip"}]},
    {"name": "Adjuster", "components": [{"type": "CCamRatioAdjuster"}]},)" +
         std::string(o.WithAnalytics
                         ? R"({"name": "Hub", "components": [{"type": "CFakeFlowAnalytics"}]},)"
                         : "") +
         R"({"name": "Level 1", "tag": "Level", "components": [
      {"type": "CProductSpecificLevelObject", "RequireSceneReloadAtRestart": )" +
         (o.ReloadAtRestart ? "true" : "false") + R"(},
      {"type": "CRecordingProcessor"}],
     "children": [{"name": "Rig", "tag": "CMCamera", "children": [
      {"name": "VirtualCamera", "components": [{"type": "VirtualCamera"}]}]}]}
  ]})";
}

class FlowScenarioTest : public test::PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    test::RegisterFlowTestTypes();
    // The scene files name Camera and VirtualCamera as text, so their types have to be registered;
    // the scenes built in code add those components directly.
    engine::RegisterRenderTypes();
    Content.Write("build.json",
                  R"({"scenes": ["Startup", "Level1", "Level2", "Bonus1", "Special1"]})");
    // Writes a default set for all tests. A test that needs other options writes the files again
    // before Launch.
    WriteLevels({});
    // Bonus1 is in the build list but not in this sequence, so a test that wants it writes its own
    // start-up scene.
    WriteStartup(R"({"SceneName": "Startup"}, {"SceneName": "Level1"}, {"SceneName": "Level2"},
                    {"SceneName": "Special1", "SceneType": "Special", "HumanReadableName": "Treasure Room"})");
  }
  void TearDown() override {
    Run.reset();
    PersistenceTest::TearDown();
  }

  // All four scenes get the same text, including a root named "Level 1", so tests tell them apart
  // by the active scene name. The "LV. 2" shown in Level2 therefore cannot come from the object's
  // name.
  void WriteLevels(const LevelSceneOptions& options) {
    for (const char* name : {"Level1", "Level2", "Bonus1", "Special1"})
      Content.Write(std::string("scenes/") + name + ".json", LevelSceneJson(options));
  }
  // Takes the inside of a JSON array: entries parted by commas, with none after the last.
  void WriteStartup(const std::string& entries) {
    Content.Write("scenes/Startup.json", R"({"objects": [
      {"name": "Bus", "components": [{"type": "CSubjectCreator"}]},
      {"name": "SceneManager", "components": [{"type": "CProductSpecificSceneManager", "SceneConfigEntries": [)" +
                                             entries + R"(]}]}]})");
  }
  // A launch: the start-up scene loads the first level scene at the end of its first frame.
  void Launch() {
    // Destroys the old world before the new one is made. Assigning straight to Run would build the
    // new world while the old one was still alive, and the accessors below read static instances
    // that both would share.
    Run.reset();
    Relaunch();
    Run = std::make_unique<TestWorld>(Content.Path);
    ASSERT_TRUE(Run->World.LoadSceneNow("Startup"));
    Run->Step();
    // The tests call through App() without a check of their own, so a launch that brought no app
    // is reported here.
    ASSERT_TRUE(App());
  }

  // Looked up afresh on each call, because loading a scene replaces the app. A pointer kept from
  // before a load serves only for comparison.
  CProductSpecificApp* App() { return CProductSpecificApp::CProductSpecificAppInstance.Get(); }
  CGameManagerBase& Game() { return *App()->GetGameManager(); }
  CGameplayUIBase& Ui() { return *CGameplayUIBase::Instance; }
  CSceneManagerBase& Scenes() { return *CSceneManagerBase::Instance; }
  std::string Scene() const { return Run->World.GetActiveSceneName(); }
  void Step(int frames = 1) { Run->Step(frames); }
  // A missing app ends the wait at once with false instead of using up the remaining frames.
  bool StepUntil(EAppState state, int limit = 600) {
    for (int i = 0; i < limit && App() && App()->GetAppState() != state; ++i) Run->Step();
    return App() && App()->GetAppState() == state;
  }
  // Goes through the accessors at each step, so it also works on the new app after a scene change,
  // as the second half of the next-level test needs.
  void PlayToResult(EEndGameState outcome) {
    ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
    App()->StartPlay();
    Step(2);
    Game().SetEndGameState(outcome);
    ASSERT_TRUE(StepUntil(EAppState::Wait));
  }
  static int Stored(std::string_view key) { return CPrefKeyManager::GetIntOr(key, -999); }

  std::unique_ptr<TestWorld> Run;
};

TEST_F(FlowScenarioTest, TheNextLevelButtonMovesTheSequenceOnAndTheNewSceneNumbersItsLevel) {
  Launch();
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_EQ(Scenes().SceneLevelCounts[1], 1);  // the level manager told it at creation
  PlayToResult(EEndGameState::Win);
  EXPECT_EQ(Ui().GetLevelText(), "LV. 1");
  EXPECT_EQ(Stored("IsPreviousLevelCompleted"), 1);
  CProductSpecificApp* first = App();

  App()->OnNextLevelClicked();
  Step();
  EXPECT_EQ(Scene(), "Level2");
  // The scene name alone would not prove that the application was rebuilt, so the instance is
  // compared as well.
  ASSERT_NE(App(), first);
  EXPECT_EQ(App()->GetAppState(), EAppState::Init);  // a fresh application for the fresh scene
  // The 1 stored by the win is back to 0 one frame after the click, before the new level has been
  // played.
  EXPECT_EQ(Stored("IsPreviousLevelCompleted"), 0);
  PlayToResult(EEndGameState::Win);
  EXPECT_EQ(Ui().GetLevelText(), "LV. 2");
  // Two levels are won by now but the next-level button was clicked once, and the count is
  // expected to be 1.
  EXPECT_EQ(Scenes().GetTotalUniqueLevelPlayed(), 1);
}

TEST_F(FlowScenarioTest, AFailOnAnUnfailableSceneShowsTheWinScreenAndClearsTheFailCount) {
  // Rewritten before Launch, with Bonus1 straight after Startup, so that it is the first level
  // scene to load.
  WriteStartup(
      R"({"SceneName": "Startup"}, {"SceneName": "Bonus1", "SceneType": "Bonus", "HumanReadableName": "Bonus Round"},
                  {"SceneName": "Level1"})");
  // Starting from 2 makes the final 0 meaningful: a key that was missing would read -999, and a
  // count left alone would still be 2.
  engine::Prefs::Global().SetInt("LevelFailCount", 2);
  Launch();
  ASSERT_EQ(Scene(), "Bonus1");
  // The outcome passed in is Fail; the success panel and "Completed" below come from the scene
  // being of type Bonus.
  PlayToResult(EEndGameState::Fail);
  EXPECT_EQ(Ui().GetVisiblePanel(), EHudPanel::Success);
  EXPECT_EQ(Ui().GetGameResultText(), "Completed");
  EXPECT_EQ(Game().GetGameResultText(), "Completed");
  EXPECT_EQ(Ui().GetLevelText(), "Bonus Round");
  EXPECT_EQ(Stored("LevelFailCount"), 0);
}

TEST_F(FlowScenarioTest, ASpecialSceneRequestedByAButtonComesNextAndShowsItsName) {
  Launch();
  PlayToResult(EEndGameState::Win);
  // Called by name, the way a button set up in a scene reaches an operation. The 3 matches the
  // place of Special1 among the start-up entries counted from 0; in build.json it stands at 4.
  EXPECT_TRUE(engine::CallOperation(*App(), "SetSpecialSceneLoadRequest", {3}));
  App()->OnNextLevelClicked();
  Step();
  ASSERT_EQ(Scene(), "Special1");
  // Ends in a fail on purpose, so the success panel below shows that a Special scene cannot be
  // lost either.
  PlayToResult(EEndGameState::Fail);
  EXPECT_EQ(Ui().GetLevelText(), "Treasure Room");
  EXPECT_EQ(Ui().GetVisiblePanel(), EHudPanel::Success);
}

TEST_F(FlowScenarioTest, AnInstantLoadRestartAsksForExactlyOneReloadOfTheScene) {
  LogCapture log;
  LevelSceneOptions options;
  options.Mode = "InstantGameplayLoad";
  options.ReloadAtRestart = true;
  WriteLevels(options);
  Launch();
  ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
  // In instant mode the level already waits behind the menu, and the tap on the screen starts it
  // in place of StartPlay.
  App()->OnScreenTab();
  Step(2);
  Game().SetEndGameState(EEndGameState::Fail);
  ASSERT_TRUE(StepUntil(EAppState::Wait));
  // Taken before the restart because the check is on the difference: one reload has to add exactly
  // one, whatever the count was.
  const int played = Scenes().GetTotalLevelPlayedInSession();
  CProductSpecificApp* before = App();

  App()->OnRestartClicked();
  // The number of frames a reload takes is left open; what matters is that the app is replaced
  // within 60 frames, or 1.2 s at 0.02 s each.
  for (int i = 0; i < 60 && App() == before; ++i) Step();
  ASSERT_NE(App(), before);
  EXPECT_EQ(Scene(), "Level1");
  EXPECT_EQ(Scenes().GetLevelAttemptCount(), 1);
  EXPECT_EQ(Scenes().GetTotalLevelPlayedInSession(), played + 1);
  // A reload asked for by the restart button does not request an immediate start, which is why the
  // menu comes up next.
  EXPECT_FALSE(Scenes().GetShouldStartGamePlayImmediate());
  // The reloaded scene starts over from its menu, the level waiting behind it.
  ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
  EXPECT_EQ(Game().GetGameManagerState(), EGameManagerState::WaitTabToStartInInstantMode);
}

TEST_F(FlowScenarioTest, RestartIsReportedAsARestartOnceAndTheFlagIsClearedWithOrWithoutAHub) {
  for (bool hub : {true, false}) {
    SCOPED_TRACE(hub ? "with a hub" : "without a hub");
    LevelSceneOptions options;
    options.WithAnalytics = hub;
    WriteLevels(options);
    // Each pass gets a new world and a new hub, so the report counts below start from nothing.
    Launch();
    PlayToResult(EEndGameState::Fail);
    App()->OnRestartClicked();
    // Read before any frame has run: the click itself sets the flag, and it has to be gone again
    // once play is reached.
    EXPECT_TRUE(Scenes().GetIsRestart());
    ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish));
    EXPECT_FALSE(Scenes().GetIsRestart());
    if (hub) {
      auto* analytics = Run->World.FindObjectOfType<CFakeFlowAnalytics>();
      ASSERT_TRUE(analytics);
      // The level was started twice, first from the menu and then by the restart. One report of
      // each kind shows that the restart is not also counted as a start.
      EXPECT_EQ(analytics->Count("LevelStarted"), 1);
      EXPECT_EQ(analytics->Count("LevelRestarted"), 1);
      EXPECT_EQ(analytics->Count("Button restartaftergamelay"), 1);
    }
  }
}

TEST_F(FlowScenarioTest, TheReviewIsAskedAfterAWonLevelOnlyOnceMoreThanOneLevelWasPlayed) {
  LevelSceneOptions options;
  options.WithAnalytics = true;
  WriteLevels(options);
  Launch();
  // Created after the launch, so the app has to find the review component in the running world.
  auto* review = Run->Make("Review")->AddComponent<CFakeReview>();
  auto* analytics = Run->World.FindObjectOfType<CFakeFlowAnalytics>();
  App()->EnableAppReview = true;
  // The counter is set by hand and the end-of-animation callback called directly, so the rule is
  // tested without playing levels: 1 is still too few, 2 is enough.
  Scenes().TotalUniqueLevelPlayed = 1;
  App()->OnGameEndWithSuccessAnimationFinished();
  EXPECT_EQ(review->Asked, 0);
  Scenes().TotalUniqueLevelPlayed = 2;
  App()->OnGameEndWithSuccessAnimationFinished();
  EXPECT_EQ(review->Asked, 1);
  EXPECT_EQ(analytics->Count("AppReview"), 1);
  // The counter is still 2 here, so the switch alone has to hold back a second request.
  App()->EnableAppReview = false;
  App()->OnGameEndWithSuccessAnimationFinished();
  EXPECT_EQ(review->Asked, 1);
}

TEST_F(FlowScenarioTest, LeftShiftAndBLoadsThePreviousScene) {
  Launch();
  // Moves on to Level2 first, so that there is an earlier level scene to go back to.
  App()->OnNextLevelClicked();
  Step();
  ASSERT_EQ(Scene(), "Level2");
  // Both keys stay down through the two frames below, and the result is still expected to be one
  // scene back.
  Run->Input.SetKey(engine::Key::LeftShift, true);
  Run->Input.SetKey(engine::Key::B, true);
  Step(2);
  EXPECT_EQ(Scene(), "Level1");
}

TEST_F(FlowScenarioTest, AnImmediateStartSkipsTheMenuAndStartsAFreshGameInEitherLaunchMode) {
  for (const char* mode : {"LateGameplayLoad", "InstantGameplayLoad"}) {
    SCOPED_TRACE(mode);
    LogCapture log;
    LevelSceneOptions options;
    options.Mode = mode;
    options.WithAnalytics = true;
    WriteLevels(options);
    Launch();
    // Passing true asks for play to start without the menu, in contrast to the reload made by the
    // restart button.
    Scenes().ReloadCurrentScene(true);
    Step();
    ASSERT_TRUE(Scenes().GetShouldStartGamePlayImmediate());
    // The first frame brought in the reloaded scene with the request still set; this second one
    // lets the new app act on it.
    Step();
    EXPECT_EQ(App()->GetAppState(), EAppState::AutoRestart);
    EXPECT_EQ(Ui().GetVisiblePanel(), EHudPanel::Restart);
    for (int i = 0; i < 20; ++i) Step();  // 0.4 s
    EXPECT_EQ(App()->GetAppState(), EAppState::AutoRestart);
    // The short limit bounds the pause from above: still waiting after the 20 frames, play must
    // begin within 10 more, about 0.2 s, where the default limit would let a far longer pause
    // pass.
    ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish, 10));
    Step(3);
    // The level is loaded and its game runs: no old outcome, no empty level.
    auto* level = Run->World.FindByPath("/Level 1");
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->IsActiveSelf());
    EXPECT_EQ(Game().GetGameManagerState(), EGameManagerState::Run);
    EXPECT_EQ(Game().GetEndGameState(), EEndGameState::YetUndetermined);
    EXPECT_EQ(Ui().GetVisiblePanel(), EHudPanel::GamePlay);
    // Looked up after the reload, so this is the new scene's hub and its list holds nothing from
    // before.
    auto* analytics = Run->World.FindObjectOfType<CFakeFlowAnalytics>();
    ASSERT_TRUE(analytics);
    // A start without the menu is reported as a restart even though no restart button was clicked.
    EXPECT_EQ(analytics->Count("LevelRestarted"), 1);
    EXPECT_EQ(analytics->Count("LevelStarted"), 0);
  }
}

}  // namespace
}  // namespace entourage
