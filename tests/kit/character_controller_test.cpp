/*
 * Drives character controllers with joystick overrides, taps and drags, and checks the speed, turn
 * and position they give their carrier. Carrier builds a switched-off object that has the shared
 * body as its Character; a test sets the remaining fields, activates it and steps the world, 0.02
 * s a frame. Commands come from the override fields in External mode or from the world's pointer.
 * Walls and ground are box colliders found by layer, so the layer numbers here must agree with the
 * content's layer table. Some tests leave out a reference or the joystick and check what the
 * controller does without it.
 */
#include "kit/character_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "kit/animated.h"
#include "kit_fixture.h"
#include "platform/anim/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"

namespace entourage {
namespace {

constexpr int kWallLayer = 10;   // "Wall" in content/layers.json
constexpr int kGroundLayer = 3;  // "Ground"

class ControllerTest : public test::KitFixture {
 protected:
  // The caller has to activate the carrier after setting its own fields. The tap-to-move
  // controller is not ready without a NavAgent, so a test that wants it to walk passes true.
  template <class T>
  T* Carrier(bool agent, glm::vec3 position = {0, 0, 0}) {
    engine::SceneObject* o = W.Make("Carrier");
    o->SetPosition(position);
    if (agent) o->AddComponent<engine::NavAgent>();
    // Fields go in before creation, as content would set them.
    o->SetActive(false);
    T* c = o->AddComponent<T>();
    c->Character = Body();
    return c;
  }
  void Wall(glm::vec3 position, glm::vec3 size) {
    engine::SceneObject* o = W.Make("Wall");
    o->SetPosition(position);
    o->SetLayer(kWallLayer);
    o->AddComponent<engine::BoxCollider>()->Size = size;
    // The wall is placed outside a physics step, so its transform is synced by hand.
    Physics->SyncTransforms();
  }
  // Searches the children because the animator belongs to the character body below the carrier. A
  // carrier without an animator counts as not playing.
  bool Plays(const engine::SceneObject& carrier, const char* parameter) {
    auto* animator = carrier.GetComponentInChildren<engine::Animator>();
    return animator && animator->GetBool(parameter);
  }
};

TEST_F(ControllerTest, TurnByHorizontalAxisSpeedsAndTurnRates) {
  struct Case {
    float H, V;
    bool Held;
    bool Stopped;
    float Speed, YawPerSec;
  };
  // Speed is 3 m/s times H² + V²: a push of 0.5 and 0.5 gives 1.5, and 1 and 1 gives 6. It is 0
  // when V is not a forward push. The turn rate is 120 degrees a second times H, so 0.5 gives 60.
  const std::vector<Case> cases = {
      {0.05f, 1, true, false, 3 * 1.0025f, 0},  // inside the turn dead zone
      {1, 0, true, false, 0, 120},              // turns on the spot
      {0.5f, 0.5f, true, false, 1.5f, 60},
      {0, 0.3f, true, false, 0, 0},  // 0.09 is inside the speed dead zone
      {0, -1, true, false, 0, 0},    // only a forward push moves
      {1, 1, false, false, 6, 0},    // no finger: no turn, the push still moves
      {1, 1, true, true, 0, 0},      // stopped: neither
  };
  for (const Case& c : cases) {
    auto* ctl = Carrier<CCharacterControllerDynamicTurnWrtToHorizantalAxis>(false);
    ctl->UseNavAgent = false;
    ctl->JoystickMode = EJoysticUsageMade::External;
    ctl->JoystickHorizontalCommandOverride = c.H;
    ctl->JoystickVerticalCommandOverride = c.V;
    if (c.Stopped) ctl->DisableMovement();
    W.Input.SetPointer(c.Held, {10, 10});
    engine::SceneObject& carrier = ctl->GetSceneObject();
    carrier.SetActive(true);
    ASSERT_TRUE(ctl->IsReady());
    // The first frame after activation is left out of the measurement.
    W.Step();
    const glm::vec3 p0 = carrier.GetPosition();
    const float yaw0 = carrier.GetEulerAngles().y;
    W.Step(25);  // half a second
    EXPECT_NEAR(ctl->Speed, c.Speed, 1e-4f) << c.H << "," << c.V;
    float turned = carrier.GetEulerAngles().y - yaw0;
    // Undoes a wrap past 360: from 350 to 50 the difference is -300, which stands for a turn of
    // 60.
    if (turned < -180) turned += 360;
    EXPECT_NEAR(turned, c.YawPerSec * 0.5f, 0.05f) << c.H << "," << c.V;
    // Distance is compared only for straight runs. A turning carrier moves along an arc, and the
    // straight line between its ends is shorter than speed times time.
    if (c.YawPerSec == 0) {
      EXPECT_NEAR(glm::length(carrier.GetPosition() - p0), c.Speed * 0.5f, 1e-3f)
          << c.H << "," << c.V;
    }
    W.World.Destroy(&carrier);
    // Released here so that the next case starts from a pointer that is up.
    W.Input.SetPointer(false, {10, 10});
    W.Step();
  }
}

TEST_F(ControllerTest, ControllersStopShortOfAWall) {
  Wall({0, 0.5f, 3}, {4, 1, 0.2f});  // its near face at z = 2.9
  auto* turn = Carrier<CCharacterControllerDynamicTurnWrtToHorizantalAxis>(true);
  turn->JoystickMode = EJoysticUsageMade::External;
  turn->JoystickVerticalCommandOverride = 1;
  turn->WallLayers = {"Wall"};
  turn->GetSceneObject().SetActive(true);
  // In the open, 3 s at 3 m/s would cover 9 m, far beyond the wall.
  W.Step(150);
  const float z = turn->GetSceneObject().GetPosition().z;
  // The controller keeps 0.5 m from the face, which puts its limit at z = 2.4. One frame covers 3
  // / 50 = 0.06 m, so it may stop that much sooner, at 2.34, but not later.
  EXPECT_GT(z, 2.9f - 0.5f - 3.0f / 50 - 1e-3f);
  EXPECT_LE(z, 2.9f - 0.5f + 1e-3f);
}

TEST_F(ControllerTest, HangingCharacterClimbsWithTheCubeOfThePushAndDangles) {
  struct Case {
    float V, Speed, RatePerSec;
    bool Dangles;
  };
  // Speed is 3 × V² and carries no sign. Multiplied by V once more it gives the climb rate, so
  // -0.5 gives a speed of 0.75 and a rate of -0.375 m/s, which is downwards.
  for (const Case& c : std::vector<Case>{{-0.5f, 0.75f, -0.375f, true},
                                         {1, 3, 3, true},
                                         {0.3f, 0, 0, false},  // 0.09 inside the dead zone
                                         {0.1f, 0, 0, false}}) {
    auto* hang = Carrier<CCharacterControllerHangUpDown>(false, {0, 5, 0});
    hang->JoystickMode = EJoysticUsageMade::External;
    hang->JoystickVerticalCommandOverride = c.V;
    hang->GetSceneObject().SetActive(true);
    W.Step();
    const float y0 = hang->GetSceneObject().GetPosition().y;
    // 50 frames make one second, so the height gained equals the rate.
    W.Step(50);
    EXPECT_NEAR(hang->Speed, c.Speed, 1e-5f) << c.V;
    EXPECT_NEAR(hang->GetSceneObject().GetPosition().y - y0, c.RatePerSec, 1e-3f) << c.V;
    EXPECT_EQ(Plays(hang->GetSceneObject(), "Dangling"), c.Dangles) << c.V;
    W.World.Destroy(&hang->GetSceneObject());
    W.Step();
  }
}

TEST_F(ControllerTest, TapToMoveFollowsAPathAndIdlesOnArrival) {
  // Rays straight down through the tap's point on a ground plane where a pixel is a metre.
  Physics->SetScreenRayProvider([](glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) {
    origin = {screen.x, 50, screen.y};
    direction = {0, -1, 0};
    return true;
  });
  engine::SceneObject* ground = W.Make("Ground");
  ground->SetLayer(kGroundLayer);
  // A box 1 m high centred at -0.5 has its top at y = 0. It reaches 50 m to each side, so the
  // later tap at (500, 500) misses it.
  ground->SetPosition({0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->Size = {100, 1, 100};
  Physics->SyncTransforms();

  auto* tap = Carrier<CCharacterControllerTabToMove>(true);
  tap->GetSceneObject().SetActive(true);
  W.Step();
  W.Input.SetPointer(true, {0, 10});
  W.Step();
  EXPECT_EQ(tap->PathMode, EPathMode::PathFollow);
  W.Input.SetPointer(false, {0, 10});
  W.Step(5);
  EXPECT_TRUE(Plays(tap->GetSceneObject(), "Run"));
  // The cap of 500 frames, 10 s, keeps a walk that does not end from hanging the test; the Idle
  // check then fails.
  int frames = 0;
  while (tap->PathMode == EPathMode::PathFollow && frames++ < 500) W.Step();
  EXPECT_EQ(tap->PathMode, EPathMode::Idle);
  EXPECT_LT(tap->mNavAgent->GetRemainingDistance(), 0.5f);
  EXPECT_TRUE(tap->mNavAgent->IsStopped());
  // The agent arrives with less than 0.5 m still to go, so the carrier may stop that far from z =
  // 10. The 0.6 leaves a small margin.
  EXPECT_NEAR(tap->GetSceneObject().GetPosition().z, 10, 0.6f);
  // Run is read one frame after the switch to Idle, which gives the animator parameter time to
  // follow.
  W.Step();
  EXPECT_FALSE(Plays(tap->GetSceneObject(), "Run"));

  // A tap that misses the ground changes nothing.
  W.Input.SetPointer(true, {500, 500});
  W.Step();
  EXPECT_EQ(tap->PathMode, EPathMode::Idle);
}

TEST_F(ControllerTest, MissingReferencesLogOneLineAndStayStill) {
  // Capturing starts before the carriers are activated, so that what they log from then on is
  // kept.
  entourage::test::LogCapture log;
  auto* no_body = Carrier<CCharacterControllerDynamicTurnWrtToHorizantalAxis>(true);
  no_body->Character = nullptr;
  no_body->JoystickMode = EJoysticUsageMade::External;
  no_body->JoystickVerticalCommandOverride = 1;
  no_body->GetSceneObject().SetActive(true);
  auto* no_agent = Carrier<CCharacterControllerTabToMove>(false);
  // This carrier has no agent and also names an unknown layer. Both messages are expected, so the
  // first failed check must not end the checking.
  no_agent->GroundPlaneLayerName = "Lava";
  no_agent->GetSceneObject().SetActive(true);
  W.Step(20);
  EXPECT_FALSE(no_body->IsReady());
  EXPECT_FALSE(no_agent->IsReady());
  EXPECT_EQ(no_body->GetSceneObject().GetPosition(), glm::vec3(0, 0, 0));
  EXPECT_TRUE(log.Contains("field \"Character\""));
  EXPECT_TRUE(log.Contains("field \"UseNavAgent\""));
  EXPECT_TRUE(log.Contains("field \"GroundPlaneLayerName\": no layer named \"Lava\""));
  // An unknown layer name leaves an empty mask, which selects no layer.
  EXPECT_EQ(no_agent->GroundPlaneLayerMask, 0);
}

TEST_F(ControllerTest, JoystickHeadingTurnsByTheChangeSinceTheTouch) {
  // A joystick widget stands in for the HUD's; the test holds its axes through the pointer.
  auto* ctl = Carrier<CCharacterControllerJoystickTurnAround>(false);
  ctl->GetSceneObject().SetLocalEulerAngles({0, 30, 0});
  ctl->GetSceneObject().SetActive(true);
  ASSERT_TRUE(ctl->IsReady());
  EXPECT_EQ(ctl->mJoystick.Get(), nullptr);  // no joystick in this world: commands are 0
  W.Input.SetPointer(true, {0, 0});
  W.Step();
  EXPECT_NEAR(ctl->CharacterHeadingAngleDeg, 30, 1e-3f);
  // The touch records the commanded heading, and later commands count as a change from it. With
  // the axes at rest the change is 0, so the yaw stays at 30 instead of jumping to 90.
  EXPECT_NEAR(ctl->JoystickInitialHeadingCommandDeg, 90, 1e-3f);  // atan2(0, 0) = 0
  W.Step(10);
  EXPECT_NEAR(ctl->GetSceneObject().GetLocalEulerAngles().y, 30, 1e-3f);
  EXPECT_EQ(ctl->Speed, 0);
}

TEST_F(ControllerTest, DragSteeredControllerTurnsByTheHorizontalDrag) {
  auto* ctl = Carrier<CCharacterController>(false);
  ctl->GetSceneObject().SetActive(true);
  ASSERT_TRUE(ctl->IsReady());
  W.Input.SetPointer(true, {100, 100});
  W.Step();
  // 10 pixels right a frame: 10 x 0.1 x 120 degrees a second, 0.02 s a frame.
  for (int i = 1; i <= 10; ++i) {
    // The 3 pixels of vertical movement a frame must not add to the turn, which comes to 24
    // degrees over the ten frames.
    W.Input.MovePointer({100 + 10.0f * i, 100 + 3.0f * i});
    W.Step();
  }
  EXPECT_NEAR(ctl->GetSceneObject().GetEulerAngles().y, 10 * 2.4f, 1e-2f);
  W.Input.SetPointer(false, {200, 130});
  W.Step();
  // Measured from the old release point at (200, 130), this touch would be a drag of -150 pixels
  // and a turn of -36 degrees.
  W.Input.SetPointer(true, {50, 50});  // a new touch far away does not jump
  W.Step(3);
  EXPECT_NEAR(ctl->GetSceneObject().GetEulerAngles().y, 10 * 2.4f, 1e-2f);
  EXPECT_EQ(ctl->Speed, 0) << "no joystick, no speed";
}

}  // namespace
}  // namespace entourage
