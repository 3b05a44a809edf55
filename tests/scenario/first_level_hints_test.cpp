// The first level teaches: the HUD's creation hint shows while the character is made, and
// gives way to the play hint once the play area begins.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/pref_keys.h"
#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/product_gameplay_ui.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/first_level_run.h"
#include "ui/touch_gesture_ui.h"

namespace entourage {
namespace {

TEST(FirstLevelHints, TheCreationHintGivesWayToThePlayHint) {
  test::FirstLevelRun run("hints");
  ASSERT_TRUE(run.Loaded);
  {
    engine::World& world = run.Game;

    auto hud = &test::FirstLevelRun::Hud;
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
  }
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

// The first level's hints are animated hands: each plays its whole script while the player
// waits, and the play hint's hand and caption go once the player drags.
TEST(FirstLevelHints, TheHandsPlayTheirScriptsAndThePlayHintStopsWhenThePlayerMoves) {
  test::FirstLevelRun run("hands");
  ASSERT_TRUE(run.Loaded);
  {
    engine::World& world = run.Game;
    CAutoplayBot& bot = *run.Player;
    engine::ScriptedInput idle;
    auto hud = &test::FirstLevelRun::Hud;
    auto gesture = [](const engine::Ref<engine::SceneObject>& hint) {
      return hint ? hint->GetComponent<CTouchGestureUI>() : nullptr;
    };
    auto hand_shown = [](const CTouchGestureUI* g) {
      return g && g->TouchTransform && g->TouchTransform->GetSceneObject().IsActiveInHierarchy();
    };

    int frame = 0;
    for (; frame < 3000 && !(hud() && hud()->Tutorial && hud()->Tutorial->IsActiveSelf()); ++frame)
      world.Step();
    CTouchGestureUI* create = gesture(hud()->Tutorial);
    ASSERT_TRUE(create) << "the creation hint carries a gesture";
    world.GetInput().SetSource(&idle);
    for (int i = 0; i < 60 * 8 && create->GetLoopsCompleted() < 1; ++i) world.Step();
    EXPECT_GE(create->GetLoopsCompleted(), 1) << "a whole tapping script while the player waits";
    EXPECT_TRUE(hand_shown(create));

    world.GetInput().SetSource(&bot);
    CTouchGestureUI* move = gesture(hud()->TutorialPlay);
    ASSERT_TRUE(move) << "the play hint carries a gesture";
    for (; frame < 6000 && !hud()->TutorialPlay->IsActiveSelf(); ++frame) world.Step();
    ASSERT_TRUE(hud()->TutorialPlay->IsActiveSelf());
    // The bot may already be dragging: let go, and watch a fresh hint.
    world.GetInput().SetSource(&idle);
    idle.SetPointer(false, {270, 300});
    world.Step();
    move->StopImmediate();
    move->Play();
    for (int i = 0; i < 60 * 8 && move->GetLoopsCompleted() < 1; ++i) world.Step();
    EXPECT_GE(move->GetLoopsCompleted(), 1);
    EXPECT_TRUE(hand_shown(move));
    EXPECT_TRUE(move->Title && move->Title->GetSceneObject().IsActiveSelf());

    // The player drags: hand and caption go; the hint object itself stays as the game set it.
    idle.SetPointer(true, {270, 300});
    world.Step();
    for (int i = 1; i <= 10; ++i) {
      idle.MovePointer({270 + 25.0f * static_cast<float>(i), 300});
      world.Step();
    }
    EXPECT_FALSE(hand_shown(move));
    EXPECT_FALSE(move->Title->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(move->IsGestureRunning());
    EXPECT_TRUE(hud()->TutorialPlay->IsActiveSelf());
  }
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

// Once the player has steered, the play hint stays away for the rest of the level, and no
// hint of either kind shows behind the win screen.
TEST(FirstLevelHints, AfterTheFirstSteerThePlayHintStaysAwayAndNoHintShowsOnTheResult) {
  test::FirstLevelRun run("gone");
  ASSERT_TRUE(run.Loaded);
  {
    engine::World& world = run.Game;
    auto hud = &test::FirstLevelRun::Hud;
    // A hint shows when its hand or its caption is on the screen.
    auto hint_shown = [](const engine::Ref<engine::SceneObject>& hint) {
      if (!hint || !hint->IsActiveInHierarchy()) return false;
      const CTouchGestureUI* g = hint->GetComponent<CTouchGestureUI>();
      return g &&
             ((g->TouchTransform && g->TouchTransform->GetSceneObject().IsActiveInHierarchy()) ||
              (g->Title && g->Title->GetSceneObject().IsActiveInHierarchy()));
    };
    auto level = [] {
      return CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
    };
    int frame = 0;
    for (; frame < 6000 && !(level() && level()->GetFollowerCount() > 0); ++frame) world.Step();
    ASSERT_TRUE(level() && level()->GetFollowerCount() > 0);
    ASSERT_TRUE(hud()->TutorialPlay && hud()->TutorialPlay->IsActiveSelf());
    EXPECT_FALSE(hint_shown(hud()->TutorialPlay)) << "the bot has steered to its first follower";
    auto result = [&] {
      return hud() &&
             ((hud()->PanalGameEndWithSuccess &&
               hud()->PanalGameEndWithSuccess->IsActiveInHierarchy()) ||
              (hud()->PanalGameEndWithFail && hud()->PanalGameEndWithFail->IsActiveInHierarchy()));
    };
    int shown_again = 0;
    for (; frame < 12000 && !result(); ++frame) {
      world.Step();
      shown_again += hint_shown(hud()->TutorialPlay) ? 1 : 0;
    }
    ASSERT_TRUE(result()) << "no result screen";
    engine::ScriptedInput idle;  // the player reads the result: its buttons wait
    world.GetInput().SetSource(&idle);
    EXPECT_EQ(shown_again, 0) << "frames the play hint came back after the player steered";
    for (int i = 0; i < 120; ++i) {
      world.Step();
      EXPECT_FALSE(hint_shown(hud()->TutorialPlay)) << "the play hint behind the result";
      EXPECT_FALSE(hint_shown(hud()->Tutorial)) << "the creation hint behind the result";
    }
  }
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

// A player who never steers (the level finished by the development key) still sees the win
// screen clear of the play hint's hand and caption.
TEST(FirstLevelHints, TheResultScreenTakesThePlayHintAwayFromAPlayerWhoNeverSteered) {
  test::FirstLevelRun run("idle", [](const std::string& data) {
    engine::Prefs prefs(data);  // no interstitial over the result screen
    prefs.SetInt(pref_keys::kAdsOff, 1);
    EXPECT_TRUE(prefs.Save());
  });
  ASSERT_TRUE(run.Loaded);
  {
    engine::World& world = run.Game;
    engine::ScriptedInput idle;
    auto hud = &test::FirstLevelRun::Hud;
    int frame = 0;
    for (; frame < 6000 && !(hud() && hud()->TutorialPlay && hud()->TutorialPlay->IsActiveSelf());
         ++frame)
      world.Step();
    ASSERT_TRUE(hud()->TutorialPlay->IsActiveSelf());
    world.GetInput().SetSource(&idle);
    idle.SetPointer(false, {270, 300});
    for (int i = 0; i < 60; ++i) world.Step();
    const CTouchGestureUI* move = hud()->TutorialPlay->GetComponent<CTouchGestureUI>();
    ASSERT_TRUE(move && move->IsGestureRunning()) << "the hint runs for a player who waits";
    idle.SetKey(engine::Key::Space, true);
    world.Step();
    idle.SetKey(engine::Key::Space, false);
    for (int i = 0; i < 3000 && !(hud()->PanalGameEndWithSuccess &&
                                  hud()->PanalGameEndWithSuccess->IsActiveInHierarchy());
         ++i)
      world.Step();
    ASSERT_TRUE(hud()->PanalGameEndWithSuccess->IsActiveInHierarchy()) << "no win screen";
    for (int i = 0; i < 30; ++i) world.Step();
    EXPECT_FALSE(move->IsGestureRunning());
    EXPECT_FALSE(move->TouchTransform->GetSceneObject().IsActiveInHierarchy());
    EXPECT_FALSE(move->Title->GetSceneObject().IsActiveInHierarchy());
  }
}

}  // namespace
}  // namespace entourage
