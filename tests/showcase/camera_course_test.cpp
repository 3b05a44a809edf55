// The camera course (CameraCourse): the level's virtual camera follows a dolly that a camera
// mover runs down the track (speeding up, cruising, braking) with its cart dragged along;
// then three timed actions chained by their callback lists glide the camera's target to the
// beacon, close in on it and rise to a high shot, which lights the lamp and switches on the
// drag-to-orbit controller. A finger then drags the shot a third of a degree per pixel round
// the beacon. Drawn offscreen, the beacon stands in the middle of the picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "foundation/c_math.h"
#include "game/game_setup.h"
#include "kit/camera_rig.h"
#include "kit/lamp.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/render/virtual_camera.h"
#include "platform/storage/prefs.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

class CameraCourseTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) Errors.emplace_back(line);
    });
    Front = test::OpenOffscreenWindow();
    if (!Front) engine::Screen::Get().SetSize(540, 960);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, test::FreshTempDir("showcase-course"), 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("CameraCourse"));
    Rig = At("/Rig/VirtualCamera")->GetComponent<engine::VirtualCamera>();
    ASSERT_TRUE(Rig);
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
  template <class T>
  T* Action(const std::string& name) {
    return At("/Actions/" + name)->GetComponent<T>();
  }
  double Now() { return World.GetTime().GetTime(); }
  // Steps until `done` holds; the game time it took, or -1 past `limit` seconds.
  template <class F>
  double Until(F done, double limit) {
    const double start = Now();
    while (Now() - start < limit) {
      World.Step();
      if (done()) return Now() - start;
    }
    return -1;
  }

  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  std::unique_ptr<engine::WindowFrontEnd> Front;
  std::vector<std::string> Errors;
  engine::VirtualCamera* Rig = nullptr;
};

TEST_F(CameraCourseTest, TheRigRunsTheCourseAndOrbitsUnderAFinger) {
  // The dolly: 12 m at up to 6 m/s, braking from 4.5 m out; the cart rides along.
  auto* mover = At("/Dolly")->GetComponent<CCamMover>();
  double braked_at = -1;
  const double arrived = Until(
      [&] {
        if (braked_at < 0 && mover->CurrAcc < 0) braked_at = 12 - At("/Dolly")->GetPosition().z;
        return !mover->MoveCam;
      },
      6);
  EXPECT_GT(arrived, 3.0);
  EXPECT_LT(arrived, 3.9);
  EXPECT_NEAR(braked_at, 4.5, 0.25);  // read after the braking step
  EXPECT_NEAR(At("/Dolly")->GetPosition().z, 12, 0.1f);
  EXPECT_NEAR(At("/Cart")->GetPosition().z, At("/Dolly")->GetPosition().z, 1e-4f);

  // The glide to the beacon starts 4 s in and takes 2 s; the camera then keeps to the beacon.
  auto* to_beacon = Action<CCameraTargetChanger>("ToBeacon");
  EXPECT_GT(Until([&] { return to_beacon->GetFinishedCount() == 1; }, 4), 0);
  EXPECT_NEAR(Now(), 6.0, 0.1);
  engine::SceneObject* beacon = At("/Beacon");
  ASSERT_TRUE(Rig->GetLookAt());
  EXPECT_EQ(Rig->GetLookAt()->GetParent(), beacon);
  EXPECT_NEAR(glm::length(Rig->GetLookAtPosition() - beacon->GetPosition()), 0, 1e-3f);

  // Closer: 8 m from the beacon along the same line, in one second.
  auto* closer = Action<CCameraMoveTowards>("Closer");
  EXPECT_NEAR(Until([&] { return closer->GetFinishedCount() == 1; }, 2), 1.0, 0.1);
  EXPECT_NEAR(glm::length(Rig->GetFollowOffset()), 8, 1e-3f);

  // The high shot, then the lamp and the orbit 0.3 s later.
  auto* lamp = At("/Lamp")->GetComponent<CLamp>();
  EXPECT_NEAR(Until([&] { return lamp->IsOn; }, 2), 1.3, 0.1);
  EXPECT_EQ(Rig->GetFollowOffset(), glm::vec3(0, 16, -6));
  EXPECT_EQ(Rig->GetTrackedObjectOffset(), glm::vec3(0, 1, 0));
  auto* orbit = At("/Orbit")->GetComponent<CCameraOrbitController>();
  EXPECT_TRUE(orbit->IsEnabled());
  World.Step();

  // 90 pixels to the right: 30 degrees round the beacon.
  Finger.SetPointer(true, {200, 300});
  World.Step();
  Finger.MovePointer({290, 300});
  for (int i = 0; i < 20; ++i) World.Step();
  Finger.SetPointer(false, {290, 300});
  World.Step();
  const glm::vec3 turned = CMath::RotatePointAround({0, 16, -6}, {0, 0, 0}, {0, 1, 0}, 30);
  EXPECT_NEAR(glm::length(Rig->GetFollowOffset() - turned), 0, 1e-3f);
  EXPECT_NEAR(orbit->LastAzimuthDeg, 30, 1e-3f);
  World.Step();
  const engine::Camera* camera = engine::Camera::Main(World);
  ASSERT_TRUE(camera);
  EXPECT_NEAR(
      glm::length(camera->GetSceneObject().GetPosition() - (beacon->GetPosition() + turned)), 0,
      1e-3f);
  EXPECT_TRUE(Errors.empty()) << Errors.front();

  if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
  Front->Render(World);
  ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/camera_course.png"));
  std::unique_ptr<engine::Texture> frame = Front->CaptureFrame();
  ASSERT_TRUE(frame);
  // The camera aims one metre above the beacon's centre: the beacon's purple fills the middle.
  int purple = 0, pixels = 0;
  const int cx = frame->GetWidth() / 2, cy = frame->GetHeight() / 2;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const glm::vec4 c = frame->GetPixel(cx + dx, cy + dy);
      ++pixels;
      if (c.b > 0.35f && c.r > 0.2f && c.g < c.r && c.g < c.b * 0.8f) ++purple;
    }
  EXPECT_GT(purple, pixels / 2);
}

}  // namespace
}  // namespace entourage
