#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/nav/nav_service.h"
#include "platform/nav/register.h"
#include "support/test_world.h"

namespace engine {
namespace {

float Ground(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavTest : public ::testing::Test {
 protected:
  NavTest() { InstallNav(T.World); }

  NavAgent* MakeAgent(glm::vec3 position, const char* name = "Agent") {
    SceneObject* o = T.Make(name);
    o->SetPosition(position);
    return o->AddComponent<NavAgent>();
  }
  void StepSeconds(float seconds) { T.Step(static_cast<int>(std::lround(seconds * 60))); }

  entourage::test::TestWorld T;
};

// Sets its agent's stopping distance and destination, then asks at once whether it has
// arrived, every frame, the way a follower raises its idle or move notification.
class FollowProbe : public Component {
  ENGINE_TYPE(FollowProbe)
 public:
  Ref<NavAgent> Agent;
  glm::vec3 Target{0, 0, 0};
  float Stopping = 0.85f;
  std::vector<float> Remaining;
  std::vector<bool> Idle;
  void OnFrameTick() override {
    Agent->SetStoppingDistance(Stopping);
    Agent->SetDestination(Target);
    Remaining.push_back(Agent->GetRemainingDistance());
    Idle.push_back(Agent->GetRemainingDistance() <= Agent->GetStoppingDistance());
  }
};

TEST_F(NavTest, AgentReachesItsDestinationAndStopsWithinStoppingDistance) {
  struct Case {
    float Stopping;
    float Speed;
  };
  for (Case c : {Case{0, 3.5f}, Case{0.85f, 5}, Case{3, 5}, Case{0.5f, 12}}) {
    SCOPED_TRACE(c.Stopping);
    NavAgent* agent = MakeAgent({0, 1.5f, 0});
    agent->SetSpeed(c.Speed);
    agent->SetStoppingDistance(c.Stopping);
    const glm::vec3 goal{0, 0, 20};
    ASSERT_TRUE(agent->SetDestination(goal));
    float farthest = 0;
    for (int frame = 0; frame < 600; ++frame) {
      T.Step();
      farthest = std::max(farthest, agent->GetPosition().z);
    }
    EXPECT_LE(agent->GetRemainingDistance(), c.Stopping + 0.05f);
    EXPECT_GE(agent->GetRemainingDistance(),
              c.Stopping - 0.3f);  // it brakes; it does not plough on
    EXPECT_LE(farthest, goal.z - c.Stopping + 0.3f);
    EXPECT_NEAR(glm::length(agent->GetVelocity()), 0, 1e-3);
    EXPECT_FLOAT_EQ(agent->GetPosition().y, 1.5f);  // the ground plane keeps the height
    T.World.Destroy(&agent->GetSceneObject());
    T.Step();
  }
}

TEST_F(NavTest, RemainingDistanceReflectsADestinationSetEarlierInTheSameFrame) {
  NavAgent* agent = MakeAgent({0, 0, 0});
  auto* probe = T.Make("Follower")->AddComponent<FollowProbe>();
  probe->Agent = agent;
  probe->Target = {0, 0, 10};
  T.Step();
  ASSERT_EQ(probe->Remaining.size(), 1u);
  EXPECT_FLOAT_EQ(probe->Remaining[0], 10);  // not 0, which would idle the follower at once
  EXPECT_FALSE(probe->Idle[0]);
  // A path replaced mid-frame reads as the new one.
  agent->SetDestination({3, 0, agent->GetPosition().z});
  EXPECT_NEAR(agent->GetRemainingDistance(), 3, 1e-4);
}

TEST_F(NavTest, StoppingDistanceSetThisFrameAppliesToThisFramesArrivalTest) {
  NavAgent* agent = MakeAgent({0, 0, 0});
  auto* probe = T.Make("Follower")->AddComponent<FollowProbe>();
  probe->Agent = agent;
  probe->Target = {0, 0, 2};
  probe->Stopping = 0.85f;
  T.Step();
  EXPECT_FALSE(probe->Idle.back());
  const glm::vec3 before = agent->GetPosition();
  probe->Stopping = 3;  // the follower becomes permanent: it keeps a wider berth
  T.Step();
  EXPECT_TRUE(probe->Idle.back());
  // The step of the same frame brakes with the new distance: barely under way, it stays put.
  EXPECT_LT(Ground(agent->GetPosition(), before), 0.01f);
}

TEST_F(NavTest, DisabledAgentMovesNothingAndItsTransformIsFreeToSet) {
  NavAgent* agent = MakeAgent({0, 0, 0});
  agent->SetDestination({0, 0, 10});
  StepSeconds(0.5f);
  ASSERT_GT(agent->GetPosition().z, 0.1f);
  agent->SetEnabled(false);
  agent->GetSceneObject().SetPosition({5, 0, 5});
  agent->Move({1, 0, 0});
  StepSeconds(1);
  EXPECT_EQ(agent->GetPosition(), glm::vec3(5, 0, 5));
  EXPECT_EQ(agent->GetVelocity(), glm::vec3(0, 0, 0));
  // Switched back on, it sets off from where it was put, from rest.
  agent->SetEnabled(true);
  T.Step();
  EXPECT_LT(Ground(agent->GetPosition(), {5, 0, 5}), 0.01f);
  StepSeconds(5);
  EXPECT_LT(agent->GetRemainingDistance(), 0.05f);
}

TEST_F(NavTest, StoppedAgentBrakesAndKeepsItsPathUntilResumed) {
  NavAgent* agent = MakeAgent({0, 0, 0});
  agent->SetDestination({0, 0, 30});
  StepSeconds(1);
  agent->SetStopped(true);
  StepSeconds(2);
  const float held = agent->GetPosition().z;
  EXPECT_NEAR(glm::length(agent->GetVelocity()), 0, 1e-4);
  StepSeconds(1);
  EXPECT_FLOAT_EQ(agent->GetPosition().z, held);
  EXPECT_TRUE(agent->HasPath());
  agent->SetStopped(false);
  StepSeconds(10);
  EXPECT_LT(agent->GetRemainingDistance(), 0.05f);
}

TEST_F(NavTest, CrowdSentToOnePointEndsUpSpreadOutDeterministically) {
  auto run = [&]() {
    T.World.LoadSceneNow("Crowd", [](SceneObject&) {});
    std::vector<NavAgent*> crowd;
    for (int i = 0; i < 20; ++i) {
      const float angle = i * 0.7f;
      NavAgent* a = MakeAgent({std::cos(angle) * (6 + i % 3), 0, std::sin(angle) * (6 + i % 3)});
      a->SetStoppingDistance(0.3f);
      a->SetDestination({0, 0, 0});
      crowd.push_back(a);
    }
    // Two of them start on the very same spot.
    crowd[1]->Warp(crowd[0]->GetPosition());
    StepSeconds(8);
    std::vector<glm::vec3> positions;
    for (NavAgent* a : crowd) positions.push_back(a->GetPosition());
    return positions;
  };
  const std::vector<glm::vec3> first = run();
  float closest = std::numeric_limits<float>::max();
  float farthest = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    farthest = std::max(farthest, Ground(first[i], {0, 0, 0}));
    for (size_t j = i + 1; j < first.size(); ++j)
      closest = std::min(closest, Ground(first[i], first[j]));
  }
  EXPECT_GT(closest, 0.8f * 2 * 0.5f);  // nearly two radii apart
  EXPECT_LT(farthest, 4.0f);            // and still gathered round the point
  EXPECT_EQ(run(), first);              // same start, same crowd, frame for frame
}

TEST_F(NavTest, AgentTurnsTowardItsMotionAtItsAngularSpeed) {
  NavAgent* agent = MakeAgent({0, 0, 0});  // facing +z
  agent->AngularSpeed = 120;
  agent->SetDestination({10, 0, 0});
  StepSeconds(0.25f);
  const glm::vec3 f = agent->GetSceneObject().GetForward();
  const float yaw = glm::degrees(std::atan2(f.x, f.z));
  EXPECT_GT(yaw, 20);  // turning clockwise seen from above, toward +x
  EXPECT_LE(yaw, 30.5f);
  StepSeconds(2);
  EXPECT_NEAR(agent->GetSceneObject().GetForward().x, 1, 1e-3);
}

TEST_F(NavTest, VelocitySetEachFrameMovesTheAgentWithoutAPath) {
  NavAgent* agent = MakeAgent({0, 0, 0});
  for (int i = 0; i < 60; ++i) {
    agent->SetVelocity({0, 0, 3});  // a joystick-driven carrier writes it every frame
    T.Step();
  }
  EXPECT_NEAR(agent->GetPosition().z, 3, 1e-3);
  EXPECT_NEAR(agent->GetVelocity().z, 3, 1e-3);
  StepSeconds(1);  // left alone, it brakes to a halt
  EXPECT_NEAR(glm::length(agent->GetVelocity()), 0, 1e-4);
}

TEST_F(NavTest, PathWithCornersIsWalkedInOrderAndMeasuredAlongItsLegs) {
  NavAgent* agent = MakeAgent({0, 0, 0});
  NavPath path;
  ASSERT_TRUE(agent->CalculatePath({0, 0, 4}, path));
  path.Corners.push_back({4, 0, 4});
  ASSERT_TRUE(agent->SetPath(path));
  EXPECT_FLOAT_EQ(agent->GetRemainingDistance(), 8);
  EXPECT_EQ(agent->GetDestination(), glm::vec3(4, 0, 4));
  float widest_x_early = 0;
  for (int i = 0; i < 30; ++i) {
    T.Step();
    widest_x_early = std::max(widest_x_early, agent->GetPosition().x);
  }
  EXPECT_LT(widest_x_early, 0.05f);  // no cutting the corner before reaching it
  StepSeconds(6);
  EXPECT_LT(Ground(agent->GetPosition(), {4, 0, 4}), 0.05f);
  EXPECT_FALSE(agent->SetDestination({std::nanf(""), 0, 0}));  // no path to nowhere
  EXPECT_FALSE(agent->SetPath(NavPath{}));
}

TEST_F(NavTest, AgentsJoinALateServiceAndDestroyedOnesLeaveIt) {
  entourage::test::TestWorld late;
  SceneObject* a = late.Make("A");
  auto* first = a->AddComponent<NavAgent>();
  auto* second = late.Make("B")->AddComponent<NavAgent>();
  first->SetDestination({0, 0, 5});
  second->SetDestination({0, 0, -5});
  NavService& service = InstallNav(late.World);
  EXPECT_EQ(&InstallNav(late.World), &service);
  EXPECT_EQ(service.AgentCount(), 2u);
  late.World.Destroy(a);
  late.Step(60);
  EXPECT_EQ(service.AgentCount(), 1u);
  EXPECT_LT(second->GetPosition().z, -1);
}

// A crowd standing about (some close enough to push each other) while walkers cross it, one
// standing agent is moved, one grows, one is switched off and back on: every position after
// every step is what looking at every agent for pairs every step gives.
TEST_F(NavTest, StandingAgentsLeftOutOfThePairSearchEndWhereTheFullSearchPutsThem) {
  auto run = [](bool standing_grid) {
    NavService::StandingGridAllowed = standing_grid;
    entourage::test::TestWorld w;
    InstallNav(w.World);
    std::vector<NavAgent*> agents;
    auto make = [&](glm::vec3 at) {
      SceneObject* o = w.Make("Agent");
      o->SetPosition(at);
      NavAgent* a = o->AddComponent<NavAgent>();
      a->Radius = 0.45f;
      a->SetStoppingDistance(0.85f);
      a->SetDestination(at);
      agents.push_back(a);
      return a;
    };
    for (int x = 0; x < 12; ++x)
      for (int z = 0; z < 12; ++z)
        make({x * 1.3f + (x % 3 == 0 ? 0.0f : 0.1f * z), 0, z * (z % 4 == 0 ? 0.6f : 1.2f)});
    std::vector<NavAgent*> walkers;
    for (int i = 0; i < 6; ++i) {
      NavAgent* a = make({-3.0f, 0, 1.0f + 2.3f * i});
      a->SetSpeed(4);
      a->SetStoppingDistance(0);
      a->SetDestination({19.0f, 0, 12.0f - 2.1f * i});
      walkers.push_back(a);
    }
    std::vector<std::uint32_t> seen;
    for (int frame = 0; frame < 420; ++frame) {
      if (frame == 100) agents[30]->Warp({7.1f, 0, 7.3f});
      if (frame == 150) agents[50]->Radius = 0.8f;
      if (frame == 200) agents[70]->SetEnabled(false);
      if (frame == 260) agents[70]->SetEnabled(true);
      if (frame == 300)
        for (NavAgent* a : walkers) a->SetDestination({-3.0f, 0, 6.0f});
      w.Step();
      for (NavAgent* a : agents) {
        const glm::vec3 p = a->GetPosition();
        std::uint32_t bits[2];
        std::memcpy(&bits[0], &p.x, sizeof bits[0]);
        std::memcpy(&bits[1], &p.z, sizeof bits[1]);
        seen.insert(seen.end(), bits, bits + 2);
      }
    }
    NavService::StandingGridAllowed = true;
    return seen;
  };
  const std::vector<std::uint32_t> with_grid = run(true);
  const std::vector<std::uint32_t> without_grid = run(false);
  ASSERT_EQ(with_grid.size(), without_grid.size());
  EXPECT_TRUE(with_grid == without_grid);
}

}  // namespace
}  // namespace engine
