// The HUD as a player sees it, drawn offscreen: a small level scene whose application root is
// the real HUD prefab, played through its menu, a coin popup, the win and the fail screens,
// with scripted taps on the buttons driving the application. Each screen is written as a PNG
// into the build folder and checked at a few pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "app/level_manager_base.h"
#include "app/user_persistent_data.h"
#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "platform/window/window_front_end.h"
#include "support/offscreen_window.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

// Names a folder after the process id and `name`, so test processes running side by side do not
// share one. Within a process the same name gives the same path, which is emptied at each call, so
// every test starts from fresh content and no saved data.
fs::path TempDir(const char* name) {
  const fs::path dir = fs::temp_directory_path() /
                       (std::string("entourage-hud-") + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A content folder with the real HUD prefabs and one late-load level scene with two levels.
std::string LevelContent() {
  const fs::path dir = TempDir("content");
  fs::create_directories(dir / "prefabs");
  fs::create_directories(dir / "scenes");
  // rfind with position 0 can only match at the very start, so this is a prefix test: "Hud.json"
  // would be copied, "MyHud.json" would not.
  for (const auto& entry : fs::directory_iterator(fs::path(ENTOURAGE_CONTENT_DIR) / "prefabs"))
    if (entry.path().filename().string().rfind("Hud", 0) == 0)
      fs::copy_file(entry.path(), dir / "prefabs" / entry.path().filename());
  // The unnamed stream is closed at the end of this statement, so the file is complete on disk
  // before a world reads it.
  std::ofstream(dir / "build.json") << R"({"scenes": ["HudLevel"]})";
  // Several expected values in the tests come from here. InitialCoinValue 120 is the menu's "120"
  // and the base of the 125 after a five-coin pickup, and ClearColor #1A3366 is the sky colour
  // looked for above the menu. MainCamera has no children, which the fail test relies on when it
  // counts the emoji.
  std::ofstream(dir / "scenes" / "HudLevel.json") << R"({"objects": [
    {"name": "Bus", "components": [{"type": "CSubjectCreator"}]},
    {"prefab": "Hud", "name": "App", "components": [
       {"type": "CProductSpecificApp", "AppLaunchMode": "LateGameplayLoad"},
       {"type": "CProductSpecificGameManager"},
       {"type": "CLevelManagerBase"},
       {"type": "CUserPersistentData", "InitialCoinValue": 120}],
     "children": [
       {"name": "MainCamera", "tag": "MainCamera", "position": [0, 5, -11], "rotation": [18, 0, 0],
        "components": [{"type": "Camera", "FieldOfView": 50, "ClearColor": "#1A3366"}]}]},
    {"name": "Adjuster", "components": [{"type": "CCamRatioAdjuster"}]},
    {"name": "Effects", "components": [{"type": "CEffectManagerBase", "FailEmoji": "prefab:HudFailEmoji"}]},
    {"name": "Ground", "components": [{"type": "MeshRenderer", "Mesh": "Plane", "Color": "#6B8E5A"}]},
    {"name": "Level 1", "tag": "Level", "components": [
       {"type": "CProductSpecificLevelObject", "RequireSceneReloadAtRestart": false},
       {"type": "CProductSpecificLevelProcessor"}],
     "children": [{"name": "Rig", "tag": "CMCamera", "children": [
       {"name": "VirtualCamera", "position": [0, 5, -11], "rotation": [18, 0, 0],
        "components": [{"type": "VirtualCamera", "Lens": {"FieldOfView": 50}}]}]}]},
    {"name": "Level 2", "tag": "Level", "components": [
       {"type": "CProductSpecificLevelObject", "RequireSceneReloadAtRestart": false},
       {"type": "CProductSpecificLevelProcessor"}],
     "children": [{"name": "Rig", "tag": "CMCamera", "children": [
       {"name": "VirtualCamera", "position": [0, 5, -11], "rotation": [18, 0, 0],
        "components": [{"type": "VirtualCamera", "Lens": {"FieldOfView": 50}}]}]}]}
  ]})";
  return dir.string();
}

