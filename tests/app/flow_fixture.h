// Shared by the application-flow tests: a level scene built in code (the application root
// with the app, the game-session manager, the level manager, the HUD and the user data; a
// main camera; level roots with a camera rig and a recording processor), optional stand-ins
// for the analytics hub and the ads manager, and helpers to drive frames and ads statuses.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ads_observer_args.h"
#include "app/app_flow_partners.h"
#include "app/cam_ratio_adjuster.h"
#include "app/game_manager_base.h"
#include "app/level_manager_base.h"
#include "app/persistence_fixture.h"
#include "app/pref_key_manager.h"
#include "app/product_specific_app.h"
#include "app/product_specific_game_manager.h"
#include "app/product_specific_level_object.h"
#include "app/product_specific_level_processor.h"
#include "app/register_flow.h"
#include "app/register_persistence.h"
#include "app/scene_flow_partners.h"
#include "app/user_persistent_data.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/c_subject_creator.h"
#include "foundation/c_time.h"
#include "foundation/register.h"
#include "platform/engine/content.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "support/test_world.h"
#include "ui/gameplay_ui_base.h"
#include "ui/register.h"

namespace entourage::test {

// Every hook of a level, in call order ("RunLevel" is left out: it comes every frame).
class CRecordingProcessor : public CProductSpecificLevelProcessor {
  ENGINE_TYPE(CRecordingProcessor)
 public:
  // Nothing in this class clears the list, so Count covers everything since the component was
  // created, earlier rounds of the same level included.
  std::vector<std::string> Calls;
  int RunLevelCount = 0;
  // Counted like RunLevel and kept out of Calls, where repeated wait ticks would bury the order of
  // the other hooks.
  int WaitTickCount = 0;
  void StartLevel() override { Calls.push_back("StartLevel"); }
  void RunLevelAtTabToStartWait() override { ++WaitTickCount; }
  void PrerunOnce() override { Calls.push_back("PrerunOnce"); }
  void RunLevel() override { ++RunLevelCount; }
  void EndLevel() override { Calls.push_back("EndLevel"); }
  void LevelEndingStarted() override { Calls.push_back("LevelEndingStarted"); }
  void OnMouseDownStart() override { Calls.push_back("OnMouseDownStart"); }
  void OnMouseDown() override { Calls.push_back("OnMouseDown"); }
  void OnMouseUp() override { Calls.push_back("OnMouseUp"); }
  void ReturnedToMainMenu() override { Calls.push_back("ReturnedToMainMenu"); }
  void OnRestartEntered() override { Calls.push_back("OnRestartEntered"); }
  void OnLevelSkipped() override { Calls.push_back("OnLevelSkipped"); }
  // Compares whole strings, so Count("OnMouseDown") leaves out the "OnMouseDownStart" entries. A
  // misspelt name gives 0 rather than an error.
  int Count(std::string_view call) const {
    int n = 0;
    for (const auto& c : Calls) n += c == call ? 1 : 0;
    return n;
  }
};

// Turns each report into one string, with a zone, name or amount after a space, so a test can
// match report and value together: LogIngameCurrency(10) adds "Currency 10".
class CFakeFlowAnalytics : public engine::Component, public IFlowAnalytics {
  ENGINE_TYPE(CFakeFlowAnalytics)
 public:
  std::vector<std::string> Reports;
  // Stays -1 until a play time is reported, which tells a missing report from a play time of 0
  // seconds.
  float LastPlayTime = -1;
  void LogLevelLoaded() override { Reports.push_back("LevelLoaded"); }
  void OnLevelStarted() override { Reports.push_back("LevelStarted"); }
  void OnLevelRestarted() override { Reports.push_back("LevelRestarted"); }
  void OnLevelCompleted() override { Reports.push_back("LevelCompleted"); }
  void OnLevelFailed() override { Reports.push_back("LevelFailed"); }
  void OnLevelSkipped() override { Reports.push_back("LevelSkipped"); }
  void LogPlayTime(bool is_win, float seconds) override {
    // The seconds go to LastPlayTime instead of the text, because Count needs an exact match and
    // the time varies with the frames played.
    Reports.push_back(is_win ? "PlayTime win" : "PlayTime fail");
    LastPlayTime = seconds;
  }
  void LogButtonClick(std::string_view name) override {
    Reports.push_back("Button " + std::string(name));
  }
  void LogSystemStatus(int app_state) override {
    Reports.push_back("Status " + std::to_string(app_state));
  }
  void LogAppReviewDisplay() override { Reports.push_back("AppReview"); }
  void LogIngameCurrency(int val) override { Reports.push_back("Currency " + std::to_string(val)); }
  // Gives the same zone for any position, so a report made with this zone reads "MenuTouchStart 7"
  // wherever the touch was.
  int GetSceenTouchZone(glm::vec3) override { return 7; }
  void LogMainMenuScreenTouchStart(int zone) override {
    Reports.push_back("MenuTouchStart " + std::to_string(zone));
  }
  void LogMainMenuScreenTouchEnd(int zone) override {
    Reports.push_back("MenuTouchEnd " + std::to_string(zone));
  }
  void LogGamePlayScreenTouchStart(int zone) override {
    Reports.push_back("PlayTouchStart " + std::to_string(zone));
  }
  void LogGamePlayScreenTouchEnd(int zone) override {
    Reports.push_back("PlayTouchEnd " + std::to_string(zone));
  }
  // Needs the full text with its argument: after LogButtonClick("x") the entry is "Button x", and
  // Count("Button") is 0.
  int Count(std::string_view report) const {
    int n = 0;
    for (const auto& r : Reports) n += r == report ? 1 : 0;
    return n;
  }
};

// Records the requests and shows nothing. It publishes no status either, so a test that needs an
// ad to succeed or fail sends that outcome itself with PublishAds.
class CFakeFlowAds : public engine::Component, public IFlowAds {
  ENGINE_TYPE(CFakeFlowAds)
 public:
  // The getters read these three flags at the moment of the call, so a test can change them
  // between frames to take the flow down another path.
  bool AdsEnabled = true;
  bool AdsLoaded = false;
  bool IntersitialReady = true;
  std::vector<std::string> Requests;
  bool GetIsAdsEnabled() const override { return AdsEnabled; }
  bool GetIsAdsLoaded() override { return AdsLoaded; }
  bool GetHasIntersitialAd() override { return IntersitialReady; }
  void ShowIntersitialAds(EPlacementId id) override {
    // The placement is written as its enum number: a placement of value 2 gives "Intersitial 2".
    // Renumbering the enum changes the strings that tests must expect.
    Requests.push_back("Intersitial " + std::to_string(static_cast<int>(id)));
  }
  void ShowRewardedVideoAds(EPlacementId id, int item_type) override {
    // Placement first, then item type: placement 2 with item type 5 gives "Rewarded 2 5".
    Requests.push_back("Rewarded " + std::to_string(static_cast<int>(id)) + " " +
                       std::to_string(item_type));
  }
  void ShowGenericBannerAd() override { Requests.push_back("Banner"); }
};

// AddLevel passes Name on as it stands, without making it unique, so a test with several levels
// should name them itself if it looks them up by name or path.
struct FlowLevel {
  std::string Name = "Level 1";
  bool ReloadAtRestart = false;
  bool WithRig = true;
};

struct FlowOptions {
  EAppLaunchMode Mode = EAppLaunchMode::LateGameplayLoad;
  // Assigning a list replaces this default level instead of adding to it, and an empty list builds
  // a scene without levels.
  std::vector<FlowLevel> Levels = {FlowLevel{}};
  bool WithAnalytics = false;
  bool WithAds = false;
  bool WithAdjuster = true;
  int InitialCoins = 0;
  // Runs on the built components before their creation hooks.
  std::function<void(CProductSpecificApp&, CGameManagerBase&, CGameplayUIBase&)> Configure;
  // Adds more objects to the scene being built (its hidden root).
  std::function<void(engine::SceneObject& scene)> AddToScene;
};

// What one built scene holds. Raw pointers: they live as long as the scene.
struct FlowScene {
  CProductSpecificApp* App = nullptr;
  CGameManagerBase* Game = nullptr;
  CLevelManagerBase* Levels = nullptr;
  CGameplayUIBase* Ui = nullptr;
  CUserPersistentData* User = nullptr;
  engine::Camera* Camera = nullptr;
  CFakeFlowAnalytics* Analytics = nullptr;
  CFakeFlowAds* Ads = nullptr;
  std::vector<engine::SceneObject*> LevelRoots;  // in build order
  std::vector<CRecordingProcessor*> Processors;  // in build order
  std::vector<engine::VirtualCamera*> Rigs;      // in build order (null without a rig)
};

// The SetUp of both flow fixtures calls this, so within one test process it runs again for each
// test on the same global registry. Whatever is added here must bear being registered repeatedly.
inline void RegisterFlowTestTypes() {
  RegisterFoundationTypes();
  RegisterAppPersistenceTypes();
  RegisterAppFlowTypes();
  RegisterUiBaseTypes();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CRecordingProcessor>();
  registry.Register<CFakeFlowAnalytics>();
  registry.Register<CFakeFlowAds>();
}

class FlowTest : public PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    RegisterFlowTestTypes();
    // The world is given the content folder of the base fixture, so the base SetUp has to come
    // first.
    Run = std::make_unique<TestWorld>(Content.Path);
  }
  void TearDown() override {
    // The world goes before the base fixture is torn down, the reverse of SetUp. From here on the
    // pointers in S must not be used.
    Run.reset();
    PersistenceTest::TearDown();
  }

  // Builds the level scene in code; every creation hook runs inside, no frame yet.
  template <class Game = CProductSpecificGameManager>
  FlowScene& Build(const FlowOptions& options = {}) {
    // Starts from an empty record because the three level lists are appended to and the optional
    // pointers are set only on request; a second Build would otherwise keep entries from the first
    // scene.
    S = FlowScene{};
    Run->World.LoadSceneNow("Level", [&](engine::SceneObject& scene) {
      engine::World& w = Run->World;
      w.CreateObject("Bus", &scene)->AddComponent<CSubjectCreator>();
      engine::SceneObject* root = w.CreateObject("App", &scene);
      S.App = root->AddComponent<CProductSpecificApp>();
      S.App->AppLaunchMode = options.Mode;
      // Game may be a test's own manager type, but it has to derive from CGameManagerBase, since S
      // and the Configure hook see it through that base.
      S.Game = root->AddComponent<Game>();
      S.Levels = root->AddComponent<CLevelManagerBase>();
      S.Ui = root->AddComponent<CGameplayUIBase>();
      S.User = root->AddComponent<CUserPersistentData>();
      S.User->InitialCoinValue = options.InitialCoins;
      engine::SceneObject* cam = w.CreateObject("MainCamera", root);
      cam->SetTag(std::string(engine::Camera::kMainCameraTag));
      cam->SetPosition({0, 4, -9});
      S.Camera = cam->AddComponent<engine::Camera>();
      // Done before Configure runs, so a test can still swap a panel or set it to null there.
      AddPanels(*root, *S.Ui);
      if (options.WithAdjuster)
        w.CreateObject("Adjuster", &scene)->AddComponent<CCamRatioAdjuster>();
      if (options.WithAnalytics)
        S.Analytics = w.CreateObject("Hub", &scene)->AddComponent<CFakeFlowAnalytics>();
      if (options.WithAds) S.Ads = w.CreateObject("Ads", &scene)->AddComponent<CFakeFlowAds>();
      for (const FlowLevel& level : options.Levels) AddLevel(scene, level);
      // Calling an empty std::function throws, so both hooks are tested before the call.
      if (options.AddToScene) options.AddToScene(scene);
      // Comes last so that it has the final word over the values set above, such as the launch
      // mode, the coins or the panels.
      if (options.Configure) options.Configure(*S.App, *S.Game, *S.Ui);
    });
    // Refers to the member S, so the next Build overwrites what an earlier returned reference
    // shows.
    return S;
  }

  void Step(int frames = 1) { Run->Step(frames); }
  // Frames until at least `seconds` of game clock have passed.
  void StepSeconds(double seconds) {
    // The small margin absorbs rounding in the summed frame times: at 0.02 s a frame, 0.1 s takes
    // 5 frames even if the sum lands a hair below. The loop watches the game clock, so it does not
    // end while that clock stands still.
    const double until = Run->World.GetTime().GetTime() + seconds - 1e-9;
    while (Run->World.GetTime().GetTime() < until) Run->Step();
  }
  // Frames until the app reaches `state`, at most `limit` frames; false if it never does.
  bool StepUntil(EAppState state, int limit = 600) {
    // The state is tested before each step, so an app already in the wanted state costs no frame.
    for (int i = 0; i < limit; ++i) {
      if (S.App->GetAppState() == state) return true;
      Run->Step();
    }
    // Looks once more after the last step, so a state reached on exactly the final allowed frame
    // still counts.
    return S.App->GetAppState() == state;
  }

  // Late-load: from the menu, play the level and end it with `outcome`; the result screen is up.
  void PlayToResult(EEndGameState outcome) {
    if (S.App->GetAppState() != EAppState::MainMenuEntered) {
      // A failed ASSERT returns from this helper alone; the calling test runs on unless it checks
      // HasFatalFailure.
      ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
    }
    S.App->StartPlay();
    // Gives the app two frames to act on StartPlay before the outcome is set on the running game.
    Step(2);
    S.Game->SetEndGameState(outcome);
    ASSERT_TRUE(StepUntil(EAppState::Wait));
  }
  // Late-load restart without a reload, back in play.
  void RestartIntoPlay() {
    // Meant for levels with ReloadAtRestart off. A reload would replace the objects that S points
    // to, and the wait below would read a stale App.
    S.App->OnRestartClicked();
    ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish));
  }

  // Works without CFakeFlowAds in the scene, so a test can send statuses in any order, even for an
  // ad that was not requested.
  static void PublishAds(EAdType type, EPlacementId placement, EAdsDeliveryStatus status) {
    auto args = std::make_shared<CAdsObserverArgs>();
    args->AdType = type;
    args->PlacementId = placement;
    args->AdsDeliveryStatus = status;
    CSOA::Publish(CGameSubjects::AdsStatus, args);
  }
  // The fallback of -999 marks a key that is not stored, which a default of 0 would hide behind a
  // real flag or counter of 0.
  static int Stored(std::string_view key) { return CPrefKeyManager::GetIntOr(key, -999); }

  std::unique_ptr<TestWorld> Run;
  FlowScene S;

 private:
  // The panels are bare objects without widgets, enough for the HUD to hold references to. They
  // sit under the application root, where the scenario scene files also place theirs.
  void AddPanels(engine::SceneObject& root, CGameplayUIBase& ui) {
    engine::World& w = Run->World;
    ui.MainMenuPanel = w.CreateObject("MainMenu", &root);
    ui.GamePlayPanel = w.CreateObject("GamePlay", &root);
    ui.RestartPanel = w.CreateObject("Restart", &root);
    ui.PanalGameEndWithSuccess = w.CreateObject("Success", &root);
    ui.PanalGameEndWithFail = w.CreateObject("Fail", &root);
    ui.WeaponInventroy = w.CreateObject("Inventory", &root);
    ui.SkipButton = w.CreateObject("Skip", &root);
    ui.HorizontalDragIndicator = w.CreateObject("DragHint", &root);
    ui.HorizontalSwipeIndicator = w.CreateObject("SwipeHint", &root);
    ui.TapAndDragIndicator = w.CreateObject("TapHint", &root);
  }
  // Builds the same shape as the level in the scenario scene files: a root tagged "Level" and a
  // child tagged "CMCamera" with the virtual camera below it. Change both together.
  void AddLevel(engine::SceneObject& scene, const FlowLevel& level) {
    engine::World& w = Run->World;
    engine::SceneObject* root = w.CreateObject(level.Name, &scene);
    root->SetTag("Level");
    auto* object = root->AddComponent<CProductSpecificLevelObject>();
    object->RequireSceneReloadAtRestart = level.ReloadAtRestart;
    S.Processors.push_back(root->AddComponent<CRecordingProcessor>());
    S.LevelRoots.push_back(root);
    engine::VirtualCamera* vcam = nullptr;
    if (level.WithRig) {
      engine::SceneObject* rig = w.CreateObject("Rig", root);
      // The tag is on the rig while the camera component is on its child, so an entry in Rigs
      // leads to the child and not to the tagged object.
      rig->SetTag("CMCamera");
      vcam = w.CreateObject("VirtualCamera", rig)->AddComponent<engine::VirtualCamera>();
    }
    // Pushed even when null, so that one index means the same level in LevelRoots, Processors and
    // Rigs.
    S.Rigs.push_back(vcam);
  }
};

}  // namespace entourage::test
