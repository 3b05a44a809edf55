// The product's HUD as the content authors it (content/prefabs/Hud.json), instanced as the
// application root of a small level scene: it loads without errors, wires every widget the HUD
// needs, its buttons reach the application's operations when pressed, and a popup flies to its
// counter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tab_to_play_receiver.h"
#include "gameplay/product_gameplay_ui.h"
#include "gameplay/register_product_ui.h"
#include "platform/engine/operations.h"
#include "platform/render/register.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "ui/hud_fixture.h"
#include "ui/object_visibility_controller.h"

namespace entourage {
namespace {

using test::LogCapture;
using test::TestWorld;

// Stands in for the application's components on the root: records every operation asked of it.
class COperationRecorder : public engine::Component {
  ENGINE_TYPE(COperationRecorder)
 public:
  // Operations in the order they were called, with any argument in parentheses. Tests compare the
  // whole list, so an extra, missing or reordered call fails them.
  std::vector<std::string> Calls;
  // The names are string literals, so the pointer each lambda captures stays valid for as long as
  // the table is used.
  static void Operations(engine::OpTable& ops) {
    for (const char* name : {"StartPlay", "OnRestartClicked", "PassLevel", "OnNextLevelClicked",
                             "OnNextLevelWithWithMultipliedCoinClicked", "OnInventoryCloseClicked",
                             "OnGameEndWithSuccessAnimationFinished"})
      ops(name, [name](COperationRecorder& self) { self.Calls.emplace_back(name); });
    // Registered apart from the loop because it takes an argument. A button bound with 1 is
    // recorded as "SetSpecialSceneLoadRequest(1)".
    ops("SetSpecialSceneLoadRequest",
        [](COperationRecorder& self, int level) {
          self.Calls.push_back("SetSpecialSceneLoadRequest(" + std::to_string(level) + ")");
        },
        {"levelInd"});
  }
};

// Turns the HUD's different reference types into the plain bool that the table of widgets stores.
template <class R>
bool Wired(const R& ref) {
  return static_cast<bool>(ref);
}

// A content folder holding the real HUD prefabs and one level scene that instances them.
std::string LevelContent() {
  namespace fs = std::filesystem;
  // One folder per test process: CTest runs the cases of this program side by side.
  const fs::path dir =
      fs::temp_directory_path() / ("entourage-hud-prefab-" + std::to_string(::getpid()));
  // A folder from an earlier fixture in this process, or from an old process with the same id,
  // would make copy_file fail on files that already exist.
  fs::remove_all(dir);
  fs::create_directories(dir / "prefabs");
  fs::create_directories(dir / "scenes");
  // Finding "Hud" at position 0 means the file name starts with it, so prefabs with that prefix
  // are copied along with Hud.json itself.
  for (const auto& entry : fs::directory_iterator(fs::path(ENTOURAGE_CONTENT_DIR) / "prefabs"))
    if (entry.path().filename().string().rfind("Hud", 0) == 0)
      fs::copy_file(entry.path(), dir / "prefabs" / entry.path().filename());
  // The stream is a temporary, closed at the end of its statement, so the file is complete before
  // the world reads the folder.
  std::ofstream(dir / "build.json") << R"({"scenes": ["HudLevel"]})";
  // The scene adds the recorder to the HUD's own root, where Load looks it up with GetComponent,
  // and puts the camera below that root. The coin account sits on a separate object.
  std::ofstream(dir / "scenes" / "HudLevel.json") << R"({"objects": [
    {"prefab": "Hud", "name": "App", "components": [{"type": "COperationRecorder"}],
     "children": [{"name": "MainCamera", "tag": "MainCamera", "position": [0, 4, -9],
                   "components": [{"type": "Camera"}]}]},
    {"name": "Game", "components": [{"type": "CFakeCoinAccount"}]}]})";
  return dir.string();
}

