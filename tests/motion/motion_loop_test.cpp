// Motion loops: a bob that returns every loop, loops on one target that add up, a scale
// swing, callbacks per completed loop, a frozen loop, pausing, and a physics-body target.
#include "motion/motion_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "motion/motion_fixture.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_body.h"

namespace entourage {
namespace {

// A helper attaches a motion loop that moves its own object by an offset, and the tests step whole
// frames and sample the transform. Loops on one target work through a shared controller, which is
// why their offsets can add up instead of overwriting each other. Frame rates are picked so that a
// default loop of one second takes a whole number of frames.
CMotionLoop* Loop(engine::SceneObject& target, glm::vec3 position) {
  auto* loop = target.AddComponent<CMotionLoop>();
  loop->ObjectTransform = &target;
  loop->TargetPosition = position;
  return loop;
}

TEST(MotionLoopTest, ABobRisesToItsOffsetAndReturnsEveryLoop) {
  test::MotionWorld m(20);
  engine::SceneObject* o = m.w.Make("Buoy");
  o->SetPosition({1, 2, 3});
  Loop(*o, {0, 1, 0});
  float top = 0;
  for (int i = 0; i < 20; ++i) {
    m.w.Step();
    // The buoy starts at height 2, so subtracting it leaves the rise alone, which should reach the
    // offset of 1.
    top = std::max(top, o->GetPosition().y - 2);
  }
  EXPECT_NEAR(top, 1, 0.02f);
  for (int loops = 0; loops < 3; ++loops) {
    EXPECT_NEAR(o->GetPosition().y, 2, 0.03f) << loops;  // each loop ends where it started
    EXPECT_FLOAT_EQ(o->GetPosition().x, 1);
    m.w.Step(20);
  }
  EXPECT_EQ(o->GetComponents().size(), 2u);  // the loop and the controller it added
}

TEST(MotionLoopTest, OpposedLoopsOnOneTargetCancelAndAScaleSwingsToItsFactor) {
  test::MotionWorld m(20);
  engine::SceneObject* o = m.w.Make("Still");
  Loop(*o, {0, 1, 0});
  // Offsets of +1 and -1 must sum to zero on every frame. If each loop set the position itself,
  // the last one to run would win and the object would move.
  Loop(*o, {0, -1, 0});
  engine::SceneObject* p = m.w.Make("Pulse");
  CMotionLoop* grow = Loop(*p, {0, 0, 0});
  grow->TargetScale = {2, 2, 2};
  float lo = 10, hi = 0;
  for (int i = 0; i < 60; ++i) {
    m.w.Step();
    EXPECT_NEAR(glm::length(o->GetPosition()), 0, 1e-5f);
    lo = std::min(lo, p->GetLocalScale().x);
    hi = std::max(hi, p->GetLocalScale().x);
  }
  // The second loop must have found the controller that the first one added, not made another.
  EXPECT_EQ(o->GetComponent<CMotionController>(),
            o->GetComponentsOnObject<CMotionLoop>()[1]->Controller.Get());
  EXPECT_NEAR(lo, 1, 0.02f);
  EXPECT_NEAR(hi, 2, 0.02f);
}

TEST(MotionLoopTest, CallbacksFireOncePerCompletedLoopOrOnceOnlyAndAFrozenLoopNeverFires) {
  struct Case {
    const char* Name;
    bool CallOnce;
    float LoopSpeed;
    int Fired;  // in 3 s
  };
  // At twice the speed a loop takes half a second, so 3 s hold six of them; at speed 0 no loop is
  // ever completed.
  for (const Case& c : std::vector<Case>{{"every loop at twice the speed", false, 2, 6},
                                         {"once", true, 2, 1},
                                         {"frozen", false, 0, 0}}) {
    SCOPED_TRACE(c.Name);
    test::MotionWorld m(20);
    engine::SceneObject* o = m.w.Make("Bell");
    CMotionLoop* loop = Loop(*o, {0, 1, 0});
    loop->CallOnce = c.CallOnce;
    loop->LoopSpeed = c.LoopSpeed;
    int fired = 0;
    loop->OnCallMethods = [&] { ++fired; };
    // Seconds rounds to whole frames: 3.02 * 20 = 60.4, so 60 frames are run.
    m.Seconds(3.02f);
    EXPECT_EQ(fired, c.Fired);
    if (c.LoopSpeed == 0) {
      EXPECT_EQ(o->GetPosition(), glm::vec3(0));
    }
  }
}

TEST(MotionLoopTest, APausedLoopResumesWhereItStoppedAndABodyMovesInPhysicsTicks) {
  test::MotionWorld m(50);
  engine::SceneObject* o = m.w.Make("Swing");
  CMotionLoop* loop = Loop(*o, {0, 0, 0});
  loop->TargetRotation = {0, 90, 0};
  m.w.Step(10);  // 0.2 s in
  const glm::quat at = o->GetRotation();
  loop->Pause();
  m.Seconds(1);
  // The dot product of two unit quaternions is 1 when the rotations are equal.
  EXPECT_NEAR(glm::dot(at, o->GetRotation()), 1, 1e-5f);
  loop->Resume();
  m.w.Step(15);  // to 0.5 s of curve time: the full turn
  EXPECT_NEAR(o->GetEulerAngles().y, 90, 1);

  engine::SceneObject* b = m.w.Make("Float");
  auto* body = b->AddComponent<engine::PhysicsBody>();
  body->UseGravity = false;
  // Kinematic and without gravity, the body is moved by the loop alone.
  body->IsKinematic = true;
  auto* bob = b->AddComponent<CMotionLoop>();
  bob->ObjectRigidbody = body;
  bob->TargetPosition = {0, 2, 0};
  bob->Space = MotionSpace::WorldSpace;
  float top = 0;
  // Fifty frames at 50 a second make one full loop, so the body must reach 2 and be back at 0 by
  // the end.
  for (int i = 0; i < 50; ++i) {
    m.w.Step();
    top = std::max(top, b->GetPosition().y);
  }
  EXPECT_NEAR(top, 2, 0.05f);
  EXPECT_NEAR(b->GetPosition().y, 0, 0.05f);
}

}  // namespace
}  // namespace entourage
