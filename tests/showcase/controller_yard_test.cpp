// The controller yard (ControllerYard): five kit characters, each on its own controller, all
// answering one finger. The finger goes down on the yellow pad and drags up: the runner
// (turn-by-axis) and the dragger (drag-steered) run north and stop short of the north wall;
// the turner (joystick heading) turns a quarter left, since the stick now points up where it
// pointed nowhere at the touch, and stops at the low wall to its west; the hanger climbs
// toward the bar, dangling, until its head is just under it; the tapper walks to the pad the
// finger went down on and idles there. Drawn offscreen, each body stands where it stopped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/game_setup.h"
#include "kit/character_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

class ControllerYardTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) Errors.emplace_back(line);
    });
    Front = test::OpenOffscreenWindow();
    if (!Front) engine::Screen::Get().SetSize(540, 960);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, test::FreshTempDir("showcase-yard"), 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("ControllerYard"));
    World.Step();
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) World.Step();
  }
  void TearDown() override {
    engine::Prefs::Global().Close();
    engine::Log::SetSink({});
  }
  engine::SceneObject* At(const std::string& path) {
    engine::SceneObject* o = World.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  glm::vec2 OnScreen(glm::vec3 p) {
    const engine::Camera* camera = engine::Camera::Main(World);
    const engine::Screen& s = engine::Screen::Get();
    return glm::vec2(camera->WorldToScreenPoint(p, static_cast<float>(s.GetWidth()),
                                                static_cast<float>(s.GetHeight())));
  }
  bool Plays(const std::string& carrier, const char* parameter) {
    auto* animator = At(carrier)->GetComponentInChildren<engine::Animator>();
    return animator && animator->GetBool(parameter);
  }

  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  std::unique_ptr<engine::WindowFrontEnd> Front;
  std::vector<std::string> Errors;
};

TEST_F(ControllerYardTest, OneFingerDrivesEveryController) {
  const glm::vec2 pad = OnScreen(At("/TapTarget")->GetPosition());
  ASSERT_LT(pad.y, engine::Screen::Get().GetHeight() * 0.8f) << "inside the joystick's area";
  Finger.SetPointer(true, pad);
  World.Step();
  Finger.MovePointer(pad + glm::vec2(0, 150));
  Steps(30);
  EXPECT_TRUE(Plays("/Hanger", "Dangling"));
  EXPECT_TRUE(Plays("/Tapper", "Run"));
  Steps(270);  // five seconds of dragging in all

  const glm::vec3 runner = At("/Runner")->GetPosition();
  const glm::vec3 dragger = At("/Dragger")->GetPosition();
  const float north_face = 8 - 0.2f;
  for (glm::vec3 p : {runner, dragger}) {
    EXPECT_LT(p.z, north_face - 0.45f);
    EXPECT_GT(p.z, north_face - 0.6f);
  }
  EXPECT_NEAR(runner.x, -6, 0.05f);
  EXPECT_NEAR(dragger.x, -2.5f, 0.05f);

  engine::SceneObject* turner = At("/Turner");
  const glm::vec3 facing = turner->GetForward();
  EXPECT_NEAR(facing.x, -1, 0.02f) << "a quarter turn left";
  EXPECT_NEAR(turner->GetPosition().x, 0.5f, 0.1f) << "short of the low wall";

  const float hanger = At("/Hanger")->GetPosition().y;
  EXPECT_NEAR(hanger, 4.85f - 2.1f, 0.1f) << "head under the bar";

  const glm::vec3 tapper = At("/Tapper")->GetPosition();
  EXPECT_LT(glm::length(glm::vec2(tapper.x - 4, tapper.z - 4)), 0.6f);
  EXPECT_FALSE(Plays("/Tapper", "Run"));
  auto* tap = At("/Tapper")->GetComponent<CCharacterControllerTabToMove>();
  EXPECT_EQ(tap->PathMode, EPathMode::Idle);

  Finger.SetPointer(false, pad + glm::vec2(0, 150));
  Steps(10);
  EXPECT_FALSE(Plays("/Hanger", "Dangling"));
  EXPECT_TRUE(Errors.empty()) << Errors.front();

  if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
  Front->Render(World);
  ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/controller_yard.png"));
  std::unique_ptr<engine::Texture> frame = Front->CaptureFrame();
  ASSERT_TRUE(frame);
  // Each body's blue torso where its carrier stopped.
  for (const char* name : {"/Runner", "/Dragger", "/Turner", "/Hanger", "/Tapper"}) {
    const glm::vec2 s = OnScreen(At(name)->GetPosition() + glm::vec3(0, 0.9f, 0));
    int blue = 0, pixels = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const glm::vec4 c = frame->GetPixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
        ++pixels;
        if (c.b > 0.4f && c.b > c.r * 1.6f && c.b > c.g * 1.1f) ++blue;
      }
    EXPECT_GT(blue, pixels / 2) << name << " at " << s.x << "," << s.y;
  }
}

// Held, the joystick shows a ring outline around the press and a filled knob in its middle:
// against the frame before the press, pixels on the ring and in the knob turn lighter, the
// gap between them keeps the world's colour.
TEST_F(ControllerYardTest, TheHeldJoystickIsDrawnAsARingAndAKnob) {
  if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
  Front->Render(World);
  const std::unique_ptr<engine::Texture> released = Front->CaptureFrame();
  ASSERT_TRUE(released);
  const glm::vec2 press(engine::Screen::Get().GetWidth() * 0.5f,
                        engine::Screen::Get().GetHeight() * 0.3f);
  Finger.SetPointer(true, press);
  World.Step();
  Front->Render(World);
  ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/joystick_ring.png"));
  const std::unique_ptr<engine::Texture> held = Front->CaptureFrame();
  ASSERT_TRUE(held);
  const engine::UiRect ring =
      engine::RectTransform::Of(*At("/Hud/Joystick/Background"))->GetScreenRect();
  const glm::vec2 centre = ring.Center();
  EXPECT_LT(glm::length(centre - press), 2) << "the ring sits where the finger went down";
  const float radius = ring.Width() / 2;
  // How much lighter the held frame is, at a fraction of the ring's radius, in four directions.
  auto lighter = [&](float at) {
    float least = 1;
    for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
      const glm::vec2 p = centre + d * radius * at;
      const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      const glm::vec4 change = held->GetPixel(x, y) - released->GetPixel(x, y);
      least = std::min(least, (change.r + change.g + change.b) / 3);
    }
    return least;
  };
  EXPECT_GT(lighter(0), 0.15f) << "the knob";
  EXPECT_GT(lighter(0.25f), 0.15f) << "the knob";
  EXPECT_LT(std::fabs(lighter(0.65f)), 0.03f) << "between knob and ring";
  EXPECT_GT(lighter(0.875f), 0.15f) << "the ring";
  EXPECT_LT(std::fabs(lighter(1.1f)), 0.03f) << "outside the ring";
  Finger.SetPointer(false, press);
  World.Step();
}

}  // namespace
}  // namespace entourage