// Each test gets its own window, world and data folder. The tests drive the application by
// stepping frames and tapping, call Shoot, and then compare pixels of the kept picture with widget
// rects read from the live HUD.
class HudScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Front = test::OpenOffscreenWindow();
    // A skip here leaves SetUp at once and the test body does not run, but TearDown still does,
    // with World and Front both null. Resetting them is then a no-op.
    if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
    const std::string content = LevelContent();
    World = std::make_unique<engine::World>(content);
    // The data folder is emptied for each test, so the coin balance and level progress start from
    // the scene's own values.
    SetUpWorld(*World, {content, TempDir("data").string(), 5, false});
    // The world is given the address of a member, so Input has to outlive its use by World.
    // TearDown destroys the world while Input still exists.
    World->GetInput().SetSource(&Input);
    ASSERT_TRUE(World->LoadSceneNow("HudLevel"));
    // Read only after the scene is loaded, since the application and HUD are objects of that
    // scene. Both are borrowed pointers, not owned by the fixture.
    App = CAppBase::Instance.Get();
    Hud = CGameplayUIBase::Instance.Get();
    // A fatal failure in SetUp keeps the test body from running, so the helpers use App and Hud
    // without null checks.
    ASSERT_NE(App, nullptr);
    ASSERT_NE(Hud, nullptr);
  }
  void TearDown() override {
    // The world goes first, while its window and input source still exist. Prefs and Screen are
    // process-wide, so they are closed and reset here to keep one test's state out of the next.
    World.reset();
    engine::Prefs::Global().Close();
    Front.reset();
    engine::Screen::Get().Reset();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World->Step();
  }
  bool StepUntil(EAppState state, int limit = 600) {
    // The state is tested before each step: if it already holds, no frame runs. A state entered
    // and left within a single step is not seen. At 60 frames a second the default limit is ten
    // seconds of play, after which the result is false.
    for (int i = 0; i < limit && App->GetAppState() != state; ++i) World->Step();
    return App->GetAppState() == state;
  }
  engine::SceneObject* Widget(const std::string& path) const {
    return Hud->GetSceneObject().Find(path);
  }
  engine::UiRect RectOf(const std::string& path) const {
    engine::SceneObject* widget = Widget(path);
    // Only a non-fatal check can be used in a function that returns a value, so a wrong path is
    // reported and the caller goes on with a default rect.
    EXPECT_NE(widget, nullptr) << path;
    return widget ? engine::RectTransform::Of(*widget)->GetScreenRect() : engine::UiRect{};
  }
  // A finger down and up again over the button, as a player taps it.
  void Tap(const std::string& path) {
    // The point is taken once, so the finger comes up where it went down even if the press moves
    // or hides the button.
    const glm::vec2 at = RectOf(path).Center();
    Input.SetPointer(true, at);
    // A frame has to run with the pointer down before it is lifted, or the release would overwrite
    // the press unseen. A tap therefore always advances the game by two frames.
    Step();
    Input.SetPointer(false, at);
    Step();
  }
  // Draws the frame, writes it as `name`.png into the build folder and keeps it for checks.
  void Shoot(const std::string& name) {
    Front->Render(*World);
    ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/" + name + ".png"));
    // ColourIn and CountIn read this picture but take widget rects from the live HUD. Stepping the
    // world between Shoot and the checks could make the two disagree.
    Frame = Front->CaptureFrame();
    ASSERT_TRUE(Frame);
  }
  // The colour at a fraction of a widget's screen rect (0, 0 = its bottom left).
  glm::vec3 ColourIn(const std::string& path, float fx, float fy) const {
    const engine::UiRect r = RectOf(path);
    // The result is cut down to a whole pixel: for a rect from x 100 to 300, fx 0.08 gives pixel
    // 116.
    const int x = static_cast<int>(r.Min.x + r.Width() * fx);
    const int y = static_cast<int>(r.Min.y + r.Height() * fy);
    return glm::vec3(Frame->GetPixel(x, y));
  }
  // Pixels inside a widget's rect that match `colour` within a tolerance.
  int CountIn(const std::string& path, glm::vec3 colour, float tolerance = 0.12f) const {
    return CountIn(RectOf(path), colour, tolerance);
  }
  int CountIn(const engine::UiRect& r, glm::vec3 colour, float tolerance) const {
    int n = 0;
    for (int y = static_cast<int>(r.Min.y); y < static_cast<int>(r.Max.y); ++y)
      for (int x = static_cast<int>(r.Min.x); x < static_cast<int>(r.Max.x); ++x) {
        // Parts of a widget outside the picture are skipped, so only its visible pixels count.
        if (x < 0 || y < 0 || x >= Frame->GetWidth() || y >= Frame->GetHeight()) continue;
        const glm::vec3 d = glm::abs(glm::vec3(Frame->GetPixel(x, y)) - colour);
        // Every channel must be within the tolerance on its own; 0.12 is about 30 steps of 255.
        n += d.x < tolerance && d.y < tolerance && d.z < tolerance ? 1 : 0;
      }
    return n;
  }
  static testing::AssertionResult Near(glm::vec3 actual, glm::vec3 expected,
                                       float tolerance = 0.12f) {
    // Returning an AssertionResult lets a failed check print the colour that was found.
    const glm::vec3 d = glm::abs(actual - expected);
    if (d.x < tolerance && d.y < tolerance && d.z < tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "colour " << actual.r << ", " << actual.g << ", " << actual.b;
  }
  static glm::vec3 Hex(int rgb) {
    // Splits 0xRRGGBB into channels from 0 to 1: 0xF08020 becomes 240, 128, 32 and so about 0.94,
    // 0.50, 0.13.
    return glm::vec3((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF) / 255.0f;
  }

  // Late-load: from the menu, press play and let the game run for a moment.
  void PlayFromMenu() {
    ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
    Tap("MainMenu/PlayButton");
    ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish));
    Step(20);
  }
  void EndLevel(EEndGameState outcome) {
    // This only records the outcome. The application acts on it in the following frames, so the
    // level must be running, as PlayFromMenu leaves it, for the wait below to mean the result
    // screen was reached.
    App->GetGameManager()->SetEndGameState(outcome);
    ASSERT_TRUE(StepUntil(EAppState::Wait));
    Step(40);  // entrance clips settle
  }

  std::unique_ptr<engine::WindowFrontEnd> Front;
  std::unique_ptr<engine::World> World;
  engine::ScriptedInput Input;
  CAppBase* App = nullptr;
  CGameplayUIBase* Hud = nullptr;
  std::unique_ptr<engine::Texture> Frame;
};

