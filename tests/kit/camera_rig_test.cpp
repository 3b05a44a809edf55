/*
 * Tests camera movers and timed actions that change a virtual camera's follow offset, look-at
 * target and tracked offset. The fixture builds a tagged main camera and a rig that looks at and
 * follows one object from (0, 10, -10). Actions are made switched off, given their fields and then
 * switched on, which starts their blend. The tests step 0.02 s at a time and compare positions or
 * frame counts with values worked out by hand. CCamMover moves a plain object instead, and
 * CThirdPersonCam runs with the rig destroyed.
 */
#include "kit/camera_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "foundation/c_math.h"
#include "kit_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/register.h"

namespace entourage {
namespace {

class CameraRigTest : public test::KitFixture {
 protected:
  CameraRigTest() {
    engine::InstallCameraRig(W.World);
    engine::SceneObject* main = W.Make("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<engine::Camera>();
    Look = W.Make("Look");
    engine::SceneObject* v = W.Make("VirtualCamera");
    Rig = v->AddComponent<engine::VirtualCamera>();
    Rig->SetLookAt(Look);
    Rig->SetFollow(Look);
    Rig->SetFollowOffset({0, 10, -10});
  }
  // The object stays switched off because the blend begins on activation and the caller still has
  // fields to set. Nothing runs until the caller activates it.
  template <class T>
  T* Action(float speed, float in_delay = 0, float out_delay = 0) {
    engine::SceneObject* o = W.Make("Action");
    o->SetActive(false);
    T* a = o->AddComponent<T>();
    a->Speed = speed;
    a->InDelay = in_delay;
    a->OutDelay = out_delay;
    return a;
  }
  engine::SceneObject* Look = nullptr;
  engine::VirtualCamera* Rig = nullptr;
};

TEST_F(CameraRigTest, CamMoverBrakesAtItsDistanceAndAlwaysArrives) {
  struct Case {
    float Distance, BrakeAt;
  };
  // The braking distance is v² / 2a = 10² / (2 × 5) = 10 m. The 30 m trip starts outside it, while
  // the 5 m trip starts inside it and is checked for arrival only.
  for (Case c : std::vector<Case>{{30, 10}, {5, 10}}) {
    engine::SceneObject* cam = W.Make("Cam");
    auto* mover = W.Make("Mover")->AddComponent<CCamMover>();
    mover->Cam = cam;
    mover->CamSpeed = 10;
    mover->AccelerationMeterPerSecSec = 5;
    W.Step();
    EXPECT_FLOAT_EQ(mover->DistToDeccelarationMeter, 10);
    mover->MoveTo({0, 0, c.Distance});
    float braking_from = -1;
    int frames = 0;
    // The frame cap ends the loop for a mover that does not arrive, and the MoveCam check after it
    // then fails.
    while (mover->MoveCam && frames++ < 2000) {
      // Read before the step, so it is the distance left at the start of the frame in which
      // braking began. A frame at 10 m/s covers 0.2 m, which the 0.25 m tolerance allows for.
      const float before = c.Distance - cam->GetPosition().z;
      W.Step();
      if (braking_from < 0 && mover->CurrAcc < 0) braking_from = before;
    }
    EXPECT_FALSE(mover->MoveCam) << c.Distance;
    EXPECT_NEAR(cam->GetPosition().z, c.Distance, 0.1f);
    if (c.Distance > c.BrakeAt) {
      EXPECT_NEAR(braking_from, c.BrakeAt, 0.25f);
    }
  }
}

TEST_F(CameraRigTest, OrbitDragTurnsTheFollowOffsetAndKeepsTheAzimuthBetweenDrags) {
  auto* orbit = W.Make("Orbit")->AddComponent<CCameraOrbitController>();
  W.Step();
  EXPECT_EQ(orbit->FollowBody.Get(), Rig);
  // The press gets a frame of its own, so the drag has a starting point before the pointer moves.
  W.Input.SetPointer(true, {100, 100});
  W.Step();
  W.Input.MovePointer({190, 100});  // 90 pixels: 30 degrees
  W.Step(20);
  EXPECT_NEAR(orbit->AzimuthTargetAngleDeg, 30, 1e-3f);
  const glm::vec3 expected = CMath::RotatePointAround({0, 10, -10}, {0, 0, 0}, {0, 1, 0}, 30);
  EXPECT_NEAR(glm::length(Rig->GetFollowOffset() - expected), 0, 1e-4f);
  W.Input.SetPointer(false, {190, 100});
  W.Step();
  EXPECT_NEAR(orbit->LastAzimuthDeg, 30, 1e-3f);

  // A quick flick: released before the ramp got there, the value reached is kept.
  W.Input.SetPointer(true, {100, 100});
  W.Step();
  // 270 pixels at 3 a degree ask for 90 degrees on top of the 30 kept, 120 in all. One frame is
  // too short for the ramp, so the release keeps an angle in between.
  W.Input.MovePointer({370, 100});  // +90 degrees asked
  W.Step();
  W.Input.SetPointer(false, {370, 100});
  W.Step();
  EXPECT_GT(orbit->LastAzimuthDeg, 30);
  EXPECT_LT(orbit->LastAzimuthDeg, 120);
  // -400 wraps to -40, which is in range; 500 wraps to 140 and is then cut to 90.
  EXPECT_FLOAT_EQ(CCameraOrbitController::ClampAngle(-400, -90, 90), -40);
  EXPECT_FLOAT_EQ(CCameraOrbitController::ClampAngle(500, -90, 90), 90);
}

TEST_F(CameraRigTest, TimedActionsBlendForOneOverSpeedThenWaitOutDelay) {
  struct Case {
    float Speed, InDelay, OutDelay;
    // Frames after switching on; every wait, of 0 s too, lasts at least into the next frame.
    int BlendDone, Finished;
  };
  // In the second case 10 frames of in-delay and 50 of blend reach the offset in frame 61, and 25
  // more of out-delay finish in frame 87. Speed 0 has no blend: the offset jumps to its end once
  // the in-delay is over.
  for (Case c :
       std::vector<Case>{{2, 0, 0, 25, 27}, {1, 0.2f, 0.5f, 61, 87}, {0, 0.2f, 0, 11, 12}}) {
    auto* lerp = Action<CCameraLerpOffset>(c.Speed, c.InDelay, c.OutDelay);
    lerp->ToOffset = {0, 2, -4};
    lerp->ObjOffset = {0, 1, 0};
    // The previous case left the rig at the target offset. Without this reset the new case would
    // count as reached in its first frame.
    Rig->SetFollowOffset({0, 10, -10});
    Rig->SetTrackedObjectOffset({0, 0, 0});
    lerp->GetSceneObject().SetActive(true);
    int reached = -1, finished = -1;
    for (int frame = 1; frame <= 200 && finished < 0; ++frame) {
      W.Step();
      // The comparison is exact, so the blend has to end on ToOffset itself and not merely close
      // to it.
      if (reached < 0 && Rig->GetFollowOffset() == glm::vec3(0, 2, -4)) reached = frame;
      if (lerp->GetFinishedCount() == 1) finished = frame;
    }
    EXPECT_EQ(reached, c.BlendDone) << "speed " << c.Speed;
    EXPECT_EQ(finished, c.Finished) << "speed " << c.Speed;
    EXPECT_EQ(Rig->GetTrackedObjectOffset(), glm::vec3(0, 1, 0));
    W.World.Destroy(&lerp->GetSceneObject());
    W.Step();
  }
}

TEST_F(CameraRigTest, OnlyTheLerpOffsetOvershootsWithACurveAboveOne) {
  // The curve peaks at 1.5 halfway through and comes back to 1 at the end. Followed without a
  // limit it takes the offset from -10 to -10 - 1.5 × 10 = -25 before settling at -20.
  const engine::AnimationCurve hump({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  auto* lerp = Action<CCameraLerpOffset>(1);
  lerp->Curve = hump;
  lerp->ToOffset = {0, 0, -20};
  lerp->ObjOffset = {0, 0, 0};
  Rig->SetFollowOffset({0, 0, -10});
  lerp->GetSceneObject().SetActive(true);
  W.Step(26);
  EXPECT_NEAR(Rig->GetFollowOffset().z, -25, 0.2f);  // 1.5 of the way
  W.Step(30);
  EXPECT_NEAR(Rig->GetFollowOffset().z, -20, 1e-4f);

  auto* towards = Action<CCameraMoveTowards>(1);
  towards->Curve = hump;
  // Starting from 20 m, the unlimited curve would run past the target: 20 - 1.5 × 15 = -2.5. A
  // nearest distance of 5 shows that this action limits the curve's value to 1.
  towards->TargetDistanceFromCam = 5;
  towards->GetSceneObject().SetActive(true);
  float nearest = 100;
  for (int i = 0; i < 60; ++i) {
    W.Step();
    nearest = std::min(nearest, glm::length(Rig->GetFollowOffset()));
  }
  EXPECT_NEAR(nearest, 5, 1e-4f);

  engine::SceneObject* goal = W.Make("Goal");
  goal->SetPosition({10, 0, 0});
  auto* changer = Action<CCameraTargetChanger>(1);
  changer->Curve = hump;
  changer->TargetObject = goal;
  changer->GetSceneObject().SetActive(true);
  // Following the curve above 1 would take the look-at point to x = 15 on its way to 10.
  float furthest = 0;
  for (int i = 0; i < 60; ++i) {
    W.Step();
    furthest = std::max(furthest, Rig->GetLookAt()->GetPosition().x);
  }
  EXPECT_NEAR(furthest, 10, 1e-4f);
  EXPECT_EQ(Rig->GetLookAt()->GetParent(), goal) << "the camera keeps following the target";
  // The look-at object is now a child of the goal, so moving the goal carries it along without a
  // frame being stepped.
  goal->SetPosition({20, 0, 0});
  EXPECT_NEAR(Rig->GetLookAt()->GetPosition().x, 20, 1e-4f);
}

TEST_F(CameraRigTest, ThirdPersonCameraSitsInTheOwnersFrame) {
  W.World.Destroy(&Rig->GetSceneObject());  // the rig would cut the main camera back
  engine::SceneObject* owner = W.Make("Owner");
  owner->SetPosition({5, 0, 5});
  owner->SetEulerAngles({0, 90, 0});  // facing +x
  auto* third = owner->AddComponent<CThirdPersonCam>();
  third->CamPositionReleativeToOwner = {0, 3, -6};
  third->CamLookAtReleativeToOwner = {0, -3, 6};
  W.Step(2);
  const engine::SceneObject* cam = third->CamObject.Get();
  ASSERT_TRUE(cam);
  // Turned by 90 degrees, the owner's +z is the world's +x, so (0, 3, -6) lands at (5 - 6, 3, 5).
  // The look-at (0, -3, 6) turns into the direction (6, -3, 0) in the same way.
  EXPECT_NEAR(glm::length(cam->GetPosition() - glm::vec3(-1, 3, 5)), 0, 1e-3f);
  EXPECT_NEAR(glm::length(cam->GetForward() - glm::normalize(glm::vec3(6, -3, 0))), 0, 1e-3f);
  third->StartPositiveDeltaMovement();
  // The 3 m take 0.15 s, about 8 frames. The rest of the second shows that the movement stops
  // there, as 20 m/s would otherwise cover 20 m.
  W.Step(50);  // 3 m at 20 m/s
  EXPECT_NEAR(glm::length(cam->GetPosition() - glm::vec3(-1, 3, 5)), 3, 1e-3f);
}

TEST_F(CameraRigTest, ActionsWithoutARigLogOnceAndDoNothing) {
  W.World.Destroy(&Rig->GetSceneObject());
  W.Step();
  entourage::test::LogCapture log;
  auto* lerp = Action<CCameraLerpOffset>(1);
  lerp->GetSceneObject().SetActive(true);
  // 1.2 s is longer than the 1 s blend, so a working action would have finished by now.
  W.Step(60);
  EXPECT_EQ(lerp->GetFinishedCount(), 0);
  EXPECT_TRUE(log.Contains("CCameraLerpOffset on \"/Action\": field \"FollowBody\""));
}

}  // namespace
}  // namespace entourage
