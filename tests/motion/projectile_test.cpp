// Ballistic arcs (launch velocities, samples, the fall time, with and without a real root)
// and guided bodies that home in, or miss and drop.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "motion/homming_guidance.h"
#include "motion/motion_fixture.h"
#include "motion/projectile_motion.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace entourage {
namespace {

// Checks ballistic formulas and homing flight against figures worked out by hand. The ballistic
// tests call static functions and feed one result into the next, so a computed launch velocity is
// flown again and must land on its target. The guided tests build a missile through Launch, step
// the shared world and read position, heading and the missed flag back from it. Every test gets a
// fresh world whose gravity is set before anything is launched, since the expected numbers all
// assume 9.81 downward.
class ProjectileTest : public testing::Test {
 protected:
  void SetUp() override {
    m.w.World.GetService<engine::PhysicsWorld>()->SetGravity({0, -9.81f, 0});
  }
  // 50 frames a second, so a step is 0.02 s; the frame counts and the turn limit below depend on
  // it.
  test::MotionWorld m{50};
};

TEST_F(ProjectileTest, LaunchVelocitiesSamplesAndFallTimes) {
  const glm::vec3 v = CProjectileMotion::CalculateVelocity({10, 0, 0}, {0, 0, 0}, 1);
  EXPECT_NEAR(v.x, 10, 1e-5f);
  EXPECT_NEAR(v.z, 0, 1e-5f);
  // Half of 9.81 times 1 s squared: the upward speed that cancels the fall over that second.
  EXPECT_NEAR(v.y, 4.905f, 1e-5f);
  // The arc it gives lands on the target at that time.
  EXPECT_NEAR(
      glm::length(CProjectileMotion::CalculatePosInTime(v, 1, {0, 0, 0}) - glm::vec3(10, 0, 0)), 0,
      1e-4f);
  // Launched upward at 4.905, it is back at height 0 after 2 * 4.905 / 9.81 = 1 s.
  EXPECT_NEAR(CProjectileMotion::CalculateMaxTimeInY({3, 0, 0}, {0, 4.905f, 0}, 0), 1, 1e-5f);

  const std::vector<glm::vec3> samples =
      CProjectileMotion::CalculateAllPositionsInTime({1, 0, 0}, {0, 0, 0}, 2, 4);
  ASSERT_EQ(samples.size(), 4u);
  // 2 s in 4 samples gives a spacing of 0.5 s; the start is included and the end at 2 s is not.
  const float times[] = {0, 0.5f, 1, 1.5f};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(samples[i].x, times[i], 1e-6f);

  float time = 0;
  // The flight time comes back through the last argument: 10 units at 5 a second is 2 s. The
  // height is the drop in that time, 19.62.
  const float h = CProjectileMotion::CalculateLaunchYHeight({5, 0, 0}, {10, 0, 0}, {0, 0, 0}, time);
  EXPECT_NEAR(time, 2, 1e-6f);
  EXPECT_NEAR(h, 0.5f * 9.81f * 4, 1e-4f);
}

TEST_F(ProjectileTest, ArcsWithAndWithoutARealRoot) {
  test::LogCapture log;
  struct Case {
    const char* Name;
    glm::vec3 Velocity, Launch;
    float Height, Time;
  };
  // Up at 9.81 reaches 4.905 above the launch after 1 s and no higher.
  for (const Case& c :
       std::vector<Case>{{"comes down through it", {0, 9.81f, 0}, {0, 0, 0}, 0, 2},
                         {"touches it at the top", {0, 9.81f, 0}, {0, 0, 0}, 4.905f, 1},
                         {"never reaches it: ends at the top", {0, 9.81f, 0}, {0, 0, 0}, 10, 1},
                         {"falls from under it", {0, -1, 0}, {0, 0, 0}, 3, 0}}) {
    SCOPED_TRACE(c.Name);
    const float t = CProjectileMotion::CalculateMaxTimeInY(c.Velocity, c.Launch, c.Height);
    EXPECT_TRUE(std::isfinite(t));
    // At the top of the arc the two roots coincide, and the square root magnifies rounding there,
    // hence the wider tolerance.
    EXPECT_NEAR(t, c.Time, 1e-3f);
  }
  // Two of the cases have no real root, the heights 10 and 3, yet one line is expected.
  EXPECT_EQ(log.Count("CalculateMaxTimeInY"), 1);  // once per run, however often asked

  struct SpeedCase {
    const char* Name;
    glm::vec3 Target;
    float Speed;
    bool Reaches;
  };
  for (const SpeedCase& c :
       std::vector<SpeedCase>{{"near, fast", {10, 0, 0}, 15, true},
                              {"up on a ledge", {8, 3, 6}, 14, true},
                              {"too far for the speed", {100, 0, 0}, 10, false},
                              {"no speed", {5, 0, 0}, 0, false}}) {
    SCOPED_TRACE(c.Name);
    glm::vec3 v;
    EXPECT_EQ(CProjectileMotion::CalculateVelocityForSpeed(c.Target, {0, 0, 0}, c.Speed, v),
              c.Reaches);
    EXPECT_TRUE(std::isfinite(v.x + v.y + v.z));
    // The speed is kept even when the target is out of reach. At speed 10 the longest level range
    // is about 10.2, far short of 100.
    EXPECT_NEAR(glm::length(v), c.Speed, 1e-3f);
    if (c.Reaches) {
      // Fly it: at the time the arc covers the horizontal distance it is at the target.
      const float flat = glm::length(glm::vec3(c.Target.x, 0, c.Target.z));
      // Horizontal speed is constant in flight, so distance over speed gives the arrival time.
      const float t = flat / glm::length(glm::vec3(v.x, 0, v.z));
      EXPECT_NEAR(glm::length(CProjectileMotion::CalculatePosInTime(v, t, {0, 0, 0}) - c.Target), 0,
                  1e-3f);
    } else if (c.Speed > 0) {
      EXPECT_GT(glm::dot(glm::normalize(v), glm::normalize(c.Target)), 0.999f);  // straight at it
    }
  }
  // A flight time of zero gives the plain offset to the target instead of a division by zero.
  const glm::vec3 straight = CProjectileMotion::CalculateVelocity({4, 0, 0}, {0, 0, 0}, 0);
  EXPECT_EQ(straight, glm::vec3(4, 0, 0));
}

struct Shot {
  engine::SceneObject* Object;
  engine::PhysicsBody* Body;
  CHommingGuidance* Guidance;
};

// The guidance fields are filled in before Init. Init is called here directly because one test
// reads Dir before the first step.
Shot Launch(test::MotionWorld& m, engine::SceneObject* target, glm::vec3 from, glm::vec3 dir,
            float speed) {
  engine::SceneObject* o = m.w.Make("Missile");
  o->SetPosition(from);
  auto* body = o->AddComponent<engine::PhysicsBody>();
  auto* g = o->AddComponent<CHommingGuidance>();
  g->Target = target;
  g->MaxSpeed = speed;
  g->LaunchDirection = dir;
  g->Init();
  return {o, body, g};
}

TEST_F(ProjectileTest, AGuidedBodyPointedAtAStillTargetKeepsItsHeadingAndArrives) {
  engine::SceneObject* target = m.w.Make("Target");
  target->SetPosition({0, 2, 40});
  Shot s = Launch(m, target, {0, 2, 0}, {0, 0, 1}, 10);
  // 3.5 s at 10 a second covers 35 of the 40 units, so the checks run before the body reaches the
  // target.
  m.Seconds(3.5f);
  EXPECT_FALSE(s.Guidance->GetIsMissed());
  EXPECT_NEAR(s.Guidance->Dir.z, 1, 1e-6f);
  EXPECT_NEAR(s.Object->GetPosition().x, 0, 1e-4f);
  EXPECT_NEAR(s.Object->GetPosition().z, 35, 0.3f);
  EXPECT_NEAR(s.Object->GetPosition().y, 2, 1e-3f);  // no gravity while guided
}

TEST_F(ProjectileTest, AGuidedBodyLaunchedAsideTurnsTowardItsTargetAndHitsIt) {
  engine::SceneObject* target = m.w.Make("Target");
  target->SetPosition({15, 0, 30});
  Shot s = Launch(m, target, {0, 0, 0}, {0, 0, 1}, 12);
  float closest = 1e9f;
  bool missed_before_closest = false;
  // 250 frames are 5 s, or 60 units of travel at speed 12; the target starts about 33.5 away.
  for (int i = 0; i < 50 * 5; ++i) {
    m.w.Step();
    const float d = glm::length(s.Object->GetPosition() - target->GetPosition());
    if (d < closest) {
      closest = d;
      missed_before_closest = s.Guidance->GetIsMissed();
    }
  }
  EXPECT_LT(closest, 0.5f);
  // Nothing here detects the hit: a body that flies on past its target misses later.
  EXPECT_FALSE(missed_before_closest);
}

TEST_F(ProjectileTest, ATargetBehindIsTurnedTowardAtTheRateLimitUntilTheShotMissesAndDrops) {
  engine::SceneObject* target = m.w.Make("Target");
  // The 0.5 sideways keeps the target from being exactly behind, which leaves an axis to turn
  // about.
  target->SetPosition({0.5f, 0, -30});
  Shot s = Launch(m, target, {0, 0, 0}, {0, 0, 1}, 10);
  glm::vec3 prev = s.Guidance->Dir;
  const float frame = 1.0f / 50;
  // The time cap ends the loop if the shot never misses; the assertion after it then reports that.
  while (!s.Guidance->GetIsMissed() && m.w.World.GetTime().GetTime() < 5) {
    m.w.Step();
    const float turned =
        std::acos(std::clamp(glm::dot(prev, s.Guidance->Dir), -1.0f, 1.0f)) * 180 / 3.14159265f;
    // 100 degrees a second is 2 degrees in a frame of 0.02 s.
    EXPECT_LE(turned, 100 * frame + 1e-2f);
    prev = s.Guidance->Dir;
  }
  ASSERT_TRUE(s.Guidance->GetIsMissed());
  EXPECT_GT(s.Guidance->SumOfErrorDeg, 2000);
  EXPECT_TRUE(s.Body->UseGravity);
  const float y = s.Object->GetPosition().y;
  m.Seconds(1);
  // A fall from rest covers about 4.9 in one second; 3 leaves a margin.
  EXPECT_LT(s.Object->GetPosition().y, y - 3);  // it falls
  // A target straight behind gives no turning axis: the heading holds until the shot misses.
  engine::SceneObject* behind = m.w.Make("Behind");
  // Same x and y as the launch point, so the heading and the wanted direction are exactly opposite
  // and their cross product is zero.
  behind->SetPosition({100, 0, -30});
  Shot t = Launch(m, behind, {100, 0, 0}, {0, 0, 1}, 10);
  m.w.Step(10);
  // Ten frames at the rate limit would allow a turn of 20 degrees, so an unchanged heading shows
  // that no turn was made.
  EXPECT_EQ(t.Guidance->Dir, glm::vec3(0, 0, 1));
  m.Seconds(7);
  EXPECT_TRUE(t.Guidance->GetIsMissed());
}

}  // namespace
}  // namespace entourage
