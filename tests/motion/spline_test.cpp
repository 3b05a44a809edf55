// Track levels: the spline arithmetic with wrap-around, the follower at its speed and
// lateral offset with its turn filter, and the object map's sections and scans.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <vector>

#include "foundation/c_math.h"
#include "motion/curvature_detector.h"
#include "motion/motion_fixture.h"
#include "motion/spline_follower.h"
#include "motion/spline_helper.h"
#include "motion/spline_object_map.h"
#include "platform/engine/scene_object.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/register.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"

namespace entourage {
namespace {

TEST(SplineHelperTest, ParameterStepsWrapAtBothEndsOfTheTrack) {
  test::MotionWorld m;
  engine::ClosedSpline* s = m.Circle(15);
  const float L = s->GetLength();
  const float at90 = 0.9f, at5 = 0.05f, at10 = 0.1f;  // the parameters at 90 %, 5 %, 10 % of L
  EXPECT_NEAR(CSplineHelper::GetTfFrom(*s, at90, 0.2f * L), at10, 1e-4f);
  EXPECT_NEAR(CSplineHelper::GetTfFrom(*s, at5, -0.95f * L), at10, 1e-4f);
  EXPECT_NEAR(CSplineHelper::GetTfFrom(*s, 0.3f, 0.1f * L), 0.4f, 1e-4f);
  EXPECT_NEAR(CSplineHelper::GetDeltaTfAround(*s, at90, 0.2f * L), 0.2f, 1e-4f);
  EXPECT_NEAR(CSplineHelper::GetDeltaTfAround(*s, 0.5f, -0.1f * L), 0.9f, 1e-4f);

  struct TfCase {
    float A, D, Add, Sub;
  };
  for (const TfCase& c : std::vector<TfCase>{
           {0.1f, 0.3f, 0.4f, 0.8f}, {0.9f, 0.3f, 0.2f, 0.6f}, {0.5f, 0.5f, 0, 0}}) {
    SCOPED_TRACE(c.A);
    EXPECT_NEAR(CSplineHelper::AddTf(c.A, c.D), c.Add, 1e-6f);
    EXPECT_NEAR(CSplineHelper::SubstractTf(c.A, c.D), c.Sub, 1e-6f);
  }

  struct ForwardCase {
    float Tf1, Tf2, Delta;
    bool Ahead;
  };
  for (const ForwardCase& c :
       std::vector<ForwardCase>{{0.95f, 0.9f, 0.1f, true},
                                {0.02f, 0.97f, 0.1f, true},  // across the wrap
                                {0.5f, 0.9f, 0.1f, false},
                                {0.2f, 0.97f, 0.1f, false}}) {  // past the window
    SCOPED_TRACE(c.Tf1);
    EXPECT_EQ(CSplineHelper::IsInForward(c.Tf1, c.Tf2, c.Delta), c.Ahead);
  }
}

TEST(SplineHelperTest, DirectionsOffsetsAndTheTurnAheadOnAClockwiseCircle) {
  test::MotionWorld m;
  engine::ClosedSpline* s = m.Circle(15);
  // At the start (+z) the track runs along +x.
  const glm::vec3 right = CSplineHelper::GetRightVecFast(*s, 0);
  EXPECT_NEAR(right.x, 0, 0.05f);
  EXPECT_NEAR(right.z, 1, 0.05f);  // tangent (+x) × up (+y): the outside
  SSplineVecs v;
  CSplineHelper::GetVecsFast(*s, {0, 0, 16}, v);
  EXPECT_NEAR(glm::dot(v.Right, right), -1, 1e-3f);  // the opposite way
  // Outside the circle by 2: the signed offset along GetRightVecFast.
  EXPECT_NEAR(CSplineHelper::GetRight(*s, {0, 0, 17}), 2, 0.05f);
  EXPECT_NEAR(CSplineHelper::GetRight(*s, {0, 0, 14}), -1, 0.05f);
  // A clockwise track turns right (about +y, +z toward +x): a quarter of it ahead is +90.
  EXPECT_NEAR(CSplineHelper::GetTurnAngleDeg(*s, 0, s->GetLength() / 4, 0, 1), 90, 2);
  const glm::vec3 lifted = CSplineHelper::GetPostion(*s, 0.9f, 0.2f * s->GetLength(), 3);
  EXPECT_NEAR(glm::length(lifted - (s->GetPosition(0.1f) + glm::vec3(0, 3, 0))), 0, 1e-3f);
  EXPECT_TRUE(
      CSplineHelper::IsPositionInForward(*s, s->GetPosition(0.02f), 0.97f, 0.1f * s->GetLength()));
  EXPECT_FALSE(
      CSplineHelper::IsPositionInForward(*s, s->GetPosition(0.5f), 0.97f, 0.1f * s->GetLength()));
}

TEST(SplineFollowerTest, FollowsTheTrackAtItsSpeedAndKeepsItsLateralOffset) {
  test::MotionWorld m;
  engine::ClosedSpline* s = m.Circle(15);
  std::vector<CSplineFollower*> followers;
  for (float offset : {0.0f, 2.0f, -2.0f}) {
    engine::SceneObject* o = m.w.Make("Runner");
    o->SetPosition(s->GetPosition(0));
    auto* f = o->AddComponent<CSplineFollower>();
    f->Spline = s;
    f->SpeedMeterPerSec = 6;
    f->RightDistanceFromSpline = offset;
    followers.push_back(f);
  }
  m.w.Step(2);  // the first frame waits for the track
  const float start = followers[0]->Distance;
  m.Seconds(2);
  for (CSplineFollower* f : followers) {
    SCOPED_TRACE(f->RightDistanceFromSpline);
    EXPECT_EQ(f->SplineState, ESplineState::Ready);
    const glm::vec3 p = f->GetSceneObject().GetPosition();
    EXPECT_NEAR(std::fabs(CSplineHelper::GetRight(*s, p)), std::fabs(f->RightDistanceFromSpline),
                0.1f);
    // It faces along the track.
    EXPECT_GT(
        glm::dot(f->GetSceneObject().GetForward(), s->GetTangentFast(s->GetNearestPointTF(p))),
        0.95f);
  }
  EXPECT_NEAR(std::fabs(followers[1]->RightDistanceFromSpline), 2, 0.1f);
  EXPECT_NEAR(followers[1]->RightDistanceFromSpline, -followers[2]->RightDistanceFromSpline, 0.1f);
  EXPECT_NEAR(followers[0]->Distance - start, 12, 0.3f);  // 2 s at 6 m/s
  // Round the loop and past the start: the distance wraps.
  m.Seconds(16);
  EXPECT_LT(followers[0]->Distance, s->GetLength());
  EXPECT_GE(followers[0]->Distance, 0);
}

TEST(SplineFollowerTest, ASharpBendAfterTheFirstHundredUpdatesIsTakenAtTheTurnRate) {
  test::MotionWorld m;
  // A long straight along +z, then a right-angle corner to +x (rounded within a metre).
  engine::ClosedSpline* s = m.Track({{0, 0, 0},
                                     {0, 0, 30},
                                     {0.5f, 0, 30.8f},
                                     {1, 0, 31},
                                     {30, 0, 31},
                                     {30, 0, -10},
                                     {0, 0, -10}});
  engine::SceneObject* o = m.w.Make("Runner");
  o->SetPosition({0, 0, 2});
  auto* f = o->AddComponent<CSplineFollower>();
  f->Spline = s;
  f->SpeedMeterPerSec = 10;
  m.w.Step(2);
  int limited = 0, caught_up_after_limited = 0;
  bool prev_limited = false;
  for (int i = 0; i < 400; ++i) {
    const glm::vec3 before = f->PrevForward;
    m.w.Step();
    const bool now_limited = f->PathFollowMode == EPathFollowMode::FollowObjectForward;
    if (f->UpdateCount > 102) {
      // Never more than 60 degrees a second: one degree per frame at 60 frames a second.
      EXPECT_LE(CMath::SignedAngle(before, f->PrevForward), 1.0f + 1e-2f)
          << "update " << f->UpdateCount;
      if (now_limited) {
        ++limited;
        EXPECT_FALSE(f->UseSplineForward);
        EXPECT_FALSE(f->AlignWithSplineTangent);
      }
      if (prev_limited && !now_limited) ++caught_up_after_limited;
    }
    prev_limited = now_limited;
  }
  EXPECT_GT(limited, 10);                  // the corner was limited...
  EXPECT_GT(caught_up_after_limited, 10);  // ...in alternating updates
  EXPECT_TRUE(f->UseSplineForward);        // and the heading caught up on the straight after
}

TEST(SplineFollowerTest, ANaNSpeedStandsTheFollowerStillWithOneLogLine) {
  test::MotionWorld m;
  test::LogCapture log;
  engine::ClosedSpline* s = m.Circle(15);
  engine::SceneObject* o = m.w.Make("Runner");
  o->SetPosition(s->GetPosition(0));
  auto* f = o->AddComponent<CSplineFollower>();
  f->Spline = s;
  f->SpeedMeterPerSec = NAN;
  m.w.Step(30);
  const glm::vec3 p = o->GetPosition();
  EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
  EXPECT_EQ(log.Count("\"SpeedMeterPerSec\""), 1);
  // A track that never initialises keeps the follower waiting.
  engine::ClosedSpline* bad = m.Track({{0, 0, 0}, {1, 0, 0}}, "Bad");
  auto* g = m.w.Make("Waiter")->AddComponent<CSplineFollower>();
  g->Spline = bad;
  m.w.Step(5);
  EXPECT_EQ(g->SplineState, ESplineState::Init);
}

TEST(SplineObjectMapTest, SectionsScansAcrossTheWrapAndRemovals) {
  test::MotionWorld m;
  engine::ClosedSpline* s = m.Circle(20);
  auto* map = m.w.Make("Map")->AddComponent<CSplineObjectMap>();
  map->Spline = s;
  map->ForwardDivisionCount = 10;
  map->Filters = {1, 2};
  map->FiltersTag = {"Coin", "Rock"};
  auto place = [&](const char* name, const char* tag, float tf, float lift = 0) {
    engine::SceneObject* o = m.w.Make(name);
    o->SetTag(tag);
    o->SetPosition(s->GetPosition(tf) + glm::vec3(0, lift, 0));
    return o;
  };
  engine::SceneObject* coin37 = place("Coin37", "Coin", 0.37f);
  place("Coin96", "Coin", 0.96f);
  place("Rock05", "Rock", 0.05f);
  place("Coin12", "Coin", 0.12f);
  place("Coin55", "Coin", 0.55f);
  place("Floating", "Coin", 0.5f, 12);  // farther than 10 from the track: not mapped
  m.w.Step();
  EXPECT_EQ(map->AllObjects.size(), 5u);
  EXPECT_EQ(map->PositionToInd(coin37->GetPosition())->Forward, 3);
  EXPECT_EQ(map->TfToInd(1).Forward, 9);  // the end of the loop is in the last section
  EXPECT_FALSE(map->PositionToInd({0, 12, 20}).has_value());
  EXPECT_EQ(map->TagToKey("Rock"), 2);
  EXPECT_EQ(map->TagToKey("Tree"), -1);
  engine::SceneObject* tree = place("Tree", "Tree", 0.3f);
  EXPECT_FALSE(map->AddEntry(std::string("Tree"), *tree));

  const int ids[] = {1, 2};
  const CSplineScanResult& ahead =
      map->ScanForward(0.95f, 0.2f * s->GetLength(), ids);  // reaches TF 0.15
  EXPECT_EQ(
      std::vector<int>(map->GetLastScannedSections().begin(), map->GetLastScannedSections().end()),
      (std::vector<int>{9, 0, 1}));
  ASSERT_TRUE(ahead.count(1));
  EXPECT_EQ(ahead.at(1).size(), 2u);  // Coin96 and Coin12
  ASSERT_TRUE(ahead.count(2));
  EXPECT_EQ(ahead.at(2).size(), 1u);
  map->ScanBackward(0.4f, 0.1f * s->GetLength(), ids);
  EXPECT_EQ(
      std::vector<int>(map->GetLastScannedSections().begin(), map->GetLastScannedSections().end()),
      (std::vector<int>{3, 4}));

  EXPECT_TRUE(map->Contains(*coin37));
  EXPECT_TRUE(map->RemoveEntry(*coin37));
  m.w.Step();
  EXPECT_EQ(coin37->GetComponent<CSplineObject>(), nullptr);
  EXPECT_FALSE(map->Contains(*coin37));
  EXPECT_EQ(map->AllObjects.size(), 4u);
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

TEST(CurvatureDetectorTest, ProbesAFlatFaceARoundBodyAndNothingWithTheAskedNumberOfRays) {
  test::MotionWorld m;
  test::LogCapture log;
  CRaycastBasedCurvatureDetector probe;
  engine::SceneObject* slab = m.w.Make("Slab");
  slab->SetLayer(3);
  slab->AddComponent<engine::BoxCollider>()->Size = {10, 1, 10};
  engine::SceneObject* ball = m.w.Make("Ball");
  ball->SetPosition({30, 0, 0});
  ball->AddComponent<engine::SphereCollider>()->Radius = 1;
  m.w.Step();

  // Straight down onto the flat top: every normal is the surface normal.
  const float flat = probe.ComputeMaxCurvatureChange(*slab, {0, 5, 0}, {0, 1, 0}, 2, 2.5f);
  EXPECT_EQ(probe.GetLastSampleCount(), 3);
  EXPECT_LT(flat, 1.5f);
  EXPECT_EQ(slab->GetLayer(), 3);  // back on its own layer
  // Over the top of a sphere the normals lean away from the given one.
  const float round = probe.ComputeMaxCurvatureChange(*ball, {30, 5, 0}, {0, 1, 0}, 0.9f, 12);
  EXPECT_EQ(probe.GetLastSampleCount(), 12);
  EXPECT_GT(round, 5);
  EXPECT_LT(round, 90);
  // Nothing under the rays: no sample hit, the answer is the largest float.
  const float none = probe.ComputeMaxCurvatureChange(*slab, {100, 5, 100}, {0, 1, 0}, 1, 4);
  EXPECT_EQ(none, std::numeric_limits<float>::max());
  EXPECT_EQ(probe.ComputeMaxCurvatureChange(*slab, {0, 5, 0}, {0, 1, 0}, 1, 0),
            std::numeric_limits<float>::max());
  EXPECT_EQ(log.Count("CurvutureDetectionLayer"), 1);
  EXPECT_TRUE(log.Contains("Max Angle: "));
}

TEST(SplineFollowerTest, MoveLeftClampsTheCommandedOffsetToItsLimit) {
  test::MotionWorld m;
  auto* f = m.w.Make("Runner")->AddComponent<CSplineFollower>();
  f->LimitDistanceRightFromSpline = 3;
  m.w.Step();
  for (int i = 0; i < 5; ++i) f->MoveLeft(1);
  EXPECT_FLOAT_EQ(f->RightDistanceFromSplineCmd, 3);
  EXPECT_FLOAT_EQ(f->MoveRightCmdVal, 1);
  for (int i = 0; i < 9; ++i) f->MoveLeft(-1);
  EXPECT_FLOAT_EQ(f->RightDistanceFromSplineCmd, -3);
  EXPECT_FLOAT_EQ(f->RightRamp.GetTargetVal(), -3);
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

TEST(SplineFollowerTest, WithANavigationAgentTheFollowerHandsItsMovesToTheAgent) {
  test::MotionWorld m;
  engine::InstallNav(m.w.World);
  engine::ClosedSpline* s = m.Circle(15);
  engine::SceneObject* o = m.w.Make("Walker");
  o->SetPosition(s->GetPosition(0));
  auto* agent = o->AddComponent<engine::NavAgent>();
  auto* f = o->AddComponent<CSplineFollower>();
  f->Spline = s;
  f->SpeedMeterPerSec = 6;
  f->mNavAgent = agent;
  m.w.Step(2);
  const float start = s->TFToDistance(s->GetNearestPointTF(o->GetPosition()));
  m.Seconds(1);
  EXPECT_NEAR(s->TFToDistance(s->GetNearestPointTF(o->GetPosition())) - start, 6, 0.5f);
  EXPECT_NEAR(glm::length(f->AgentMoveCommand), 0.1f, 0.01f);  // a frame's worth at 6 m/s
  // A sideways command shifts the agent every frame until the next command.
  f->MoveLeft(0.02f);
  m.Seconds(1);
  EXPECT_NEAR(std::fabs(CSplineHelper::GetRight(*s, o->GetPosition())), 1.2f, 0.2f);
  // A disabled agent moves nothing.
  agent->SetEnabled(false);
  const glm::vec3 held = o->GetPosition();
  m.Seconds(0.5f);
  EXPECT_EQ(o->GetPosition(), held);
}

}  // namespace
}  // namespace entourage
