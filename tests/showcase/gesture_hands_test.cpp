// The gesture-hands showcase (GestureHands): a swipe hint whose hand drags an amber trail of
// canvas particles from the left to the right, and a tap-and-drag hint whose trail (blue)
// emits only while it drags. Both hands are hand sprites that show a pressed frame while
// they press. Headless, the trails simulate all the same, from a random stream of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/particles.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"
#include "ui/touch_drag_ui.h"
#include "ui/touch_gesture_ui.h"

namespace entourage {
namespace {

class GestureHandsTest : public testing::Test {
 protected:
  void Open(bool window) {
    if (window) Front = test::OpenOffscreenWindow();
    if (!Front) engine::Screen::Get().SetSize(540, 960);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, Data, 1, false});
    World.GetInput().SetSource(&Idle);
    ASSERT_TRUE(World.LoadSceneNow("GestureHands"));
    Start = World.GetTime().GetTime();
    Swipe = World.FindByPath("/Ui/Swipe")->GetComponent<CTouchGestureUI>();
    TapDrag = World.FindByPath("/Ui/TapDrag")->GetComponent<CTouchDragUI>();
    ASSERT_TRUE(Swipe && TapDrag);
  }
  // Runs until `seconds` after the scene came up.
  void Until(double seconds) {
    while (World.GetTime().GetTime() - Start < seconds) World.Step();
  }
  glm::vec2 Screen() const {
    return {static_cast<float>(engine::Screen::Get().GetWidth()),
            static_cast<float>(engine::Screen::Get().GetHeight())};
  }
  const engine::Image* SwipeHand() {
    return World.FindByPath("/Ui/Swipe/Hand")->GetComponent<engine::Image>();
  }
  void TearDown() override {
    World.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Data);
  }

  std::string Data = test::FreshTempDir("showcase-hands");
  std::unique_ptr<engine::WindowFrontEnd> Front;
  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Idle;
  double Start = 0;
  CTouchGestureUI* Swipe = nullptr;
  CTouchDragUI* TapDrag = nullptr;
};

// The script: press (trail on) 0.2 s, move from 20 % to 80 % of the width at 70 % of the
// height in 1.2 s, release (trail off) 0.2 s, rest 1 s.
TEST_F(GestureHandsTest, TheSwipeTrailFollowsTheHandAndGoesBackToThePoolOnceItsParticlesDie) {
  Open(false);
  const engine::Random game_stream = engine::Random::Global();
  Until(0.8);  // half-way through the move
  engine::SceneObject* trail = Swipe->GetCurrentParticle();
  ASSERT_TRUE(trail);
  EXPECT_TRUE(Swipe->IsHandPressed());
  EXPECT_EQ(SwipeHand()->GetSprite(), "HandPressed");
  const engine::ParticleEffect* effect = trail->GetComponent<engine::ParticleEffect>();
  ASSERT_TRUE(effect);
  EXPECT_GE(effect->ParticleCount(), 10);
  const glm::vec2 hand =
      engine::RectTransform::Of(*World.FindByPath("/Ui/Swipe/Hand"))->GetScreenPosition();
  const float path_y = 0.7f * Screen().y;
  EXPECT_NEAR(hand.y, path_y, 1);
  for (const engine::Particle& p : effect->LiveParticles()) {
    EXPECT_NEAR(p.Position.y, path_y, 30) << "on the hand's path";
    EXPECT_GT(p.Position.x, 0.2f * Screen().x - 30);
    EXPECT_LT(p.Position.x, hand.x + 30) << "behind the hand";
  }
  engine::Random untouched = game_stream;
  EXPECT_EQ(untouched.NextU64(), engine::Random::Global().NextU64())
      << "the trail draws from its own stream";

  // Each step runs while its timer is at most its duration: one frame more than its length.
  Until(1.75);  // released: the trail waits for its particles
  EXPECT_FALSE(Swipe->GetCurrentParticle());
  EXPECT_FALSE(Swipe->IsHandPressed());
  EXPECT_EQ(SwipeHand()->GetSprite(), "Hand");
  EXPECT_EQ(Swipe->GetPendingParticleCount(), 1u);
  EXPECT_GT(effect->ParticleCount(), 0);
  Until(2.6);
  EXPECT_EQ(Swipe->GetPendingParticleCount(), 0u);
  EXPECT_EQ(Swipe->GetParticlePoolSize(), 3u);
  EXPECT_FALSE(trail->IsActiveSelf());
  Until(3.4);  // the second loop takes a trail again
  EXPECT_TRUE(Swipe->GetCurrentParticle());
}