class HudPrefabTest : public ::testing::Test {
 protected:
  // The content folder is written before the world is built on it. The component types are
  // registered here, ahead of Load, because the scene and its prefabs name them by string. The
  // 1080 by 1920 screen fixes the pixel positions the popup test expects.
  HudPrefabTest() : W(LevelContent()) {
    engine::RegisterUiTypes();
    engine::RegisterRenderTypes();
    RegisterUiBaseTypes();
    RegisterUiAnimationTypes();
    RegisterProductUiTypes();
    engine::TypeRegistry::Global().Register<COperationRecorder>();
    engine::TypeRegistry::Global().Register<CTabToPlayReceiver>();  // on the main menu
    engine::TypeRegistry::Global().Register<test::CFakeCoinAccount>();
    engine::InstallUi(W.World).SetScreenSize(1080, 1920);
  }
  // Captures the log around the scene load alone, so Errors holds no lines from later frames. The
  // frame at the end lets the new components run once before a test looks at them.
  void Load() {
    LogCapture log;
    ASSERT_TRUE(W.World.LoadSceneNow("HudLevel"));
    Errors = log.Lines;
    Hud = CGameplayUIBase::Instance.Get();
    ASSERT_NE(Hud, nullptr);
    Recorder = Hud->GetComponent<COperationRecorder>();
    W.Step();
  }
  // The path starts below the HUD's root, with names joined by slashes, as in
  // "Success/Card/NextButton".
  engine::SceneObject* Find(const std::string& path) const {
    return Hud->GetSceneObject().Find(path);
  }
  // A finger down and up again in the middle of the widget at `path`.
  void Tap(const std::string& path) {
    engine::SceneObject* widget = Find(path);
    ASSERT_NE(widget, nullptr) << path;
    // Read at the moment of the tap, because entrance clips may have moved the widget since its
    // panel was shown.
    const glm::vec2 at = engine::RectTransform::Of(*widget)->GetScreenRect().Center();
    // Press and release each get a frame of their own, so the UI sees the pointer down before it
    // sees it up.
    W.Input.SetPointer(true, at);
    W.Step();
    W.Input.SetPointer(false, at);
    W.Step();
  }

  TestWorld W;
  std::vector<std::string> Errors;
  // Null when the HUD is not the product's own class, which is why the product entries in the
  // wiring table test it first.
  CProductSpecificGamePlayUI* Product() const {
    return dynamic_cast<CProductSpecificGamePlayUI*>(Hud);
  }

  // Set by Load and null before it. The world's scene owns both objects.
  CGameplayUIBase* Hud = nullptr;
  COperationRecorder* Recorder = nullptr;
};

