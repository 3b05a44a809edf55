// ClosedSpline: the loop's arithmetic (length, wrap-around, TF and distance round trips, the
// nearest point), and a loop that cannot be built answering without NaNs.
#include "platform/spline/closed_spline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>
#include <vector>

#include "support/test_world.h"

namespace engine {
namespace {

ClosedSpline* Circle(entourage::test::TestWorld& w, float radius, int points) {
  auto* spline = w.Make("Track")->AddComponent<ClosedSpline>();
  for (int i = 0; i < points; ++i) {
    const float a =
        2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(points);
    spline->ControlPoints.push_back({radius * std::sin(a), 0, radius * std::cos(a)});
  }
  return spline;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(ClosedSplineTest, ACircleOfPointsHasTheCirclesLengthAndWrapsDistancesAtBothEnds) {
  entourage::test::TestWorld w;
  ClosedSpline* s = Circle(w, 10, 16);
  ASSERT_TRUE(s->IsInitialized());
  const float length = s->GetLength();
  EXPECT_NEAR(length, 2 * std::numbers::pi_v<float> * 10, 0.3f);

  struct Case {
    float Distance, Tf;
  };
  for (const Case& c : std::vector<Case>{{0, 0},
                                         {length * 0.25f, 0.25f},
                                         {length, 1},  // the end of the loop, not its start
                                         {length * 1.25f, 0.25f},
                                         {-length * 0.25f, 0.75f},
                                         {-length * 2.5f, 0.5f}}) {
    SCOPED_TRACE(c.Distance);
    EXPECT_NEAR(s->DistanceToTF(c.Distance), c.Tf, 1e-4f);
  }
  EXPECT_FLOAT_EQ(s->TFToDistance(1.5f), length);  // TF is clamped
  EXPECT_FLOAT_EQ(s->TFToDistance(-0.5f), 0);
  for (float tf : {0.0f, 0.1f, 0.37f, 0.5f, 0.99f}) {
    SCOPED_TRACE(tf);
    EXPECT_NEAR(s->DistanceToTF(s->TFToDistance(tf)), tf, 1e-5f);
    // The point at a TF lies on the circle, and the nearest TF of that point is that TF.
    const glm::vec3 p = s->GetPosition(tf);
    EXPECT_NEAR(glm::length(p), 10, 0.05f);
    EXPECT_NEAR(s->GetNearestPointTF(p), tf, 1e-3f);
    EXPECT_NEAR(glm::length(s->GetPositionFast(tf) - p), 0, 0.05f);
  }
  // Travel starts along +x from the first point at +z (clockwise seen from above).
  EXPECT_NEAR(s->GetTangentByDistance(0).x, 1, 0.02f);
  EXPECT_NEAR(s->GetTangentFast(0.25f).z, -1, 0.05f);
  EXPECT_EQ(s->GetOrientationUpFast(0.3f), glm::vec3(0, 1, 0));
  // A point off the track finds the track point beside it.
  EXPECT_NEAR(s->GetNearestPointTF({0, 3, -14}), 0.5f, 1e-3f);
}

TEST(ClosedSplineTest, ALoopThatCannotBeBuiltIsNotInitialisedLogsOnceAndAnswersWithoutNaN) {
  struct Case {
    const char* Name;
    std::vector<glm::vec3> Points;
  };
  for (const Case& c : std::vector<Case>{{"two points", {{0, 0, 0}, {1, 0, 0}}},
                                         {"all at one place", {{2, 0, 2}, {2, 0, 2}, {2, 0, 2}}},
                                         {"none", {}}}) {
    SCOPED_TRACE(c.Name);
    entourage::test::TestWorld w;
    entourage::test::LogCapture log;
    SceneObject* o = w.Make("BadTrack");
    o->SetPosition({5, 0, 5});
    auto* s = o->AddComponent<ClosedSpline>();
    s->ControlPoints = c.Points;
    EXPECT_FALSE(s->IsInitialized());
    EXPECT_EQ(s->GetLength(), 0);
    EXPECT_EQ(s->DistanceToTF(3), 0);
    EXPECT_TRUE(Finite(s->GetPosition(0.5f)));
    EXPECT_TRUE(Finite(s->GetTangentFast(0.5f)));
    EXPECT_EQ(s->GetNearestPointTF({1, 2, 3}), 0);
    EXPECT_EQ(log.Count("\"ControlPoints\""), 1);
    EXPECT_TRUE(log.Contains("/BadTrack"));
  }
}

}  // namespace
}  // namespace engine
