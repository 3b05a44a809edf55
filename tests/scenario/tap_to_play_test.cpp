// The shipped game's main menu is left by a tap anywhere on it (the level already runs behind
// the menu): on an empty spot or on the title, as on the PLAY button; a tap on SET opens the
// settings instead, and a tap on the settings panel starts nothing either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

class TapToPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data =
        fs::temp_directory_path() / ("entourage-tap-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Data);
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, Data.string(), 1, false});
    World->GetInput().SetSource(&Input);
    ASSERT_TRUE(World->LoadSceneNow(World->GetContent().GetBuildList().front()));
    ASSERT_TRUE(StepUntil([] { return Menu(); }, 120)) << "the main menu never came up";
    for (int i = 0; i < 60; ++i) World->Step();  // the menu has settled
  }
  void TearDown() override {
    World->GetInput().SetSource(nullptr);
    World.reset();
    engine::Prefs::Global().Close();
    fs::remove_all(Data);
  }

  static CAppBase* App() { return CAppBase::Instance.Get(); }
  static bool Menu() { return App() && App()->GetAppState() == EAppState::MainMenuEntered; }
  static bool Playing() {
    const CGameManagerBase* game = CGameManagerBase::Instance.Get();
    return App() && App()->GetAppState() == EAppState::WaitLevelFinish && game &&
           game->GetIsGameRunning();
  }
  bool StepUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) World->Step();
    return done();
  }
  glm::vec2 CentreOf(const std::string& path) const {
    const engine::SceneObject* widget = CGameplayUIBase::Instance
                                            ? CGameplayUIBase::Instance->GetSceneObject().Find(path)
                                            : nullptr;
    EXPECT_NE(widget, nullptr) << path;
    return widget ? engine::RectTransform::Of(*widget)->GetScreenRect().Center() : glm::vec2{};
  }
  // A finger down and up again, as a player taps.
  void Tap(glm::vec2 at) {
    Input.SetPointer(true, at);
    World->Step();
    Input.SetPointer(false, at);
    World->Step();
  }

  fs::path Data;
  std::unique_ptr<engine::World> World;
  engine::ScriptedInput Input;
};

TEST_F(TapToPlayTest, ATapOnAnEmptySpotOrOnTheTitleStartsTheLevel) {
  const glm::vec2 spots[] = {CentreOf("MainMenu") + glm::vec2(0, -80), CentreOf("MainMenu/Title")};
  for (int run = 0; run < 2; ++run) {
    if (run > 0) {
      TearDown();
      SetUp();
    }
    ASSERT_TRUE(Menu());
    Tap(spots[run]);
    EXPECT_TRUE(StepUntil(Playing, 10)) << (run == 0 ? "an empty spot" : "the title");
  }
}

TEST_F(TapToPlayTest, TheSettingsButtonOpensTheSettingsAndStartsNothing) {
  Tap(CentreOf("MainMenu/SettingsButton"));
  for (int i = 0; i < 30; ++i) World->Step();
  EXPECT_TRUE(Menu()) << "the level started from the settings button";
  const engine::SceneObject* panel =
      CGameplayUIBase::Instance->GetSceneObject().Find("Settings/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsActiveInHierarchy()) << "the settings did not open";
  // A tap on the open panel's card is the panel's, not the menu's.
  Tap(CentreOf("Settings/Panel/Card/Title"));
  for (int i = 0; i < 10; ++i) World->Step();
  EXPECT_TRUE(Menu());
  EXPECT_FALSE(App()->GetIsFirstTabReceived());
  // Closed again, the menu takes a tap as before.
  Tap(CentreOf("Settings/Panel/Card/Close"));
  ASSERT_TRUE(StepUntil([&] { return !panel->IsActiveInHierarchy(); }, 120)) << "never closed";
  EXPECT_TRUE(Menu());
  Tap(CentreOf("MainMenu") + glm::vec2(0, -80));
  EXPECT_TRUE(StepUntil(Playing, 10));
}

}  // namespace
}  // namespace entourage
