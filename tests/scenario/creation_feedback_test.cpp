// The first level's creation area answers every tap: the hint counts the items still to tap,
// a placed prop takes its name from under its pedestal, and once the station is full a tap on
// a prop places nothing but shakes and flashes it, with a warning pulse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/combinable_item.h"
#include "gameplay/fuser.h"
#include "gameplay/product_gameplay_ui.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"
#include "platform/sdk/haptics_device.h"
#include "platform/storage/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "support/first_level_run.h"
#include "ui/touch_gesture_ui.h"

namespace entourage {
namespace {

// Whether the world-space name under the prop's pedestal shows.
bool NameShown(const CCombinableItem& prop) {
  const engine::SceneObject* stand = prop.GetSceneObject().GetParent();
  if (!stand) return false;
  for (const engine::Canvas* sign : stand->GetComponentsInChildren<engine::Canvas>(true))
    if (!sign->IsOverlay())
      return sign->IsEnabled() && sign->GetSceneObject().IsActiveInHierarchy();
  return false;
}

std::string NameOf(const CCombinableItem& prop) {
  const engine::SceneObject* stand = prop.GetSceneObject().GetParent();
  const auto texts =
      stand ? stand->GetComponentsInChildren<engine::Text>(true) : std::vector<engine::Text*>{};
  return texts.empty() ? "" : texts.front()->GetText();
}

TEST(CreationFeedback, TheHintCountsDownNamesGoWithTheirPropsAndAFullStationRefusesATap) {
  test::FirstLevelRun run("creation");
  ASSERT_TRUE(run.Loaded);
  {
    engine::World& world = run.Game;
    engine::ScriptedInput idle;
    auto hud = &test::FirstLevelRun::Hud;
    // The bot taps to play; the creation hint comes up and the player takes over.
    ASSERT_TRUE(run.StepUntilCreationHint());
    world.GetInput().SetSource(&idle);
    world.Step();
    CFuser* fuser = CFuser::Instance.Get();
    ASSERT_NE(fuser, nullptr);
    ASSERT_TRUE(fuser->GetIngredients().empty()) << "the bot tapped before the hand-over";
    const CTouchGestureUI* hint = hud()->Tutorial->GetComponent<CTouchGestureUI>();
    ASSERT_TRUE(hint && hint->Title);
    EXPECT_EQ(hint->Title->GetText(), "TAP 3 ITEMS");

    std::vector<CCombinableItem*> props = world.FindObjectsOfType<CCombinableItem>();
    std::erase_if(props, [](const CCombinableItem* p) { return !p->IsActiveAndEnabled(); });
    ASSERT_EQ(props.size(), 4u);
    for (const CCombinableItem* prop : props) {
      EXPECT_TRUE(NameShown(*prop)) << prop->GetSceneObject().GetPath();
      EXPECT_FALSE(NameOf(*prop).empty()) << prop->GetSceneObject().GetPath();
    }

    // Three taps: the count goes down, each placed prop's name goes, the others' stay.
    const char* expected[] = {"TAP 2 ITEMS", "TAP 1 ITEM"};
    for (size_t i = 0; i < 3; ++i) {
      props[i]->Drop();
      world.Step();
      EXPECT_FALSE(NameShown(*props[i])) << "placed prop " << i << " left its name behind";
      for (size_t j = i + 1; j < props.size(); ++j) EXPECT_TRUE(NameShown(*props[j]));
      if (i < 2) {
        EXPECT_EQ(hint->Title->GetText(), expected[i]);
      }
    }
    EXPECT_FALSE(hud()->Tutorial->IsActiveSelf()) << "nothing is left to tap";
    ASSERT_TRUE(fuser->IsFull());
    ASSERT_NE(fuser->GetFuseItem(), nullptr);

    // The fourth prop cannot go anywhere: it shakes, flashes and the phone gives a warning.
    engine::HapticsDevice::Global().Clear();
    CCombinableItem& last = *props[3];
    engine::SceneObject& body = *last.ItemBody;
    const glm::vec3 rest = body.GetLocalPosition();
    const engine::Renderer* look = body.GetComponent<engine::Renderer>();
    ASSERT_NE(look, nullptr);
    const glm::vec4 colour = look->GetMainColor();
    last.Drop();
    EXPECT_EQ(fuser->GetIngredients().size(), 3u);
    EXPECT_EQ(last.GetRefusedCount(), 1);
    EXPECT_TRUE(NameShown(last)) << "a refused prop keeps its name";
    const auto& pulses = engine::HapticsDevice::Global().GetPulses();
    EXPECT_TRUE(std::any_of(pulses.begin(), pulses.end(), [](const engine::HapticPulse& p) {
      return p.Pattern == engine::EHapticPattern::Warning;
    }));
    world.Step();
    world.Step();
    EXPECT_TRUE(last.IsShaking());
    EXPECT_GT(glm::length(body.GetLocalPosition() - rest), 0.01f) << "the prop shakes";
    EXPECT_GT(look->GetMainColor().r - look->GetMainColor().g, colour.r - colour.g)
        << "the prop flashes red";
    for (int i = 0; i < 60 && last.IsShaking(); ++i) world.Step();
    EXPECT_FALSE(last.IsShaking());
    EXPECT_EQ(body.GetLocalPosition(), rest);
    EXPECT_EQ(look->GetMainColor(), colour);
  }
}

}  // namespace
}  // namespace entourage