TEST_F(HudScreensTest, TheMainMenuShowsTheTitleTheCountedTotalAndThePlayButton) {
  ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
  Step(90);  // the total has counted up
  EXPECT_EQ(Hud->GetMainMenuTotalCoinsText(), "120");
  Shoot("hud_main_menu");
  // Sampled close to the left edge to hit the button's face rather than the white letters of its
  // label. The other button checks do the same.
  EXPECT_TRUE(Near(ColourIn("MainMenu/PlayButton", 0.08f, 0.5f), Hex(0xF08020)));
  EXPECT_TRUE(Near(ColourIn("MainMenu/TotalCoins/Icon", 0.5f, 0.5f), Hex(0xFFC820)));
  EXPECT_GT(CountIn("MainMenu/Title", {1, 1, 1}, 0.1f), 300);             // white letters
  EXPECT_GT(CountIn("MainMenu/TotalCoins/Count", {1, 1, 1}, 0.15f), 40);  // "120"
  EXPECT_GT(CountIn("MainMenu/PlayButton/Label", {1, 1, 1}, 0.1f), 200);  // "PLAY"
  // The play panel is not shown: its top bar's dim band is absent at the top of the sky.
  EXPECT_TRUE(Near(glm::vec3(Frame->GetPixel(Frame->GetWidth() / 2, Frame->GetHeight() - 3)),
                   Hex(0x1A3366)));
}

TEST_F(HudScreensTest, TheRunningHudShowsItsBarsAndACoinPopupOnItsWayToTheCounter) {
  PlayFromMenu();
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::GamePlay);
  App->GetGameManager()->SetProgressPercent(60);
  Step();
  App->GetGameManager()->CollectReward({0, 1, 0}, 5, {0, 0, 0}, true);
  // A Ref rather than a raw pointer, because the popup is destroyed during this test and the Ref
  // then tests false.
  engine::Ref<engine::SceneObject> popup(Hud->GetLastPopupObject());
  ASSERT_TRUE(popup);
  Step(40);  // 0.67 s: hopped beside the coin, now flying to the counter
  ASSERT_TRUE(popup->IsActiveInHierarchy());
  const glm::vec2 at = engine::RectTransform::Of(*popup)->GetScreenPosition();
  const glm::vec2 counter = engine::RectTransform::Of(*Hud->RewardDestination)->GetScreenPosition();
  const glm::vec2 coin = glm::vec2(engine::UiService::ProjectToScreen(*World, {0, 1, 0}));
  EXPECT_GT(at.y, coin.y + 20);  // above the coin, below the counter
  EXPECT_LT(at.y, counter.y);
  Shoot("hud_play_popup");
  // The yellow "+5".
  EXPECT_GT(CountIn(engine::RectTransform::Of(*popup)->GetScreenRect(), Hex(0xFFD040), 0.15f), 30);
  // Progress is 60 percent, so 0.3 of the bar's width lies in the filled part and 0.8 beyond it.
  EXPECT_TRUE(Near(ColourIn("GamePlay/TopBar/ProgressBar", 0.3f, 0.5f), Hex(0x40E070)));
  EXPECT_FALSE(Near(ColourIn("GamePlay/TopBar/ProgressBar", 0.8f, 0.5f), Hex(0x40E070)));
  EXPECT_TRUE(Near(ColourIn("GamePlay/CoinCounter/Icon", 0.5f, 0.5f), Hex(0xFFC820)));
  EXPECT_TRUE(Near(ColourIn("GamePlay/RetryButton", 0.08f, 0.5f), Hex(0x3A6FD8)));
  EXPECT_GT(CountIn("GamePlay/TopBar/LevelText", {1, 1, 1}, 0.1f), 100);  // "LV. 1"
  EXPECT_EQ(Hud->LevelText->GetText(), "LV. 1");

  // Landed: the balance holds the coin, the counter shows the session's coins.
  Step(20);
  EXPECT_FALSE(popup);
  // 120 at the start plus the 5 collected; the counter below leaves out the starting balance.
  EXPECT_EQ(App->GetUserPersistentData()->GetTotalCoins(), 125);
  EXPECT_EQ(Hud->CollectedCoinsText->GetText(), "5");
}