TEST_F(HudPrefabTest, ThePrefabLoadsCleanAndWiresEveryWidgetTheHudNeeds) {
  Load();
  // The message is evaluated only when the check fails, and then Errors has at least one line for
  // front() to return.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // Collected in a table and checked with EXPECT_TRUE, so one run names all the unwired widgets
  // instead of stopping at the first. The two tutorial entries also require their objects to be
  // hidden.
  const std::pair<const char*, bool> wired[] = {
      {"GameResultTextSuccess", Wired(Hud->GameResultTextSuccess)},
      {"GameResultTextFail", Wired(Hud->GameResultTextFail)},
      {"FeverModePanel", Wired(Hud->FeverModePanel)},
      {"MainMenuPanel", Wired(Hud->MainMenuPanel)},
      {"GamePlayPanel", Wired(Hud->GamePlayPanel)},
      {"RestartPanel", Wired(Hud->RestartPanel)},
      {"GamePlayPanelRunModeAddOnsVisibility", Wired(Hud->GamePlayPanelRunModeAddOnsVisibility)},
      {"FeverModeSlider", Wired(Hud->FeverModeSlider)},
      {"ImageProgressFill", Wired(Hud->ImageProgressFill)},
      {"ProgressBar", Wired(Hud->ProgressBar)},
      {"LevelText", Wired(Hud->LevelText)},
      {"RewardText", Wired(Hud->RewardText)},
      {"RewardTextVeryImportant", Wired(Hud->RewardTextVeryImportant)},
      {"CollectedCoinsText", Wired(Hud->CollectedCoinsText)},
      {"RewardDestination", Wired(Hud->RewardDestination)},
      {"BonusText", Wired(Hud->BonusText)},
      {"BonusDestination", Wired(Hud->BonusDestination)},
      {"BonusAnimation", Wired(Hud->BonusAnimation)},
      {"AchivementObject", Wired(Hud->AchivementObject)},
      {"PanalGameEndWithSuccess", Wired(Hud->PanalGameEndWithSuccess)},
      {"PanalGameEndWithFail", Wired(Hud->PanalGameEndWithFail)},
      {"ParticlesWin", Wired(Hud->ParticlesWin)},
      {"TextWinCointMultiplied", Wired(Hud->TextWinCointMultiplied)},
      {"TextWinCoinBaseValue", Wired(Hud->TextWinCoinBaseValue)},
      {"TextLooseCoinBaseValue", Wired(Hud->TextLooseCoinBaseValue)},
      {"WeaponInventroy", Wired(Hud->WeaponInventroy)},
      {"ItemName", Wired(Hud->ItemName)},
      {"ItemCount", Wired(Hud->ItemCount)},
      {"MainMenuTotalCoins", Wired(Hud->MainMenuTotalCoins)},
      {"MainMenuTotalCoinsCounter", Wired(Hud->MainMenuTotalCoinsCounter)},
      {"HorizontalDragIndicator", Wired(Hud->HorizontalDragIndicator)},
      {"HorizontalSwipeIndicator", Wired(Hud->HorizontalSwipeIndicator)},
      {"TapAndDragIndicator", Wired(Hud->TapAndDragIndicator)},
      {"SkipButton", Wired(Hud->SkipButton)},
      {"Cam", Wired(Hud->GetCam())},
      {"AchivementObjectCache.mText", Wired(Hud->GetAchivementObjectCache().mText)},
      {"AchivementObjectCache.mAnimation", Wired(Hud->GetAchivementObjectCache().mAnimation)},
      {"RewardDestination's clip",
       Hud->RewardDestination->GetComponent<CUIClipPlayer>() != nullptr},
      {"MainMenuTotalCoinsCounter.m_Text", Wired(Hud->MainMenuTotalCoinsCounter->m_Text)},
      {"FeverModeSlider's fill", Hud->FeverModeSlider->GetFillRect() != nullptr},
      {"Joystick", Product() && Wired(Product()->Joystick)},
      {"Tutorial", Product() && Wired(Product()->Tutorial) && !Product()->Tutorial->IsActiveSelf()},
      {"TutorialPlay",
       Product() && Wired(Product()->TutorialPlay) && !Product()->TutorialPlay->IsActiveSelf()},
  };
  for (const auto& [field, set] : wired) EXPECT_TRUE(set) << field;
  EXPECT_FALSE(Hud->GamePlayPanelRunModeAddOnsVisibility->ObjectList.empty());
  // The popup templates are live texts under the popup layer, hidden until copied.
  EXPECT_EQ(Hud->RewardText->GetSceneObject().GetParent()->GetName(), "Popups");
  EXPECT_FALSE(Hud->RewardText->GetSceneObject().IsActiveSelf());
  EXPECT_EQ(Hud->GetVisiblePanel(), EHudPanel::MainMenu);
}

TEST_F(HudPrefabTest, EachButtonCallsTheApplicationOperationsItIsBoundTo) {
  // Show brings up the panel that holds the button, and Calls is the exact sequence one tap must
  // record. The special button needs two calls in order: the level request has to be made before
  // the move to the next level.
  struct Case {
    const char* Button;
    std::function<void(CGameplayUIBase&)> Show;
    std::vector<std::string> Calls;
  };
  const Case cases[] = {
      {"MainMenu/PlayButton", [](CGameplayUIBase& h) { h.EnterMainMenu(); }, {"StartPlay"}},
      {"GamePlay/RetryButton",
       [](CGameplayUIBase& h) { h.ShowGamePlayUIs(); },
       {"OnRestartClicked"}},
      {"GamePlay/PlaySkipButton", [](CGameplayUIBase& h) { h.ShowGamePlayUIs(); }, {"PassLevel"}},
      {"Success/Card/NextButton",
       [](CGameplayUIBase& h) { h.ShowWinUIs(); },
       {"OnNextLevelClicked"}},
      {"Success/Card/MultiplyButton",
       [](CGameplayUIBase& h) { h.ShowWinUIs(); },
       {"OnNextLevelWithWithMultipliedCoinClicked"}},
      {"Success/Card/SpecialButton",
       [](CGameplayUIBase& h) { h.ShowWinUIs(); },
       {"SetSpecialSceneLoadRequest(1)", "OnNextLevelClicked"}},
      {"Fail/Card/RetryButton", [](CGameplayUIBase& h) { h.ShowFailUIs(); }, {"OnRestartClicked"}},
      {"Fail/Card/SkipButton", [](CGameplayUIBase& h) { h.ShowFailUIs(); }, {"PassLevel"}},
      {"Inventory/CloseButton",
       [](CGameplayUIBase& h) { h.ShowWeaponInventory(); },
       {"OnInventoryCloseClicked"}},
  };
  Load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Button);
    // Returns to the main menu with the inventory closed, so a panel left open by the previous
    // case does not affect this one.
    Hud->EnterMainMenu();
    Hud->CloseWeaponInventory();
    c.Show(*Hud);
    W.Step(40);  // entrance clips settle
    // Cleared after the wait, not before it: the win card's entrance reports its own end during
    // those frames, and that call would otherwise be compared with the button's.
    Recorder->Calls.clear();
    Tap(c.Button);
    EXPECT_EQ(Recorder->Calls, c.Calls);
  }
}

