// The first level's creation hint, drawn offscreen: its hand is the hand sprite in skin
// colour (a silhouette, not a rect), and it shows the pressed frame while it taps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/product_gameplay_ui.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/first_level_run.h"
#include "support/offscreen_window.h"
#include "ui/touch_gesture_ui.h"

namespace entourage {
namespace {

// The first level is played until its creation hint shows, then left idle until the hint's hand is
// pressed, and that frame is drawn. A grid of points laid over the sprite's own corners is tested
// for skin colour. A count between two bounds tells a hand's outline from an empty and from a
// filled rectangle, and two single points check where the hand lies.
TEST(HudHands, TheCreationHintTapsWithTheHandSprite) {
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  test::FirstLevelRun run("hands");
  ASSERT_TRUE(run.Loaded);
  {
    engine::World& world = run.Game;
    auto hud = &test::FirstLevelRun::Hud;
    ASSERT_TRUE(run.StepUntilCreationHint());
    engine::ScriptedInput idle;
    world.GetInput().SetSource(&idle);
    const CTouchGestureUI* hint = hud()->Tutorial->GetComponent<CTouchGestureUI>();
    ASSERT_TRUE(hint && hint->HandImage);
    const engine::Image* sprite = hint->HandImage.Get();
    EXPECT_EQ(sprite->GetSprite(), "Hand");
    // Stops on the first pressed frame, so the picture shows that one; 300 frames without a press
    // fail the check below.
    for (int frame = 0; frame < 300 && !hint->IsHandPressed(); ++frame) world.Step();
    ASSERT_TRUE(hint->IsHandPressed()) << "the hint taps";
    EXPECT_EQ(sprite->GetSprite(), "HandPressed");
    front->Render(world);
    ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/hud_hand.png"));
    const std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
    ASSERT_TRUE(frame);

    const std::array<glm::vec2, 4> c =
        engine::RectTransform::Of(sprite->GetSceneObject())->GetScreenCorners();
    auto skin_at = [&](float u, float v) {
      // u runs along the edge from corner 0 to 1 and v along the edge from 0 to 3, so the grid
      // follows the sprite even if it is turned or scaled. Half of both is its centre.
      const glm::vec2 p = c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v;
      const glm::vec3 px(frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
      // The upper bounds on green and blue keep white out.
      return px.r > 0.93f && px.g > 0.8f && px.g < 0.95f && px.b > 0.62f && px.b < 0.82f;
    };
    int skin = 0;
    // 19 by 19 gives 361 points, from 0.05 to 0.95, so none lies on the border. The bounds of 60
    // and 250 are about 17% and 69% of them.
    for (int i = 1; i < 20; ++i)
      for (int j = 1; j < 20; ++j) skin += skin_at(i / 20.0f, j / 20.0f) ? 1 : 0;
    EXPECT_GT(skin, 60) << "a hand's worth of skin";
    EXPECT_LT(skin, 250) << "a silhouette, not a filled rect";
    EXPECT_TRUE(skin_at(0.6f, 0.5f)) << "the palm";
    EXPECT_FALSE(skin_at(0.05f, 0.95f)) << "beside the finger";
  }
}

}  // namespace
}  // namespace entourage
