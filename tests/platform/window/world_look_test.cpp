// The world painter's depth cues, drawn offscreen from scenes built in code and checked at
// regions through the camera: the sky gradient and fog towards the horizon, a blob shadow on
// the floor, and bodies in the camera's near field or between it and what it follows faded.
// Each frame is written as a PNG into the build folder. (The leak checker is off for this
// program: see window_front_end_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register.h"
#include "platform/render/texture.h"
#include "platform/render/virtual_camera.h"
#include "platform/window/window_front_end.h"
#include "support/test_world.h"

namespace engine {
namespace {

constexpr int kWidth = 240, kHeight = 360;
const glm::vec3 kFloor{0.8f, 0.8f, 0.8f};
const glm::vec3 kZenith{0.2f, 0.4f, 0.9f};
const glm::vec3 kHorizon{0.95f, 0.9f, 0.8f};

class WorldLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    WindowOptions options;
    options.Width = kWidth;
    options.Height = kHeight;
    options.Visible = false;
    options.VSync = false;
    options.ShowOverlay = false;
    Front = WindowFrontEnd::Open(options);
    if (!Front) GTEST_SKIP() << "no OpenGL context through EGL on this machine";
    SceneObject* floor = T.Make("Floor");
    floor->SetPosition({0, -0.05f, 150});
    floor->SetLocalScale({60, 0.1f, 400});
    auto* r = floor->AddComponent<MeshRenderer>();
    r->Color = glm::vec4(kFloor, 1);
  }

  Camera* MakeCamera(glm::vec3 at, glm::vec3 looking_at) {
    SceneObject* o = T.Make("Main Camera");
    o->SetTag("MainCamera");
    o->SetPosition(at);
    o->SetRotation(glm::quatLookAtLH(glm::normalize(looking_at - at), glm::vec3(0, 1, 0)));
    Cam = o->AddComponent<Camera>();
    Cam->ClearColor = glm::vec4(kZenith, 1);
    return Cam;
  }

  // A body standing at `feet`: a box one wide and two tall, with a blob shadow.
  SceneObject* MakeBody(const char* name, glm::vec3 feet, glm::vec3 colour, float shadow = 1.2f) {
    SceneObject* body = T.Make(name);
    body->SetPosition(feet);
    auto* blob = body->AddComponent<BlobShadow>();
    blob->Radius = shadow;
    blob->Opacity = 0.6f;
    SceneObject* mesh = T.Make(std::string(name) + "Mesh", body);
    mesh->SetLocalPosition({0, 1, 0});
    mesh->SetLocalScale({1, 2, 1});
    mesh->AddComponent<MeshRenderer>()->Color = glm::vec4(colour, 1);
    return body;
  }

  void Shoot(const std::string& name) {
    T.Step();
    Front->Render(T.World);
    ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/" + name + ".png"));
    Frame = Front->CaptureFrame();
    ASSERT_TRUE(Frame);
  }

  glm::vec3 PixelAt(glm::vec3 world) const {
    const glm::vec3 s = Cam->WorldToScreenPoint(world, kWidth, kHeight);
    EXPECT_TRUE(s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight && s.z > 0)
        << world.x << ", " << world.y << ", " << world.z << " is off the screen";
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  glm::vec3 Pixel(int x, int y) const {
    return glm::vec3(Frame->GetPixel(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1)));
  }

  static float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

  entourage::test::TestWorld T;
  std::unique_ptr<WindowFrontEnd> Front;  // after the world, so it closes first
  Camera* Cam = nullptr;
  std::unique_ptr<Texture> Frame;
};

TEST_F(WorldLookTest, TheFloorFadesIntoTheHorizonUnderASkyGradient) {
  MakeCamera({0, 3, 0}, {0, 1.2f, 20});
  Cam->HorizonColor = glm::vec4(kHorizon, 1);
  Cam->FogStart = 20;
  Cam->FogEnd = 120;
  ASSERT_NO_FATAL_FAILURE(Shoot("look_fog_horizon"));

  // Near the camera the floor keeps its own (lit) grey; far away it has become the horizon's.
  const glm::vec3 near_floor = PixelAt({0, 0, 8});
  const glm::vec3 far_floor = PixelAt({0, 0, 300});
  EXPECT_LT(Distance(near_floor, kFloor * 0.9f), 0.1f);
  EXPECT_LT(Distance(far_floor, kHorizon), 0.06f);
  // Between them the road shades from one into the other, with no hard edge.
  const glm::vec3 middle = PixelAt({0, 0, 70});
  EXPECT_GT(Distance(middle, near_floor), 0.03f);
  EXPECT_GT(Distance(middle, far_floor), 0.03f);
  // The sky: the horizon colour just above the horizon, bluer towards the top.
  const glm::vec3 low_sky = PixelAt({0, 8, 300});
  const glm::vec3 top_sky = Pixel(kWidth / 2, kHeight - 2);
  EXPECT_LT(Distance(low_sky, kHorizon), 0.12f);
  EXPECT_GT(top_sky.b - top_sky.r, low_sky.b - low_sky.r + 0.2f);

  // Without fog and horizon the same camera shows the plain clear colour and the whole floor.
  Cam->HorizonColor = glm::vec4(0);
  Cam->FogEnd = 0;
  ASSERT_NO_FATAL_FAILURE(Shoot("look_no_fog"));
  EXPECT_LT(Distance(PixelAt({0, 0, 300}), kFloor * 0.9f), 0.1f);
  EXPECT_LT(Distance(Pixel(kWidth / 2, kHeight - 2), kZenith), 0.02f);
}

