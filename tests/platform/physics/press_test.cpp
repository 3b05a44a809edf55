/*
 * Checks which pointer hooks a volume hears when the pointer goes down, moves and comes up. SetUp
 * replaces the camera with a fixed ray provider and puts a listening box on each of two spots. Tap
 * then plays one press over three frames and returns the hooks logged meanwhile, in order.
 */
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

using Lines = std::vector<std::string>;

// A camera looking along +z from z = -10: screen pixel (x, y) sees world (x / 100, y / 100).
class PressTest : public PhysicsFixture {
 protected:
  void SetUp() override {
    // Pixel (100, 100) gives a ray from (1, 1, -10) along +z, through the middle of Prop.
    // Returning true tells the service that there is a ray.
    Physics->SetScreenRayProvider([](glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) {
      origin = {screen.x / 100, screen.y / 100, -10};
      dir = {0, 0, 1};
      return true;
    });
    Listen(&Box("Prop", {1, 1, 0}, {1, 1, 1})->GetSceneObject());
    Listen(&Box("Other", {3, 1, 0}, {1, 1, 1})->GetSceneObject());
    W.Step();
  }
  // One frame each for pressing, dragging while held, and releasing. The log is cleared first, so
  // the result holds this tap alone.
  Lines Tap(glm::vec2 down, glm::vec2 up) {
    Hooks.Clear();
    W.Input.SetPointer(true, down);
    W.Step();
    W.Input.SetPointer(true, up);
    W.Step();
    W.Input.SetPointer(false, up);
    W.Step();
    return Hooks.Lines;
  }
};

TEST_F(PressTest, APressReleasedOnTheSameVolumeClicksIt) {
  // The release is at world (1.1, 0.9), off the press point but still inside Prop, which covers
  // 0.5 to 1.5 on both axes.
  EXPECT_EQ(Tap({100, 100}, {110, 90}),
            (Lines{"Prop.PointerDown", "Prop.PointerUp", "Prop.PointerClick"}));
}

TEST_F(PressTest, APressReleasedElsewhereOnlyLetsGo) {
  // The release is over the middle of Other, yet the pointer-up goes to Prop, where the press
  // began.
  EXPECT_EQ(Tap({100, 100}, {300, 100}), (Lines{"Prop.PointerDown", "Prop.PointerUp"}));
  EXPECT_EQ(Tap({100, 100}, {600, 600}), (Lines{"Prop.PointerDown", "Prop.PointerUp"}));
  // A press that began on nothing clicks nothing, even when released on a prop.
  EXPECT_EQ(Tap({600, 600}, {100, 100}), Lines{});
}

TEST_F(PressTest, APressedVolumeThatIsGoneBeforeTheReleaseHearsNothing) {
  Hooks.Clear();
  W.Input.SetPointer(true, {100, 100});
  W.Step();
  W.World.Destroy(W.World.FindByPath("/Prop"));
  W.Step();
  W.Input.SetPointer(false, {100, 100});
  W.Step();
  EXPECT_EQ(Hooks.Lines, (Lines{"Prop.PointerDown"}));
}

TEST_F(PressTest, WithoutACameraRayNothingIsPressed) {
  // A missing provider and one that returns false must act alike, even with the pointer over Prop.
  Physics->SetScreenRayProvider(nullptr);
  EXPECT_EQ(Tap({100, 100}, {100, 100}), Lines{});
  Physics->SetScreenRayProvider([](glm::vec2, glm::vec3&, glm::vec3&) { return false; });
  EXPECT_EQ(Tap({100, 100}, {100, 100}), Lines{});
}

}  // namespace
}  // namespace engine::physics_test