TEST_F(HudScreensTest, TheWinScreenShowsItsButtonsAndItsNextButtonMovesToTheNextLevel) {
  PlayFromMenu();
  App->GetGameManager()->CollectReward({0, 1, 0}, 7, {0, 0, 0}, false);
  EndLevel(EEndGameState::Win);
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::Success);
  EXPECT_NE(Hud->GetParticlesWinInstance(), nullptr);
  Shoot("hud_win");
  EXPECT_TRUE(Near(ColourIn("Success/Card/NextButton", 0.06f, 0.5f), Hex(0x30B050)));
  EXPECT_TRUE(Near(ColourIn("Success/Card/MultiplyButton", 0.06f, 0.5f), Hex(0xF08020)));
  EXPECT_TRUE(Near(ColourIn("Success/Card/SpecialButton", 0.06f, 0.5f), Hex(0x8050D0)));
  EXPECT_GT(CountIn("Success/Card/Result", Hex(0x70FF90), 0.15f), 200);  // "Completed"
  EXPECT_EQ(Hud->GameResultTextSuccess->GetText(), "Completed");
  // Three times the 7 coins collected above, which count although no popup was asked for.
  EXPECT_EQ(Hud->TextWinCointMultiplied->GetText(), "Win 3X\n21");

  Tap("Success/Card/NextButton");
  ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
  // Levels are counted from 0, so 1 is "Level 2".
  EXPECT_EQ(App->GetLevelManager()->GetLevelInScene(), 1);
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::MainMenu);
  // The win particles are checked one frame after the menu is reached, not in the same frame.
  Step();
  EXPECT_EQ(Hud->GetParticlesWinInstance(), nullptr);
}

TEST_F(HudScreensTest, TheFailScreenShowsRetryAndSkipAndRetryPlaysTheLevelAgain) {
  PlayFromMenu();
  EndLevel(EEndGameState::Fail);
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::Fail);
  ASSERT_EQ(App->GetGameManager()->GetCam()->GetSceneObject().GetChildCount(), 1u);  // the emoji
  Shoot("hud_fail");
  EXPECT_TRUE(Near(ColourIn("Fail/Card/RetryButton", 0.06f, 0.5f), Hex(0x3A6FD8)));
  EXPECT_TRUE(Near(ColourIn("Fail/Card/SkipButton", 0.06f, 0.5f), Hex(0x707070)));
  EXPECT_GT(CountIn("Fail/Card/Result", Hex(0xFF7070), 0.15f), 200);  // "Failed"

  Tap("Fail/Card/RetryButton");
  // Checked straight after the tap's two frames, because stepping further would move on from this
  // state.
  EXPECT_EQ(App->GetAppState(), EAppState::RestartEnter);
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::Restart);
  // No tap on the play button is needed here: a retry leads back into play by itself, on the same
  // level and with the ended flag cleared.
  ASSERT_TRUE(StepUntil(EAppState::WaitLevelFinish));
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::GamePlay);
  EXPECT_EQ(App->GetLevelManager()->GetLevelInScene(), 0);
  EXPECT_FALSE(App->GetGameManager()->GetIsGameEnded());
}

}  // namespace
}  // namespace entourage
