// Movers and pulsers: the slider's swing, the rotator about its pivot, the one-push velocity
// controller, the held velocity, the sine hop, the timed scale and the pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "motion/motion_fixture.h"
#include "motion/object_mover.h"
#include "motion/scale_transform.h"
#include "motion/sinus_path_controller.h"
#include "motion/velocity_controller.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_body.h"

namespace entourage {
namespace {

// Components are put on objects in a simulated world, stepped for a known number of frames, and
// judged by the extremes they reach or the state they end in. Where a motion ends by itself, the
// tests also look at what follows: a callback that stays at one call, a controller that switches
// itself off, a scale that is restored. Frame rates are chosen per test so that the times of
// interest fall on whole frames.
TEST(MoversTest, ASliderGoesOutItsDistanceThenSwingsTwiceItBetweenItsExtremes) {
  test::MotionWorld m(8);  // frames of 0.125 s
  engine::SceneObject* o = m.w.Make("Slider");
  auto* mover = o->AddComponent<CObjectMover>();
  mover->MovementAxis = {1, 0, 0};
  float lo = 0, hi = 0;
  for (int i = 0; i < 8 * 20; ++i) {
    m.w.Step();
    lo = std::min(lo, o->GetPosition().x);
    hi = std::max(hi, o->GetPosition().x);
  }
  // The default distance is 0.3 to either side of the start, so the full swing spans 0.6.
  EXPECT_NEAR(hi, 0.3f, 0.02f);
  EXPECT_NEAR(lo, -0.3f, 0.02f);
  EXPECT_NEAR(hi - lo, 0.6f, 0.03f);
}

TEST(MoversTest, ARotatorSwingsAboutItsPivotAndKeepsItsDistance) {
  test::MotionWorld m(60);
  engine::SceneObject* pivot = m.w.Make("Pivot");
  engine::SceneObject* arm = m.w.Make("Arm");
  arm->SetPosition({0, 0, 2});
  auto* rot = arm->AddComponent<CObjectRotater>();
  rot->PivotGameObject = pivot;
  float max_x = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    m.w.Step();
    // Checked on every frame, because a rotation that drifted off the circle of radius 2 could
    // still pass a check at the end.
    EXPECT_NEAR(glm::length(arm->GetPosition()), 2, 1e-3f);
    max_x = std::max(max_x, arm->GetPosition().x);
  }
  EXPECT_NEAR(max_x, 2, 0.01f);  // a quarter turn out from +z reaches +x
}

TEST(MoversTest, TheVelocityControllerPushesOnceAndLeavesABodyThatIsCloseEnough) {
  struct Case {
    const char* Name;
    glm::vec3 Start;
    bool Pushed;
  };
  // 9.7 is 3 % below the wanted 10, inside the 5 % tolerance, so no push is given.
  for (const Case& c :
       std::vector<Case>{{"at rest", {0, 0, 0}, true}, {"within 5 %", {0, 0, 9.7f}, false}}) {
    SCOPED_TRACE(c.Name);
    test::MotionWorld m(50);
    engine::SceneObject* o = m.w.Make("Cart");
    auto* body = o->AddComponent<engine::PhysicsBody>();
    body->UseGravity = false;
    // With a mass other than 1, a push that ignored mass would show: an impulse of 10 would give
    // only 3.33.
    body->Mass = 3;
    body->Velocity = c.Start;
    auto* vc = o->AddComponent<CVelocityController>();
    ASSERT_TRUE(engine::CallOperation(*vc, "SetVelocity", {glm::vec3(0, 0, 10), 1.0f}));
    m.w.Step(3);
    if (c.Pushed) {
      EXPECT_NEAR(body->Velocity.z, 10, 1e-3f);
      m.w.Step(2);
      EXPECT_FALSE(vc->IsEnabled());  // its work done, it switches itself off
    } else {
      EXPECT_FLOAT_EQ(body->Velocity.z, 9.7f);
      m.Seconds(2);
      // A controller that never had to push stays enabled, even after 2 s.
      EXPECT_TRUE(vc->IsEnabled());
    }
  }
}

TEST(MoversTest, TheConstantVelocityControllerHoldsItsVelocityInItsWindowOnly) {
  test::MotionWorld m(50);
  engine::SceneObject* o = m.w.Make("Belt");
  auto* body = o->AddComponent<engine::PhysicsBody>();
  body->UseGravity = false;
  auto* cv = o->AddComponent<CConstantVelocityController>();
  cv->ConstantVelocity = {2, 0, 0};
  cv->UpdateTimeSec = 1;
  // Two steps are 0.04 s. The waits below bring the clock to about 0.54 s, inside the window of 1
  // s, and then to 1.54 s, past it.
  m.w.Step(2);
  EXPECT_EQ(body->Velocity.x, 0);  // not within the first five physics steps
  m.Seconds(0.5f);
  EXPECT_FLOAT_EQ(body->Velocity.x, 2);
  m.Seconds(1);  // past the update time: the body is left alone
  // Zeroed by hand, so a controller that was still holding would bring the speed back to 2.
  body->Velocity = {0, 0, 0};
  m.Seconds(0.5f);
  EXPECT_EQ(body->Velocity.x, 0);
}

TEST(MoversTest, ASineHopEndsOnTimeAtItsEndPointAndCallsBackOnce) {
  test::MotionWorld m(50);
  engine::SceneObject* o = m.w.Make("Hopper");
  auto* hop = o->AddComponent<CSinusPathController>();
  int done = 0;
  hop->OnSinusPathCompleted = [&](engine::SceneObject& who) {
    EXPECT_EQ(&who, o);
    ++done;
  };
  // Ten units at a speed of 20 take 0.5 s, and the last argument is the height of the hop. After
  // 24 frames, or 0.48 s, it must still be under way.
  hop->SetParams({0, 0, 0}, {10, 0, 0}, 20, 2);
  float peak = 0;
  for (int i = 0; i < 24; ++i) {  // 0.48 s
    m.w.Step();
    peak = std::max(peak, o->GetPosition().y);
  }
  EXPECT_EQ(done, 0);
  EXPECT_NEAR(peak, 2, 0.05f);
  m.w.Step(2);  // 0.5 s
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(glm::length(o->GetPosition() - glm::vec3(10, 0, 0)), 0, 1e-4f);
  m.Seconds(1);
  EXPECT_EQ(done, 1);

  // A hop that goes nowhere ends at once, logged, without a NaN.
  test::LogCapture log;
  hop->SetParams({1, 1, 1}, {1, 1, 1}, 20, 2);
  m.w.Step();
  // The callback still fires for the empty hop, so a caller waiting for completion is not left
  // hanging.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(o->GetPosition(), glm::vec3(1, 1, 1));
  EXPECT_EQ(log.Count("CSinusPathController"), 1);
}

TEST(MoversTest, TimedScaleEasesToItsEndAndADurationOfZeroIsAlreadyOver) {
  test::MotionWorld m(10);
  engine::SceneObject* o = m.w.Make("Crate");
  auto* scale = o->AddComponent<CScaleTransform>();
  int done = 0;
  // Set before the first call, because a duration of zero completes inside Scale, before any frame
  // is run.
  scale->TransformHelpersCallbacks.OnCompleteCallBack = [&] { ++done; };
  scale->Scale({1, 1, 1}, {3, 3, 3}, 0);
  EXPECT_EQ(o->GetLocalScale(), glm::vec3(3, 3, 3));
  EXPECT_EQ(done, 1);

  ASSERT_TRUE(engine::CallOperation(*scale, "Scale", {glm::vec3(1), glm::vec3(2), 1.0f}));
  EXPECT_EQ(o->GetLocalScale(), glm::vec3(1, 1, 1));
  m.w.Step(5);  // half way: the out-in cubic is at its middle
  EXPECT_NEAR(o->GetLocalScale().x, 1.5f, 0.01f);
  // Twelve frames in all, two more than the second needs; the exact comparison below requires the
  // end value itself, and the count shows a single further completion.
  m.w.Step(7);
  EXPECT_EQ(o->GetLocalScale(), glm::vec3(2, 2, 2));
  EXPECT_EQ(done, 2);
}

TEST(MoversTest, APulseSwingsBetweenItsMinimumAndOneThenRestoresTheOriginalScale) {
  test::MotionWorld m(60);
  engine::SceneObject* o = m.w.Make("Coin");
  // A starting scale other than 1 shows that the pulse sets absolute values: it swings from 0.5 to
  // 1, where a multiplied pulse would give 1 to 2.
  o->SetLocalScale({2, 2, 2});
  auto* blink = o->AddComponent<CBlinker>();
  m.w.Step();
  blink->StartBlink(2, 1, 0.5f);
  float lo = 10, hi = 0;
  // The limit of 5 s keeps a pulse that never ends from hanging the test.
  while (blink->GetIsActive() && m.w.World.GetTime().GetTime() < 5) {
    m.w.Step();
    // The frame that ends the pulse also restores the scale of 2; sampling it would push the
    // maximum past 1.
    if (!blink->GetIsActive()) break;
    const glm::vec3 s = o->GetLocalScale();
    EXPECT_FLOAT_EQ(s.x, s.y);
    lo = std::min(lo, s.x);
    hi = std::max(hi, s.x);
  }
  EXPECT_NEAR(lo, 0.5f, 0.01f);
  EXPECT_NEAR(hi, 1.0f, 0.01f);
  EXPECT_FALSE(blink->GetIsActive());
  EXPECT_EQ(o->GetLocalScale(), glm::vec3(2, 2, 2));
}

}  // namespace
}  // namespace entourage
