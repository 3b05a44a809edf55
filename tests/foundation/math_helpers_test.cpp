// VectorMath, CUnitConversion, CRectangle, CRangedFloatParam and CUnique.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "foundation/c_ranged_float_param.h"
#include "foundation/c_rectangle.h"
#include "foundation/c_unique.h"
#include "foundation/c_unit_conversion.h"
#include "foundation/vector_math.h"

namespace entourage {
namespace {

constexpr float kTol = 1e-5f;

TEST(VectorMath, ProductsIgnoreHeight) {
  // The heights 100 and -50 take no part: 1 × 3 + 2 × 4 = 11.
  EXPECT_EQ(VectorMath::DotXZ(glm::vec3(1, 100, 2), glm::vec3(3, -50, 4)), 11);
  EXPECT_EQ(VectorMath::SqrMagnitudeXZ(glm::vec3(3, 9, 4)), 25);
  // The dot product is -3; its square is 9 and the sign is put back, which a plain square would
  // lose.
  EXPECT_EQ(VectorMath::SignedSqrDotXZ(glm::vec3(1, 0, 0), glm::vec3(-3, 0, 1)), -9);
  EXPECT_EQ(VectorMath::SignedSqrDotXZ(glm::vec3(1, 0, 0), glm::vec3(3, 0, 1)), 9);
}

TEST(VectorMath, DirectionTestIsOneAlongZeroAcrossAndNegativeAway) {
  const glm::vec3 forward(0, 0, 1);
  struct Case {
    glm::vec3 v;
    float result;
  };
  // The result is the squared cosine with its sign kept, so 45 degrees gives 0.5 and not 0.707. A
  // vector with height only has a ground length of zero, and the answer is 0 instead of 0 / 0.
  for (const Case& c : std::vector<Case>{{glm::vec3(0, 5, 3), 1},
                                         {glm::vec3(2, 0, 0), 0},
                                         {glm::vec3(0, 0, -4), -1},
                                         {glm::vec3(1, 0, 1), 0.5f},
                                         {glm::vec3(1, 0, -1), -0.5f},
                                         {glm::vec3(0, 7, 0), 0}}) {  // no ground extent
    EXPECT_NEAR(VectorMath::DirectionTestXZ(forward, c.v), c.result, kTol)
        << c.v.x << ", " << c.v.y << ", " << c.v.z;
  }
}

TEST(CUnitConversion, MetersPerSecondToKilometersPerHour) {
  EXPECT_NEAR(CUnitConversion::MeterPerSecToKilometersPerHour(10), 36, kTol);
  // Needs the conversion to be constexpr, so dropping that breaks the build rather than a run.
  static_assert(CUnitConversion::MeterPerSecToKilometersPerHour(0) == 0);
}

TEST(CRectangle, OverlapIsStrictOnBothGroundAxesAndIgnoresHeight) {
  const CRectangle a(glm::vec3(0, 0, 0), glm::vec2(4, 2));  // x -2..2, z -1..1
  struct Case {
    glm::vec3 center;
    glm::vec2 size;
    bool intersects;
  };
  // Rectangles overlap when the center distance is below the sum of the half sizes on both axes.
  // With x centers 3 apart, 2 + 1.25 overlaps and 2 + 1 only touches. In the last row x overlaps
  // but z does not: 3 against 1.5. The second size component runs along z.
  for (const Case& c : std::vector<Case>{
           {glm::vec3(3, 0, 0), glm::vec2(2.5f, 2), true},
           {glm::vec3(3, 0, 0), glm::vec2(2, 2), false},  // edges touch along x
           {glm::vec3(0, 0, 2), glm::vec2(4, 2), false},  // edges touch along z
           {glm::vec3(0, 0, 1.5f), glm::vec2(1, 2), true},
           {glm::vec3(0, 50, 0), glm::vec2(1, 1), true},
           {glm::vec3(1, 0, 3), glm::vec2(1, 1), false},
       }) {
    const CRectangle b(c.center, c.size);
    EXPECT_EQ(a.IsIntersect(b), c.intersects) << c.center.x << ", " << c.center.z;
    EXPECT_EQ(b.IsIntersect(a), c.intersects) << "symmetric";
  }
}

TEST(CRangedFloatParam, LerpsByLevelAndHoldsAtTheEnds) {
  CRangedFloatParam p;
  p.MinVal = 2;
  p.MaxVal = 12;
  struct Case {
    int curr, min_level, max_level;
    float result;
  };
  // Level 7 in 10..0 covers (7 - 10) / (0 - 10) = 0.3 of the way, so 2 + 0.3 × 10 = 5. In the last
  // row the span between the int limits does not fit an int, so the subtraction has to be done in
  // a wider type to reach the halfway value.
  for (const Case& c : std::vector<Case>{
           {5, 0, 10, 7},
           {1, 0, 3, 2 + 10.0f / 3},
           {-4, 0, 10, 2},
           {20, 0, 10, 12},
           {7, 10, 0, 5},  // a reversed level range
           {5, 5, 5, 2},   // no span: MinVal
           {9, 5, 5, 2},
           {0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 7}}) {
    EXPECT_NEAR(p.LerpValue(c.curr, c.min_level, c.max_level), c.result, 1e-4f)
        << c.curr << " in " << c.min_level << ".." << c.max_level;
  }
}

TEST(CUnique, CountsUpFromZero) {
  CUnique unique;
  EXPECT_EQ(unique.GetUniqueID(), 0);
  EXPECT_EQ(unique.GetUniqueID(), 1);
  EXPECT_EQ(unique.GetUniqueID(), 2);
}

TEST(CUnique, TheSharedCounterStartsAtZeroInARun) {
  // A fresh process, so no earlier test has drawn from the shared counter.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // The threadsafe style starts the test binary anew for the child, so the counter is untouched
  // there; a plain fork would inherit its current value. The setting is global and is put back
  // afterwards.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The && operators run left to right, so the first ID is drawn before the second. The child
  // reports the outcome through its exit code, since its counter is not visible to the parent.
  EXPECT_EXIT(std::exit(CUnique::GetInstance().GetUniqueID() == 0 &&
                                &CUnique::GetInstance() == &CUnique::GetInstance() &&
                                CUnique::GetInstance().GetUniqueID() == 1
                            ? 0
                            : 1),
              testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(CUnique, WrapsInsteadOfOverflowing) {
  CUnique unique;
  // Adding 1 to the largest int is undefined for signed types, so the step has to wrap by other
  // means. After the wrap the IDs are negative, so a caller cannot rely on them being zero or
  // more.
  unique.ID = std::numeric_limits<int>::max();
  EXPECT_EQ(unique.GetUniqueID(), std::numeric_limits<int>::max());
  EXPECT_EQ(unique.GetUniqueID(), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace entourage