TEST_F(HudPrefabTest, TheWinCardsEntranceEndTellsTheApplication) {
  Load();
  Hud->ShowWinUIs();
  // 40 frames are about 0.67 s at 60 a second, long enough for the card's entrance to end.
  W.Step(40);
  // Comparing the whole list also shows that the end is reported once and not repeated.
  EXPECT_EQ(Recorder->Calls, std::vector<std::string>{"OnGameEndWithSuccessAnimationFinished"});
  EXPECT_NE(Hud->GetParticlesWinInstance(), nullptr);
}

TEST_F(HudPrefabTest, APopupFliesFromTheCoinOnScreenToTheCoinCounterInTheTopRightCorner) {
  Load();
  Hud->ShowGamePlayUIs();
  W.Step();
  auto* account = W.World.FindObjectOfType<test::CFakeCoinAccount>();
  account->Session = 3;
  // The camera at (0, 4, -9) looking down +z puts (0, 4, 0) at the middle of the screen.
  Hud->StartPointCollectAnim({0, 4, 0}, 3, {0, 0, 0}, true);
  engine::SceneObject* popup = Hud->GetLastPopupObject();
  ASSERT_NE(popup, nullptr);
  const glm::vec2 start = engine::RectTransform::Of(*popup)->GetScreenPosition();
  // The middle of the screen is (540, 960). The popup may start up to 50 pixels right of and above
  // it, and the small margin covers float rounding.
  EXPECT_GE(start.x, 540 - 1e-2f);
  EXPECT_LE(start.x, 590 + 1e-2f);
  EXPECT_GE(start.y, 960 - 1e-2f);
  EXPECT_LE(start.y, 1010 + 1e-2f);
  const glm::vec2 counter = engine::RectTransform::Of(*Hud->RewardDestination)->GetScreenPosition();
  // Screen y grows upwards here, so x above 800 of 1080 and y above 1500 of 1920 is the top right
  // corner.
  EXPECT_GT(counter.x, 800);
  EXPECT_GT(counter.y, 1500);
  // Turns false once the popup is destroyed, so the loop uses the raw pointer only while the
  // object exists.
  engine::Ref<engine::SceneObject> ref(popup);
  glm::vec2 last = start;
  int frames = 0;
  // The limit of 120 frames, two seconds, ends the loop even if the popup never goes away; the
  // check on ref then fails.
  while (ref && frames < 120) {
    // Taken before the step, because the popup may be gone after it. The last value is therefore
    // from the frame before it disappeared.
    last = engine::RectTransform::Of(*popup)->GetScreenPosition();
    W.Step();
    ++frames;
  }
  EXPECT_FALSE(ref);
  // 0.85 s is 51 frames, and the tolerance allows three frames either way.
  EXPECT_NEAR(frames / 60.0f, 0.85f, 0.05f);  // 0.5 s hop, 0.35 s flight
  // The last position seen is a frame short of arrival, so the popup needs to be near the counter
  // and not exactly on it.
  EXPECT_LT(glm::distance(last, counter), 40.0f);
  EXPECT_EQ(account->Total, 3);
  EXPECT_EQ(Hud->CollectedCoinsText->GetText(), "3");
}

}  // namespace
}  // namespace entourage