// Enter 1 s, press 0.3 s, rest 0.5 s, drag 1 s, release.
TEST_F(GestureHandsTest, TheTapAndDragTrailEmitsOnlyWhileTheHandDrags) {
  Open(false);
  World.Step();
  const engine::ParticleEffect* emitter = TapDrag->GetDragEmitter();
  ASSERT_TRUE(emitter);
  Until(0.9);
  EXPECT_EQ(emitter->ParticleCount(), 0);
  EXPECT_FALSE(TapDrag->IsHandPressed());
  Until(1.2);
  EXPECT_TRUE(TapDrag->IsHandPressed());
  EXPECT_EQ(emitter->ParticleCount(), 0) << "pressed, not yet dragging";
  Until(2.4);
  EXPECT_TRUE(TapDrag->IsDragging);
  EXPECT_GT(emitter->ParticleCount(), 5);
  Until(3.0);
  EXPECT_FALSE(TapDrag->IsHandPressed());
  const int left = emitter->ParticleCount();
  Until(4.0);
  EXPECT_LT(emitter->ParticleCount(), left) << "no new particles after the drag";
}

TEST_F(GestureHandsTest, TheScreenShowsTheTrailBehindTheHandSpriteAndItsPressedFrame) {
  Open(true);
  if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
  engine::RectTransform* hand = engine::RectTransform::Of(*World.FindByPath("/Ui/Swipe/Hand"));
  // A point of the hand's rect, u and v from its bottom-left corner.
  auto at = [hand](const engine::Texture& frame, float u, float v) {
    const std::array<glm::vec2, 4> c = hand->GetScreenCorners();
    const glm::vec2 p = c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v;
    return glm::vec3(frame.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
  };
  auto white = [](glm::vec3 c) { return glm::all(glm::greaterThan(c, glm::vec3(0.85f))); };
  auto background = [](glm::vec3 c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.3f; };

  Until(0.8);
  Front->Render(World);
  ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/gesture_hands.png"));
  std::unique_ptr<engine::Texture> pressed = Front->CaptureFrame();
  ASSERT_TRUE(pressed);
  // The trail: amber particles over the canvas between the start and the hand.
  const glm::vec2 tip = hand->GetScreenPosition();
  int amber = 0;
  for (int x = static_cast<int>(0.2f * Screen().x); x < static_cast<int>(tip.x) - 20; ++x)
    for (int y = static_cast<int>(tip.y) - 25; y <= static_cast<int>(tip.y) + 25; ++y) {
      const glm::vec4 c = pressed->GetPixel(x, y);
      if (c.r > 0.45f && c.g > 0.25f && c.b < 0.25f && c.r > c.g * 1.2f) ++amber;
    }
  EXPECT_GT(amber, 150) << "trail pixels behind the hand";
  // A hand silhouette, not a filled rect: the rect's lower left corner and its right edge
  // show the background (the trail runs along its top), the palm is white; pressed, the finger
  // reads shorter, so high up the rect is empty.
  EXPECT_TRUE(background(at(*pressed, 0.06f, 0.06f)));
  EXPECT_TRUE(background(at(*pressed, 0.96f, 0.6f)));
  EXPECT_TRUE(white(at(*pressed, 0.6f, 0.5f)));
  EXPECT_TRUE(background(at(*pressed, 0.58f, 0.06f)));
  EXPECT_TRUE(white(at(*pressed, 0.5f, 0.9f))) << "the finger tip";

  Until(2.5);  // resting, released, the trail gone
  Front->Render(World);
  std::unique_ptr<engine::Texture> released = Front->CaptureFrame();
  ASSERT_TRUE(released);
  EXPECT_TRUE(white(at(*released, 0.58f, 0.06f))) << "the released hand's cuff";
  EXPECT_TRUE(white(at(*released, 0.5f, 0.9f)));
  EXPECT_TRUE(background(at(*released, 0.06f, 0.94f))) << "no trail at rest";
}

}  // namespace
}  // namespace entourage
