/*
 * Checks how a camera maps world points to the screen and back, and which camera a world reports
 * as its main one. Each test gets a fresh simulated world, places cameras through one fixture
 * helper and compares projected points with values worked out from the lens. Screen x grows to the
 * right and y grows upwards in pixels, while z holds the depth in front of the camera in world
 * units. The inverse test feeds projected points back through the ray and unprojection calls, so
 * it proves that the three agree with each other.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/transform_math.h"
#include "support/test_world.h"

namespace engine {
namespace {

constexpr float kW = 540, kH = 960;

class CameraTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
    SceneObject* o = T.Make("Camera");
    o->SetPosition(position);
    o->SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
  entourage::test::TestWorld T;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const char* label) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << label;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << label;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << label;
}

TEST_F(CameraTest, PerspectivePointsLandWhereTheLensPutsThem) {
  Camera* cam = MakeCamera({0, 0, -10});
  // The 60 degrees are the vertical angle: half the view is 10 * tan(30) = 5.774 units high, and
  // the aspect 540 / 960 makes it 3.248 wide.
  const float half_h = 10 * std::tan(glm::radians(30.0f));  // at depth 10 with 60 degrees
  const float half_w = half_h * kW / kH;
  // In the last case the same x sits at depth 20, where the half width has doubled, so the point
  // lands halfway between centre and edge: 270 + 135 = 405 = 540 * 0.75.
  struct Case {
    const char* Label;
    glm::vec3 World;
    glm::vec3 Screen;
  } cases[] = {
      {"centre", {0, 0, 0}, {kW / 2, kH / 2, 10}},
      {"right edge", {half_w, 0, 0}, {kW, kH / 2, 10}},
      {"left edge", {-half_w, 0, 0}, {0, kH / 2, 10}},
      {"top edge", {0, half_h, 0}, {kW / 2, kH, 10}},
      {"bottom edge", {0, -half_h, 0}, {kW / 2, 0, 10}},
      {"farther is nearer the centre", {half_w, 0, 10}, {kW * 0.75f, kH / 2, 20}},
  };
  for (const Case& c : cases)
    ExpectNear(cam->WorldToScreenPoint(c.World, kW, kH), c.Screen, 0.05f, c.Label);
  // The camera stands at z = -10, so z = -11 is depth -1. The negative sign is what tells a caller
  // the point is behind.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -11}, kW, kH).z, 0) << "behind the camera";
  EXPECT_NEAR(cam->WorldToScreenPoint({3, 1, -11}, kW, kH).z, -1, 1e-4f);
}

TEST_F(CameraTest, OrthographicPointsIgnoreDepth) {
  Camera* cam = MakeCamera({0, 0, -10});
  cam->Orthographic = true;
  cam->OrthographicSize = 5;
  // The orthographic size is half the view height, so the half width is 5 * 540 / 960 = 2.8125 at
  // every depth.
  const float half_w = 5 * kW / kH;
  for (float depth : {1.0f, 10.0f, 500.0f}) {
    const float z = depth - 10;
    ExpectNear(cam->WorldToScreenPoint({0, 0, z}, kW, kH), {kW / 2, kH / 2, depth}, 0.05f,
               "centre");
    ExpectNear(cam->WorldToScreenPoint({0, 5, z}, kW, kH), {kW / 2, kH, depth}, 0.05f, "top");
    ExpectNear(cam->WorldToScreenPoint({half_w, -5, z}, kW, kH), {kW, 0, depth}, 0.05f,
               "bottom right");
  }
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -12}, kW, kH).z, 0);
}

// The world is left-handed: a camera turned 90 degrees to the right looks down +x, and its
// right hand points to -z.
TEST_F(CameraTest, TurnedCameraKeepsLeftHandedAxes) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 90, 0});
  ExpectNear(cam->WorldToScreenPoint({10, 0, 0}, kW, kH), {kW / 2, kH / 2, 10}, 0.05f, "ahead");
  EXPECT_GT(cam->WorldToScreenPoint({10, 0, -3}, kW, kH).x, kW / 2) << "-z is on the right";
  EXPECT_GT(cam->WorldToScreenPoint({10, 3, 0}, kW, kH).y, kH / 2) << "+y is up";
  Camera* pitched = MakeCamera({0, 0, 0}, {30, 0, 0});  // positive pitch looks down
  EXPECT_GT(pitched->WorldToScreenPoint({0, 0, 10}, kW, kH).y, kH / 2);
}

TEST_F(CameraTest, ScreenRayAndScreenToWorldInvertTheProjection) {
  for (bool ortho : {false, true}) {
    Camera* cam = MakeCamera({1, 2, -8}, {10, 20, 0});
    cam->Orthographic = ortho;
    for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, -1, 3), glm::vec3(-3, 4, 12)}) {
      const glm::vec3 screen = cam->WorldToScreenPoint(p, kW, kH);
      const ViewRay ray = cam->ScreenPointToRay(glm::vec2(screen), kW, kH);
      // The direction has unit length, so this dot product is the distance along the ray to the
      // point nearest p. That nearest point equals p only when the ray really passes through it.
      const glm::vec3 along = ray.GetPoint(glm::dot(p - ray.Origin, ray.Direction));
      ExpectNear(along, p, 2e-3f, ortho ? "orthographic ray" : "perspective ray");
      EXPECT_NEAR(glm::length(ray.Direction), 1, 1e-5f);
      ExpectNear(cam->ScreenToWorldPoint(screen, kW, kH), p, 2e-3f, "screen to world");
    }
  }
}

TEST_F(CameraTest, BadLensStillProjects) {
  Camera* cam = MakeCamera({0, 0, -10});
  // The zero angle, reversed clip planes and zero screen size could each cause a division by zero,
  // so the test asks only for finite numbers.
  cam->FieldOfView = 0;
  cam->NearClipPlane = -1;
  cam->FarClipPlane = -5;
  const glm::vec3 s = cam->WorldToScreenPoint({0, 0, 0}, 0, 0);
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedActiveOne) {
  EXPECT_EQ(Camera::Main(T.World), nullptr);
  Camera* plain = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::Main(T.World), plain) << "the first active camera without a tag";
  // The tagged camera is made second, so it can win only by its tag and not by coming first.
  Camera* tagged = MakeCamera({0, 0, 0});
  tagged->GetSceneObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(T.World), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(T.World), plain) << "a disabled camera is not main";
  tagged->SetEnabled(true);
  tagged->GetSceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(T.World), plain) << "an inactive camera is not main";
  plain->GetSceneObject().SetActive(false);
  EXPECT_EQ(Camera::Main(T.World), nullptr);
}

}  // namespace
}  // namespace engine
