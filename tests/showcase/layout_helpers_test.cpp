// The layout-helpers showcase (LayoutHelpers): a square that stays square, three widgets
// spread evenly, a grid of square cells, a HIT button riding on a wandering cube that damages
// the rival's bar once, a health number with its buttons, and the versus panel.
#include "ui/layout_helpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

// Plays the scene with a scripted finger, then reads rects, texts and health values back from the
// objects found by path. Each test first settles the screen size, by setting it or by opening a
// window, and only then calls Open, so the layouts are worked out for that size. Clicks and waits
// both move the world on by stepping it, so the time a check sees is the sum of all that ran
// before. TearDown detaches the finger while it and the world are both still alive.
class LayoutHelpersTest : public testing::Test {
 protected:
  void Open() {
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, Data, 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("LayoutHelpers"));
    // A few frames for the layout scripts to run before any rect is read.
    Steps(3);
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) World.Step();
  }
  // Measured from the call, not from the scene's start, so successive waits add up; each ends on
  // the first step at or past its length.
  void Until(double seconds) {
    const double start = World.GetTime().GetTime();
    while (World.GetTime().GetTime() - start < seconds) World.Step();
  }
  engine::RectTransform* Rect(const std::string& path) {
    engine::SceneObject* o = World.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return o ? engine::RectTransform::Of(*o) : nullptr;
  }
  // A missing object or text gives a marker string, so the comparison fails with a readable value
  // instead of a null access.
  std::string TextOf(const std::string& path) {
    engine::SceneObject* o = World.FindByPath(path);
    const engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
  // Down and up at the same point, one step each. Callers that time something afterwards start two
  // frames after the press began.
  void Click(glm::vec2 at) {
    Finger.SetPointer(true, at);
    World.Step();
    Finger.SetPointer(false, at);
    World.Step();
  }
  void Click(const std::string& path) { Click(Rect(path)->GetScreenRect().Center()); }
  void TearDown() override {
    World.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Data);
  }

  // The test framework builds a new fixture for each test, so each gets a fresh folder and world.
  std::string Data = test::FreshTempDir("showcase-layout");
  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
};

TEST_F(LayoutHelpersTest, SquareSpreadAndGridKeepTheirShapes) {
  engine::Screen::Get().SetSize(540, 960);
  Open();
  EXPECT_EQ(Rect("/Ui/Square")->GetSize(), glm::vec2(200, 200));
  struct Spread {
    const char* Path;
    float Left;
  };
  // Three widgets of 0.2 take 0.6 of the width, and the remaining 0.4 makes four gaps of 0.1. The
  // left edges are then 0.1, 0.1 + 0.2 + 0.1 = 0.4, and 0.7.
  for (const Spread& s :
       {Spread{"/Ui/Spread/A", 0.1f}, Spread{"/Ui/Spread/B", 0.4f}, Spread{"/Ui/Spread/C", 0.7f}}) {
    EXPECT_NEAR(Rect(s.Path)->GetAnchorMin().x, s.Left, 1e-5f) << s.Path;
    EXPECT_NEAR(Rect(s.Path)->GetAnchorMax().x, s.Left + 0.2f, 1e-5f) << s.Path;
  }
  // Seven cells in three columns across 420 units: 140-unit squares, three rows tall.
  const auto* grid =
      World.FindByPath("/Ui/GridView/Content")->GetComponent<engine::GridLayoutGroup>();
  EXPECT_EQ(grid->CellSize, glm::vec2(140, 140));
  // The last row holds only the seventh cell but counts at full height: 3 * 140 = 420, with
  // nothing added for spacing or padding.
  EXPECT_NEAR(Rect("/Ui/GridView/Content")->GetSize().y, 420, 1e-3f);
}

