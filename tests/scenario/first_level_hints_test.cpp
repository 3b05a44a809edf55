// The first level teaches: the HUD's creation hint shows while the character is made, and
// gives way to the play hint once the play area begins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/product_gameplay_ui.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

TEST(FirstLevelHints, TheCreationHintGivesWayToThePlayHint) {
  const auto data =
      std::filesystem::temp_directory_path() / ("entourage-hints-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data.string(), 1, false});
    CAutoplayBot bot(world, SBotPolicy{});
    world.GetInput().SetSource(&bot);
    ASSERT_TRUE(world.LoadSceneNow(world.GetContent().GetBuildList().front()));

    auto hud = [] { return CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get(); };
    auto shown = [](const engine::Ref<engine::SceneObject>& hint) {
      return hint && hint->IsActiveSelf();
    };
    int frame = 0;
    for (; frame < 3000 && !(hud() && shown(hud()->Tutorial)); ++frame) world.Step();
    ASSERT_TRUE(hud() && shown(hud()->Tutorial)) << "no creation hint on the first level";
    EXPECT_FALSE(shown(hud()->TutorialPlay));

    auto following = [] {
      const auto* level = CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
      return level && level->GetFollowerCount() > 0;
    };
    for (; frame < 6000 && !following(); ++frame) world.Step();
    ASSERT_TRUE(following());
    EXPECT_FALSE(shown(hud()->Tutorial));
    EXPECT_TRUE(shown(hud()->TutorialPlay));
    world.GetInput().SetSource(nullptr);
  }
  engine::Prefs::Global().Close();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace entourage
