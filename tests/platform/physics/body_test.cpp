/*
 * Steps a small physics world by a set number of ticks and compares velocity, position and
 * rotation with values worked out by formula. A test makes a body through the fixture's helper,
 * sets its public fields, advances the shared world with W.Step and reads the result; pushes and
 * kinematic moves take effect only inside that step. The formulas hold only while kStep equals the
 * step the world really uses, which is not set here. Just the last test gives its body a collider,
 * so the others see no contacts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"
#include "platform/engine/transform_math.h"

namespace engine::physics_test {
namespace {

constexpr float kStep = 0.02f;

class BodyTest : public PhysicsFixture {
 protected:
  PhysicsBody* Body(const std::string& name, glm::vec3 position) {
    return Object(name, position)->AddComponent<PhysicsBody>();
  }
};

TEST_F(BodyTest, AFallingBodyGainsGravityTimesTimeInSpeed) {
  PhysicsBody* body = Body("Ball", {0, 100, 0});
  const int steps = 50;
  W.Step(steps);
  const float t = steps * kStep;
  EXPECT_NEAR(body->Velocity.y, -9.81f * t, 1e-4f);
  EXPECT_NEAR(body->Velocity.x, 0, 1e-6f);
  // Semi-implicit Euler: each step moves by the velocity after that step's change.
  const float fallen = 9.81f * kStep * kStep * steps * (steps + 1) / 2;
  // For 50 steps the sum 1 + 2 + ... + 50 is 1275, so fallen is 9.81 * 0.0004 * 1275, about 5.003.
  // The continuous formula gives 4.905, well outside the tolerance, so another integration order
  // fails here.
  EXPECT_NEAR(body->GetSceneObject().GetPosition().y, 100 - fallen, 1e-3f);

  // Without gravity the body keeps its speed; a changed gravity applies to every body.
  body->UseGravity = false;
  W.Step(5);
  EXPECT_NEAR(body->Velocity.y, -9.81f * t, 1e-4f);
  body->UseGravity = true;
  // Cleared so that the z speed below comes from the new gravity alone: 2 * 10 * 0.02 = 0.4. A y
  // speed still at zero shows that the old gravity was replaced, not added to.
  body->Velocity = {};
  Physics->SetGravity({0, 0, 2});
  W.Step(10);
  EXPECT_NEAR(body->Velocity.z, 2 * 10 * kStep, 1e-5f);
  EXPECT_NEAR(body->Velocity.y, 0, 1e-6f);
}

TEST_F(BodyTest, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    EForceMode Mode;
    float Change;  // of a body of mass 2 pushed with 10 for one step of 0.02 s
  };
  // The changes come to 0.1, 0.2, 5 and 10. A mass other than 1 keeps all four apart, so a mode
  // that wrongly used or skipped the mass or the step would fail.
  const Case cases[] = {
      {EForceMode::Force, 10 / 2.0f * kStep},
      {EForceMode::Acceleration, 10 * kStep},
      {EForceMode::Impulse, 10 / 2.0f},
      {EForceMode::VelocityChange, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.Mode));
    PhysicsBody* body = Body("Pushed", {0, 0, 0});
    body->Mass = 2;
    body->UseGravity = false;
    body->AddForce({10, 0, 0}, c.Mode);
    EXPECT_EQ(body->Velocity.x, 0) << "pushes wait for the physics step";
    W.Step();
    EXPECT_NEAR(body->Velocity.x, c.Change, 1e-5f);
    W.Step();
    EXPECT_NEAR(body->Velocity.x, c.Change, 1e-5f) << "a push lasts one step";
  }
}

TEST_F(BodyTest, DragSlowsAndAngularVelocityIsHeldToItsMaximum) {
  PhysicsBody* body = Body("Spinner", {0, 0, 0});
  body->UseGravity = false;
  body->Drag = 5;
  body->AngularDrag = 0;
  body->Velocity = {1, 0, 0};
  body->MaxAngularVelocity = 90;
  body->AngularVelocity = {0, 1000, 0};
  W.Step();
  // Drag divides the speed by 1 + 5 * 0.02, giving about 0.909; multiplying by 1 - 0.1 would give
  // 0.9 and fail.
  EXPECT_NEAR(body->Velocity.x, 1 / (1 + 5 * kStep), 1e-6f);
  EXPECT_NEAR(glm::length(body->AngularVelocity), 90, 1e-3f);
  // 90 degrees per second about +y for one step: a positive yaw of 1.8 degrees.
  EXPECT_NEAR(body->GetSceneObject().GetEulerAngles().y, 90 * kStep, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyGoesWhereItIsMovedAtTheNextStepAndIgnoresForces) {
  PhysicsBody* body = Body("Platform", {0, 0, 0});
  body->IsKinematic = true;
  // If a kinematic body took pushes, this one would give it a speed of 100 at once.
  body->AddForce({100, 0, 0}, EForceMode::VelocityChange);
  body->MovePosition({3, 1, 0});
  body->MoveRotation(QuatFromEuler({0, 30, 0}));
  SceneObject& o = body->GetSceneObject();
  EXPECT_EQ(o.GetPosition(), glm::vec3(0, 0, 0));
  W.Step();
  EXPECT_NEAR(glm::distance(o.GetPosition(), glm::vec3(3, 1, 0)), 0, 1e-5f);
  EXPECT_NEAR(o.GetEulerAngles().y, 30, 1e-3f);
  W.Step(10);
  EXPECT_NEAR(glm::distance(o.GetPosition(), glm::vec3(3, 1, 0)), 0, 1e-5f)
      << "no gravity, no push";
  EXPECT_EQ(body->Velocity, glm::vec3(0));
}

TEST_F(BodyTest, ASwitchedOffOrDestroyedBodyStopsMovingAndLeavesItsVolumesStatic) {
  PhysicsBody* body = Body("Ball", {0, 10, 0});
  SceneObject& ball = body->GetSceneObject();
  ball.AddComponent<SphereCollider>();
  body->SetEnabled(false);
  W.Step(5);
  EXPECT_EQ(ball.GetPosition().y, 10);
  EXPECT_EQ(ball.GetComponent<Collider>()->GetAttachedBody(), nullptr);
  body->SetEnabled(true);
  EXPECT_EQ(ball.GetComponent<Collider>()->GetAttachedBody(), body);
  W.Step();
  EXPECT_LT(ball.GetPosition().y, 10);
  // The body pointer must not be used after this; the checks below go through the ball, which
  // outlives its component.
  W.World.Destroy(body);
  W.Step(3);  // the volume lives on without a body; nothing refers to the freed body
  EXPECT_EQ(ball.GetComponent<Collider>()->GetAttachedBody(), nullptr);
  EXPECT_TRUE(Physics->Raycast(ball.GetPosition() + glm::vec3(0, 5, 0), {0, -1, 0}, 10));
}

}  // namespace
}  // namespace engine::physics_test