TEST_F(LayoutHelpersTest, TheButtonRidesTheCubeAndDrainsTheRivalOnce) {
  engine::Screen::Get().SetSize(540, 960);
  Open();
  engine::SceneObject* runner = World.FindByPath("/Runner");
  const engine::Camera* camera = engine::Camera::Main(World);
  ASSERT_TRUE(runner && camera);
  auto* attacher = runner->GetComponent<CObjectButtonAttacher>();
  ASSERT_TRUE(attacher && attacher->GetButtonObject());
  engine::RectTransform* pin = engine::RectTransform::Of(*attacher->GetButtonObject());
  glm::vec2 first{0, 0};
  for (int frame = 0; frame < 90; ++frame) {
    World.Step();
    // The expected point is worked out after the step from where the cube is now, 1.4 units above
    // its position, so a pin trailing well behind the cube would miss the two-pixel tolerance.
    const glm::vec3 over = runner->GetPosition() + glm::vec3(0, 1.4f, 0);
    const glm::vec2 expected = glm::vec2(camera->WorldToScreenPoint(over, 540, 960));
    if (frame == 0) first = expected;
    EXPECT_LT(glm::distance(pin->GetScreenPosition(), expected), 2.0f) << frame;
  }
  // Without this, a pin over a cube that never moved would pass the loop too.
  EXPECT_GT(glm::distance(pin->GetScreenPosition(), first), 5.0f) << "the cube wandered";

  auto* rival = World.FindByPath("/Ui/Versus/Right")->GetComponent<CHealthBarUI>();
  Click("/Ui/VersusButton");
  ASSERT_TRUE(World.FindByPath("/Ui/Versus")->IsActiveSelf());
  EXPECT_EQ(TextOf("/Ui/Versus/Level"), "Level ");
  // The pin's rect is read again right before the click, because the button has kept moving with
  // the cube.
  Click(pin->GetScreenRect().Center());
  // The target drops at once, 100 - 30 = 70, while the health shown drains towards it over the
  // following steps. That is why the next checks look at Health separately.
  EXPECT_FLOAT_EQ(rival->TargetHealth, 70);
  Until(0.25);
  EXPECT_GT(rival->Health, 70);
  EXPECT_LT(rival->Health, 100);
  EXPECT_EQ(TextOf("/Ui/Versus/Right/Damage"), "-30");
  EXPECT_TRUE(World.FindByPath("/Ui/Versus/Right/Damage")->IsActiveSelf());
  // About 0.75 s after the hit the drain has arrived; the damage label gets longer and is checked
  // as hidden only after another 1.2 s.
  Until(0.5);
  EXPECT_FLOAT_EQ(rival->Health, 70);
  EXPECT_EQ(TextOf("/Ui/Versus/Right/Value"), "70");
  Until(1.2);
  EXPECT_FALSE(World.FindByPath("/Ui/Versus/Right/Damage")->IsActiveSelf());
  // One click only.
  Click(pin->GetScreenRect().Center());
  // A second hit that counted would have brought the target down to 40.
  EXPECT_FLOAT_EQ(rival->TargetHealth, 70);

  // A gain raises the target but the bar only drains.
  auto* you = World.FindByPath("/Ui/Versus/Left")->GetComponent<CHealthBarUI>();
  // Takes the left bar from 100 to 50 and waits for the drain to finish. The gain then sets the
  // target to 50 + 20 = 70, and after 30 frames the bar must still be at 50.
  you->AddHealthPercent(-50);
  Until(1.5);
  you->AddHealthPercent(20);
  Steps(30);
  EXPECT_FLOAT_EQ(you->TargetHealth, 70);
  EXPECT_FLOAT_EQ(you->Health, 50);
}

TEST_F(LayoutHelpersTest, TheHealthNumberShowsTheLastChangeHalfASecondLater) {
  engine::Screen::Get().SetSize(540, 960);
  Open();
  EXPECT_EQ(TextOf("/Ui/Health"), "3");
  Click("/Ui/LoseButton");
  Click("/Ui/LoseButton");
  EXPECT_EQ(TextOf("/Ui/Health"), "3");
  // Still the old number 0.45 s after the second click; the next wait brings the total to about
  // 1.05 s, past the delay.
  Until(0.45);
  EXPECT_EQ(TextOf("/Ui/Health"), "3");
  Until(0.6);
  // Both losses show together: 3 - 1 - 1 = 1.
  EXPECT_EQ(TextOf("/Ui/Health"), "1");
  Click("/Ui/GainButton");
  Until(0.6);
  EXPECT_EQ(TextOf("/Ui/Health"), "2");
}

TEST_F(LayoutHelpersTest, TheScreenShowsTheLayouts) {
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  // Called only once the window is open, so the layouts use its size and the rects line up with
  // the captured pixels.
  Open();
  // The versus panel has to be opened for its left bar to be on the screen when the colours are
  // sampled.
  Click("/Ui/VersusButton");
  Steps(10);
  front->Render(World);
  ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/layout_helpers.png"));
  std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
  ASSERT_TRUE(frame);
  // Uses the rects as they are now with the frame already captured; they agree because no step
  // runs after the drawing.
  auto centre = [&](const std::string& path) {
    const glm::vec2 c = Rect(path)->GetScreenRect().Center();
    return glm::vec3(frame->GetPixel(static_cast<int>(c.x), static_cast<int>(c.y)));
  };
  // Splits the colour into channels from 0 to 1, so 0xFFB300 becomes about (1, 0.70, 0). The
  // distance is taken over all three together: one channel alone may be off by about 30 of 255.
  auto near = [](glm::vec3 a, unsigned hex) {
    const glm::vec3 b{((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f,
                      (hex & 255) / 255.0f};
    return glm::length(a - b) < 0.12f;
  };
  EXPECT_TRUE(near(centre("/Ui/Spread/A"), 0xFFB300));
  EXPECT_TRUE(near(centre("/Ui/Spread/C"), 0x1E88E5));
  EXPECT_TRUE(near(centre("/Ui/GridView/Content/Cell4"), 0x66BB6A));
  EXPECT_TRUE(near(centre("/Ui/Versus/Left/Fill"), 0x42A5F5));
}

}  // namespace
}  // namespace entourage
