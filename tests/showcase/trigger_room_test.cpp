// The trigger room (TriggerRoom): five lamps, each lit by an event trigger after its delay.
// A clock lights the first one second after the room opens; a ball falling into a pad lights
// the second half a second after it enters; pressing E rings the doorbell, which lights the
// third a quarter second later and slides the crate, whose move lights the fourth; a swipe of
// a finger lights the fifth. Drawn offscreen, the lit lamps show their light colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/game_setup.h"
#include "kit/lamp.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

const std::vector<std::string> kLamps = {"LampClock", "LampPad", "LampDoorbell", "LampCrate",
                                         "LampSwipe"};

class TriggerRoomTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) Errors.emplace_back(line);
    });
    Front = test::OpenOffscreenWindow();
    if (!Front) engine::Screen::Get().SetSize(540, 960);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, test::FreshTempDir("showcase-triggers"), 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("TriggerRoom"));
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) World.Step();
  }
  void TearDown() override {
    engine::Prefs::Global().Close();
    engine::Log::SetSink({});
  }
  CLamp* Lamp(const std::string& name) {
    engine::SceneObject* o = World.FindByPath("/Lamps/" + name);
    return o ? o->GetComponent<CLamp>() : nullptr;
  }
  bool Lit(const std::string& name) {
    CLamp* lamp = Lamp(name);
    return lamp && lamp->IsOn;
  }
  // Game seconds until the lamp lights; -1 when it does not within `limit`.
  float SecondsUntilLit(const std::string& name, float limit) {
    const double start = World.GetTime().GetTime();
    while (World.GetTime().GetTime() - start < limit) {
      World.Step();
      if (Lit(name)) return static_cast<float>(World.GetTime().GetTime() - start);
    }
    return -1;
  }

  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  std::unique_ptr<engine::WindowFrontEnd> Front;
  std::vector<std::string> Errors;
};

TEST_F(TriggerRoomTest, EachMomentLightsItsLampAfterItsDelay) {
  for (const std::string& lamp : kLamps) {
    ASSERT_TRUE(Lamp(lamp)) << lamp;
    EXPECT_FALSE(Lit(lamp)) << lamp;
  }
  // The clock: one second after the first frame.
  EXPECT_NEAR(SecondsUntilLit("LampClock", 2), 1.0f, 0.05f);
  // The ball has been falling since the room opened; the pad lights half a second after it
  // enters.
  EXPECT_GT(SecondsUntilLit("LampPad", 3), 0);
  EXPECT_FALSE(Lit("LampDoorbell"));

  Finger.SetKey(engine::Key::E, true);
  const float doorbell = SecondsUntilLit("LampDoorbell", 2);
  EXPECT_NEAR(doorbell, 0.25f, 0.05f);  // and the frame or two the press takes
  Finger.SetKey(engine::Key::E, false);
  // The crate slides 2.5 m; at 2 m from where it stood the fourth lamp lights.
  EXPECT_GT(SecondsUntilLit("LampCrate", 5), 0);

  // A short swipe does nothing; a long one, in any direction, lights the last lamp.
  Finger.SetPointer(true, {270, 480});
  World.Step();
  Finger.MovePointer({270 + 60, 480});
  Steps(5);
  Finger.SetPointer(false, {330, 480});
  Steps(30);
  EXPECT_FALSE(Lit("LampSwipe"));
  Finger.SetPointer(true, {270, 480});
  World.Step();
  Finger.MovePointer({200, 400});  // 106 pixels down and to the left
  EXPECT_NEAR(SecondsUntilLit("LampSwipe", 1), 0.2f, 0.04f);
  Finger.SetPointer(false, {200, 400});
  Steps(50);

  // Single-use: nothing fires twice.
  for (const std::string& lamp : kLamps) EXPECT_EQ(Lamp(lamp)->GetTimesLit(), 1) << lamp;
  EXPECT_TRUE(Errors.empty()) << Errors.front();

  if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
  Front->Render(World);
  ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/trigger_room.png"));
  std::unique_ptr<engine::Texture> frame = Front->CaptureFrame();
  ASSERT_TRUE(frame);
  const engine::Camera* camera = engine::Camera::Main(World);
  ASSERT_TRUE(camera);
  for (const std::string& name : kLamps) {
    const glm::vec3 p = World.FindByPath("/Lamps/" + name)->GetPosition();
    const glm::vec3 s = camera->WorldToScreenPoint(p, static_cast<float>(frame->GetWidth()),
                                                   static_cast<float>(frame->GetHeight()));
    // The lamp's light colour (a warm yellow under the painter's light) at its centre.
    int warm = 0, pixels = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const glm::vec4 c = frame->GetPixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy);
        ++pixels;
        if (c.r > 0.45f && c.g > 0.35f && c.b < 0.35f && c.r > c.b * 2) ++warm;
      }
    EXPECT_GT(warm, pixels / 2) << name << " at " << s.x << "," << s.y;
  }
}

}  // namespace
}  // namespace entourage