TEST_F(WorldLookTest, ABlobShadowDarkensTheFloorUnderABodyAndFadesToItsRim) {
  MakeCamera({0, 7, -4}, {0, 0, 6});
  SceneObject* pole = T.Make("Pole");
  pole->SetPosition({0, 0, 6});
  auto* blob = pole->AddComponent<BlobShadow>();
  blob->Radius = 1.5f;
  blob->Opacity = 0.5f;
  SceneObject* mesh = T.Make("PoleMesh", pole);
  mesh->SetLocalPosition({0, 1, 0});
  mesh->SetLocalScale({0.2f, 1, 0.2f});
  auto* r = mesh->AddComponent<MeshRenderer>();
  r->Mesh = MeshKind::Cylinder;
  r->Color = {0.9f, 0.2f, 0.2f, 1};
  ASSERT_NO_FATAL_FAILURE(Shoot("look_blob_shadow"));

  const glm::vec3 open_floor = PixelAt({4, 0, 6});
  const glm::vec3 under = PixelAt({0.4f, 0, 5.6f});
  const glm::vec3 rim = PixelAt({1.3f, 0, 6});
  const auto brightness = [](glm::vec3 c) { return c.r + c.g + c.b; };
  EXPECT_LT(brightness(under), brightness(open_floor) * 0.75f) << "the shadow under the body";
  EXPECT_GT(brightness(rim), brightness(under) + 0.1f) << "soft towards the rim";
  EXPECT_LT(brightness(rim), brightness(open_floor) + 0.01f);
  // Grey shade, not a colour of its own: the floor's hue is kept.
  EXPECT_LT(std::fabs(under.r - under.g), 0.05f);
}

TEST_F(WorldLookTest, ABodyBetweenTheCameraAndWhatItFollowsIsFadedAndOneAtTheLensIsNotDrawn) {
  InstallCameraRig(T.World);
  MakeCamera({0, 1, -6}, {0, 0, 10});
  SceneObject* star = MakeBody("Star", {0, 0, 10}, {0.9f, 0.1f, 0.1f});
  SceneObject* rig = T.Make("Rig");
  auto* shot = rig->AddComponent<VirtualCamera>();
  shot->SetFollow(star);
  shot->SetLookAt(star);
  shot->SetFollowOffset({0, 1, -16});
  // On the line of sight to the star's chest, well in front of it.
  MakeBody("Fan", {0, 0, 2}, {0.1f, 0.8f, 0.1f});
  // Just in front of the lens, off to the side of the line of sight.
  MakeBody("Lens", {0.5f, -1, -4}, {0.1f, 0.1f, 0.9f}, 0);
  ASSERT_NO_FATAL_FAILURE(Shoot("look_in_the_way"));
  ASSERT_LT(Distance(Cam->GetSceneObject().GetPosition(), {0, 1, -6}), 1e-3f)
      << "the rig places the camera";

  // The star shows through the fan: the fan's chest is a mix of its green and the red behind.
  const glm::vec3 fan = PixelAt({0, 1.1f, 2});
  EXPECT_GT(fan.r, 0.4f) << fan.r << ", " << fan.g << ", " << fan.b;
  EXPECT_GT(fan.g, 0.12f) << "the fan is still there, faded";
  EXPECT_LT(fan.g, 0.5f);
  // The star itself is never faded for being followed.
  const glm::vec3 star_chest = PixelAt({0, 1.6f, 10});
  EXPECT_GT(star_chest.r, 0.4f);
  // Nothing of the body at the lens is drawn.
  const glm::vec3 lens = PixelAt({0.5f, 0, -4});
  EXPECT_LT(lens.b - lens.r, 0.1f) << lens.r << ", " << lens.g << ", " << lens.b;

  // Once the star the camera turns to stands behind the fan no longer, the fan is whole again.
  shot->SetFollow(nullptr);
  star->SetPosition({3.5f, 0, 10});
  ASSERT_NO_FATAL_FAILURE(Shoot("look_out_of_the_way"));
  const glm::vec3 whole = PixelAt({0, 1.1f, 2});
  EXPECT_GT(whole.g, 0.5f) << whole.r << ", " << whole.g << ", " << whole.b;
  EXPECT_LT(whole.r, 0.15f);
}

}  // namespace
}  // namespace engine
