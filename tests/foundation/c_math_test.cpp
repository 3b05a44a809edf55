/*
 * Pins the numeric conventions of the CMath helpers by running small tables of inputs against
 * hand-worked results. Clamps and range checks come first, then angles, rotations, quaternions and
 * rate-limited turning, then path, sphere and plane positions, distances and angle wrapping. The
 * direction tests share one frame, in which +z is forward, +y is up and +x is right, and a
 * positive turn about up carries +z toward +x. The tests keep no state between them, so they may
 * run in any order.
 */
#include "foundation/c_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <utility>
#include <vector>

namespace entourage {
namespace {

// Absolute slack per component, not relative to size. Comparisons with larger coordinates or extra
// rounding pass a wider value.
constexpr float kTol = 1e-4f;
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Compares each component separately, so a point may be off by the full tolerance on all three
// axes at once. A NaN component makes its comparison false, so the vector is reported as not near
// instead of slipping through.
testing::AssertionResult VecNear(glm::vec3 actual, glm::vec3 expected, float tol = kTol) {
  if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tol))))
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

bool IsFinite(glm::vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

TEST(CMath, IsZeroUsesAnInclusiveTolerance) {
  struct Case {
    float val;
    bool zero;
  };
  // The default tolerance is bracketed from both sides: 0.00001 still counts as zero and 0.00002
  // no longer does, with the same outcome for either sign.
  for (const Case& c : std::vector<Case>{{0.0f, true},
                                         {0.00001f, true},
                                         {-0.00001f, true},
                                         {0.00002f, false},
                                         {-0.00002f, false}}) {
    EXPECT_EQ(CMath::IsZero(c.val), c.zero) << c.val;
  }
  EXPECT_TRUE(CMath::IsZero(0.5f, 0.5f));
  EXPECT_FALSE(CMath::IsZero(-0.51f, 0.5f));
}

TEST(CMath, LimitTwoSidedReportsOnlyRealClamping) {
  struct Case {
    float val, lim, result;
    bool limited;
  };
  // A value sitting exactly on the limit comes back unchanged and must not be flagged: 5 with
  // limit 5 gives false, while 7 is cut to 5 and gives true.
  for (const Case& c : std::vector<Case>{{-7, 5, -5, true},
                                         {7, 5, 5, true},
                                         {5, 5, 5, false},
                                         {-5, 5, -5, false},
                                         {3, 5, 3, false}}) {
    // Starts at the opposite of the expected flag, so the row fails if the call leaves the flag
    // unwritten in either case.
    bool limited = !c.limited;
    EXPECT_EQ(CMath::LimitTwoSided(c.val, c.lim, limited), c.result) << c.val;
    EXPECT_EQ(limited, c.limited) << c.val;
  }
}

TEST(CMath, ClampsHoldValuesWithinTheirBounds) {
  // The limit applies to the sum, not to the inputs: 4 + 1 lands on 5 and stays, and -4 - 2 = -6
  // is held at -5.
  EXPECT_EQ(CMath::AddAndLimitTwoSided(4, 1, 5), 5);
  EXPECT_EQ(CMath::AddAndLimitTwoSided(-4, -2, 5), -5);
  EXPECT_EQ(CMath::AddAndLimitTwoSided(1, 2, 5), 3);
  EXPECT_EQ(CMath::LimitValLowerUpper(12, 0, 10), 10);
  EXPECT_EQ(CMath::LimitValLowerUpper(-1, 0, 10), 0);
  EXPECT_EQ(CMath::LimitValLowerUpper(4, 0, 10), 4);
}

TEST(CMath, RangeChecksTreatTheirBoundsAsNamed) {
  struct Case {
    float val;
    bool upper_exclusive, upper_inclusive;
  };
  // Range 1..3.
  for (const Case& c : std::vector<Case>{{0.5f, false, false},
                                         {1, true, true},
                                         {2, true, true},
                                         {3, false, true},
                                         {3.5f, false, false}}) {
    EXPECT_EQ(CMath::CheckRangeLowerInclusiveUpperExclusive(c.val, 1.0f, 3.0f), c.upper_exclusive)
        << c.val;
    EXPECT_EQ(CMath::IsInBound(c.val, 1.0f, 3.0f), c.upper_exclusive) << c.val;
    EXPECT_EQ(CMath::CheckRangeLowerInclusiveUpperInclusive(c.val, 1.0f, 3.0f), c.upper_inclusive)
        << c.val;
  }
  // Whole-number arguments must obey the same ends as the floats above: 1 is inside 1..3, and 3 is
  // inside only when the upper end is inclusive.
  EXPECT_TRUE(CMath::CheckRangeLowerInclusiveUpperExclusive(1, 1, 3));
  EXPECT_FALSE(CMath::CheckRangeLowerInclusiveUpperExclusive(3, 1, 3));
  EXPECT_TRUE(CMath::CheckRangeLowerInclusiveUpperInclusive(3, 1, 3));
  EXPECT_FALSE(CMath::CheckRangeLowerInclusiveUpperInclusive(0, 1, 3));
  EXPECT_TRUE(CMath::IsInBound(2, 2, 3));
  EXPECT_FALSE(CMath::IsInBound(3, 2, 3));
}

TEST(CMath, RemapClampsAndGivesTheStartValueForAnEmptySpan) {
  struct Case {
    float xcur, x1, x2, y1, y2, result;
  };
  // The result is y1 plus the covered fraction of the y span, with the fraction held to 0..1. For
  // 2.5 in 10..0 it is (2.5 - 10) / (0 - 10) = 0.75. When x1 equals x2 there is no fraction to
  // form, so y1 is returned even for 8, which lies past both ends.
  for (const Case& c : std::vector<Case>{
           {5, 0, 10, 100, 200, 150},
           {-5, 0, 10, 100, 200, 100},
           {15, 0, 10, 100, 200, 200},
           {2.5f, 10, 0, 0, 1, 0.75f},  // a reversed input range still maps linearly
           {3, 3, 3, 7, 9, 7},
           {8, 3, 3, 7, 9, 7},
       }) {
    EXPECT_NEAR(CMath::Remap(c.xcur, c.x1, c.x2, c.y1, c.y2), c.result, kTol)
        << c.xcur << " in " << c.x1 << ".." << c.x2;
  }
}

TEST(CMath, AngleBetweenVectors360MeasuresFromTheUpSide) {
  struct Case {
    glm::vec3 from, to, up;
    float angle;
  };
  // The plain angle is kept when from × to points along up and is taken from 360 when it points
  // the other way. x × z is -y, so with +y up the 90 degrees become 270, and with -y up they stay
  // 90. The row ending in 315 is 45 degrees on the far side.
  for (const Case& c : std::vector<Case>{
           {kX, kZ, kY, 270},
           {kX, kZ, -kY, 90},
           {kZ, kX, kY, 90},
           {kX, kX, kY, 0},
           {kX, -kX, kY, 180},
           {kZ, glm::vec3(-1, 0, 1), kY, 315},
           {glm::vec3(0, 0, 2), glm::vec3(3, 0, 0), kY, 90},  // lengths do not matter
       }) {
    EXPECT_NEAR(CMath::AngleBetweenVectors360(c.from, c.to, c.up), c.angle, kTol);
  }
}

TEST(CMath, AngleBetweenVectors360StaysBelowAFullTurn) {
  // A few millionths of a degree on the far side of `up` rounds to 360 in float.
  const float a = CMath::AngleBetweenVectors360(kX, glm::vec3(1, 0, 1e-7f), kY);
  // Zero is inside the range and 360 is not, so a full turn has one representation only.
  EXPECT_GE(a, 0.0f);
  EXPECT_LT(a, 360.0f);
}

TEST(CMath, UnsignedAnglesAreBetweenZeroAnd180) {
  // Swapping the arguments gives 90 both times: despite its name, SignedAngle carries no
  // direction. AngleBetweenVectors360 is the one that tells the two turns apart.
  EXPECT_NEAR(CMath::SignedAngle(kX, kZ), 90, kTol);
  EXPECT_NEAR(CMath::SignedAngle(kZ, kX), 90, kTol);
  EXPECT_NEAR(CMath::SignedAngle(kX, glm::vec3(-2, 0, 0)), 180, kTol);
  // A zero vector has no direction, and the answer is an exact 0 instead of the NaN that dividing
  // by its length would bring.
  EXPECT_EQ(CMath::SignedAngle(glm::vec3(0), kX), 0);
  EXPECT_NEAR(CMath::GetAngle(kX, glm::normalize(glm::vec3(1, 1, 0))), 45, kTol);
  // Unit vectors whose dot product rounds just past 1 must not give NaN.
  EXPECT_EQ(CMath::GetAngle(glm::vec3(1.0000001f, 0, 0), glm::vec3(1.0000001f, 0, 0)), 0);
  // The dot product falls just below -1 here, the other end of the range acos accepts, and the
  // answer must still be a half turn.
  EXPECT_NEAR(CMath::GetAngle(glm::vec3(-1.0000001f, 0, 0), kX), 180, 1e-3f);
}

TEST(CMath, PositiveRotationAboutUpTurnsForwardTowardRight) {
  // Turns follow the right-hand rule: about +y, z goes to x and x goes to -z; about +x, y goes to
  // z.
  EXPECT_TRUE(VecNear(CMath::RotateVec(kZ, kY, 90), kX));
  EXPECT_TRUE(VecNear(CMath::RotateVec(kX, kY, 90), -kZ));
  EXPECT_TRUE(VecNear(CMath::RotateVec(kY, kX, 90), kZ));
  EXPECT_TRUE(VecNear(CMath::RotateVec(glm::vec3(0, 0, 5), glm::vec3(0, 3, 0), 0), kZ))
      << "the result is normalised and the axis need not be";
}

TEST(CMath, RotatingByTheMeasuredAngleLandsOnTheTarget) {
  // All pairs lie in the ground plane. A turn about +y cannot change height, so a pair with
  // different heights could not land on its target.
  const std::vector<std::pair<glm::vec3, glm::vec3>> pairs = {
      {kX, kZ}, {kZ, kX}, {kZ, glm::vec3(-1, 0, -1)}, {glm::vec3(1, 0, 2), glm::vec3(-3, 0, 1)}};
  for (const auto& [from, to] : pairs) {
    const float a = CMath::AngleBetweenVectors360(from, to, kY);
    // Ties the two functions to one sign convention. From x to z the measured angle is 270, and
    // turning x by 270 passes -z and -x before reaching z. RotateVec returns a unit vector, hence
    // the normalised target.
    EXPECT_TRUE(VecNear(CMath::RotateVec(from, kY, a), glm::normalize(to))) << a;
  }
}

TEST(CMath, RotationDegeneratesToNoRotation) {
  // A zero axis means no turn, yet the result is still normalised, so length 4 becomes 1. A zero
  // vector stays exactly zero, and a point turned about a zero axis comes back exactly as given.
  EXPECT_TRUE(VecNear(CMath::RotateVec(glm::vec3(0, 0, 4), glm::vec3(0), 90), kZ));
  EXPECT_EQ(CMath::RotateVec(glm::vec3(0), kY, 90), glm::vec3(0));
  EXPECT_EQ(CMath::RotatePointAround(glm::vec3(3, 1, 2), glm::vec3(1), glm::vec3(0), 45),
            glm::vec3(3, 1, 2));
}

TEST(CMath, RotatePointAroundKeepsTheDistanceToTheCenter) {
  // Only the offset from the center turns, and its length survives: (2, 0, 0) becomes (0, 0, -2),
  // which added to (1, 0, 1) gives (1, 0, -1).
  EXPECT_TRUE(VecNear(CMath::RotatePointAround(glm::vec3(3, 0, 1), glm::vec3(1, 0, 1), kY, 90),
                      glm::vec3(1, 0, -1)));
  EXPECT_TRUE(VecNear(CMath::RotatePointAround(glm::vec3(1, 5, 4), glm::vec3(1, 5, 1), kY, 180),
                      glm::vec3(1, 5, -2)));
}

TEST(CMath, RightOfForwardIsUpCrossForward) {
  // The argument order decides the side: y × z is +x, and swapping the two would give left instead
  // of right.
  EXPECT_TRUE(VecNear(CMath::GetRight(kY, kZ), kX));
  EXPECT_TRUE(VecNear(CMath::GetRight(kY, kX), -kZ));
}

TEST(CMath, ComputeQuaternionLooksAlongForwardWithUpAsUp) {
  struct Case {
    glm::vec3 forward, up, expected_up;
  };
  const float h = std::sqrt(0.5f);
  // Forward is met exactly and up only as closely as that allows. For forward (0, 1, 1), removing
  // the forward part from +y leaves (0, 0.5, -0.5), which normalises to (0, h, -h). Neither input
  // needs unit length.
  for (const Case& c : std::vector<Case>{
           {kZ, kY, kY},
           {kX, kY, kY},
           {-kZ, kY, kY},
           {glm::vec3(0, 0, 3), glm::vec3(0, 2, 0), kY},
           {glm::vec3(0, 1, 1), kY, glm::vec3(0, h, -h)},
           {kZ, kX, kX},
       }) {
    const glm::quat q = CMath::ComputeQuaternion(c.forward, c.up);
    EXPECT_TRUE(VecNear(q * kZ, glm::normalize(c.forward)));
    EXPECT_TRUE(VecNear(q * kY, c.expected_up));
    EXPECT_TRUE(VecNear(q * kX, glm::cross(c.expected_up, glm::normalize(c.forward))))
        << "right stays up × forward";
  }
}

TEST(CMath, ComputeQuaternionStaysFiniteForDegenerateInput) {
  // With no forward to look along, +z stays where it is, as under the identity.
  const glm::quat none = CMath::ComputeQuaternion(glm::vec3(0), kY);
  EXPECT_TRUE(VecNear(none * kZ, kZ));
  // Forward parallel to up leaves nothing to build the up axis from. Forward must still be met,
  // while the up axis may point anywhere as long as it is finite.
  const glm::quat straight_up = CMath::ComputeQuaternion(kY, kY);
  EXPECT_TRUE(VecNear(straight_up * kZ, kY));
  EXPECT_TRUE(IsFinite(straight_up * kY));
}

TEST(CMath, FilterVecTurnsTheShortWayAtALimitedRate) {
  const float s = std::sin(glm::radians(30.0f)), c = std::cos(glm::radians(30.0f));
  struct Case {
    glm::vec3 prev, curr;
    float seconds;
    glm::vec3 result;
  };
  // At 30 degrees a second, one second turns z to (sin 30, 0, cos 30). Five seconds would allow
  // 150 degrees, but the turn stops at the target after 90. From x to z the angle about +y
  // measures 270, so the second row shows that the shorter way is taken.
  for (const Case& k : std::vector<Case>{
           {kZ, kX, 1, glm::vec3(s, 0, c)},
           {kX, kZ, 1, glm::vec3(c, 0, s)},
           {kZ, kX, 5, kX},
           {kX, kZ, 5, kZ},
           {glm::vec3(0, 0, 2), glm::vec3(-3, 0, 0), 5, -kX},
       }) {
    EXPECT_TRUE(VecNear(CMath::FilterVec(k.prev, k.curr, kY, 30, k.seconds), k.result));
  }
}

TEST(CMath, FilterVecWithoutAStepOrAnAxisKeepsItsDirection) {
  const glm::vec3 prev(0, 0, 2), curr(1, 0, 0);
  // Equal directions return the new vector with its length of 7 intact, whereas the cases below
  // return the previous direction at unit length.
  EXPECT_EQ(CMath::FilterVec(prev, glm::vec3(0, 0, 7), kY, 30, 1), glm::vec3(0, 0, 7))
      << "no difference returns the new direction unchanged";
  EXPECT_TRUE(VecNear(CMath::FilterVec(prev, curr, kY, 30, 0), kZ));
  // A negative rate, like a negative time below, holds the direction instead of turning it away
  // from the target.
  EXPECT_TRUE(VecNear(CMath::FilterVec(prev, curr, kY, -30, 1), kZ));
  EXPECT_TRUE(VecNear(CMath::FilterVec(prev, curr, kY, 30, -1), kZ));
  EXPECT_TRUE(VecNear(CMath::FilterVec(prev, -prev, kY, 30, 1), kZ))
      << "opposite directions give no axis to turn about";
}

TEST(CMath, SinusoidalPathRisesByTheAmplitudeAtTheMiddle) {
  const glm::vec3 start(0, 1, 0), end(4, 1, 8);
  EXPECT_TRUE(VecNear(CMath::SinusoidalPathSamplingParametricDist(start, end, 3, 0), start));
  EXPECT_TRUE(VecNear(CMath::SinusoidalPathSamplingParametricDist(start, end, 3, 1), end));
  // The height added to the straight line is amplitude × sin(pi × t). At t = 0.5 this is the full
  // 3, giving y = 4; at 0.25 it is 3 × sqrt(0.5), about 2.12.
  EXPECT_TRUE(VecNear(CMath::SinusoidalPathSamplingParametricDist(start, end, 3, 0.5f),
                      glm::vec3(2, 4, 4)));
  EXPECT_TRUE(VecNear(CMath::SinusoidalPathSamplingParametricDist(start, end, 3, 0.25f),
                      glm::vec3(1, 1 + 3 * std::sqrt(0.5f), 2)));
}

TEST(CMath, SinusoidalPathInPlaceHopsStraightUp) {
  const glm::vec3 here(2, 0, 5);
  // Start and end coincide, so there is no travel direction to normalise, and the rise must come
  // from the parameter alone.
  EXPECT_TRUE(VecNear(CMath::SinusoidalPathSamplingParametricDist(here, here, 3, 0.5f),
                      glm::vec3(2, 3, 5)));
  EXPECT_TRUE(VecNear(CMath::SinusoidalPathSamplingParametricDist(here, here, 3, 1), here));
}

TEST(CMath, CelestialCoordinatesTurnByHourAndRiseByDeclination) {
  struct Case {
    float range, hours, dec;
    glm::vec3 result;
  };
  // An hour is 15 degrees about +y, so 6 hours turn +z to +x. Declination then splits the range
  // into height and ground reach: 30 degrees at range 10 gives 5 up and 10 × sqrt(0.75) out. At 90
  // degrees the ground reach is zero, so the hour no longer matters.
  for (const Case& c : std::vector<Case>{
           {10, 0, 0, glm::vec3(0, 0, 10)},
           {10, 6, 0, glm::vec3(10, 0, 0)},
           {10, 12, 0, glm::vec3(0, 0, -10)},
           {10, 0, 30, glm::vec3(0, 5, 10 * std::sqrt(0.75f))},
           {10, 6, -30, glm::vec3(10 * std::sqrt(0.75f), -5, 0)},
           {2, 3, 90, glm::vec3(0, 2, 0)},
       }) {
    EXPECT_TRUE(
        VecNear(CMath::GetCoordinateOnCelestionSphere(c.range, c.hours, c.dec), c.result, 1e-3f))
        << c.hours << "h " << c.dec << "deg";
  }
}

TEST(CMath, ProjectToPlaneDropsTheNormalComponent) {
  // The last argument is the direction removed; the middle one lies in the plane. With +y last, y
  // drops to 0, and with +z last, z does.
  EXPECT_TRUE(VecNear(CMath::ProjectToPlane(glm::vec3(1, 1, 1), kZ, kY), glm::vec3(1, 0, 1)));
  EXPECT_TRUE(VecNear(CMath::ProjectToPlane(glm::vec3(2, 3, -4), kX, kZ), glm::vec3(2, 3, 0)));
}

TEST(CMath, PositionFromPlaneHoldsTheSidewaysOffsetWithinTheLimit) {
  struct Case {
    glm::vec3 target;
    glm::vec3 result;
    bool limited;
  };
  // A plane at (0,0,10) looking along +z with +y up; right is +x, limit 2, 1 above.
  for (const Case& c : std::vector<Case>{
           {glm::vec3(3, 7, 14), glm::vec3(2, 1, 14), true},
           {glm::vec3(-5, 0, 8), glm::vec3(-2, 1, 8), true},
           {glm::vec3(-1, 5, 12), glm::vec3(-1, 1, 12), false},
           {glm::vec3(2, 0, 10), glm::vec3(2, 1, 10), true},
       }) {
    bool limited = !c.limited;
    EXPECT_TRUE(VecNear(
        CMath::GetPostionFromPlaneWithOffset(c.target, glm::vec3(0, 0, 10), kZ, kY, 1, 2, limited),
        c.result));
    EXPECT_EQ(limited, c.limited);
  }
}

TEST(CMath, DistancesUseTheirNamedAxes) {
  // The differences are 3, 4 and 12, so XZ gives sqrt(9 + 144), XY gives 5 and all three axes give
  // 13.
  const glm::vec3 p1(1, 2, 3), p2(4, 6, 15);
  EXPECT_NEAR(CMath::GetXZPlaneDistance(p1, p2), std::sqrt(153.0f), kTol);
  EXPECT_NEAR(CMath::GetXYPlaneDistance(p1, p2), 5, kTol);
  EXPECT_NEAR(CMath::GetXYZDistance(p1, p2), 13, kTol);
}

TEST(CMath, SmallArithmeticHelpers) {
  // The expected 6 is 3 × sqrt(4). The sign of the first argument has no effect, but a negative
  // second one has no real root, so the answer is 0.
  EXPECT_NEAR(CMath::GetSpeedFormScaledKineticEnergy(3, 4), 6, kTol);
  EXPECT_NEAR(CMath::GetSpeedFormScaledKineticEnergy(-3, 4), 6, kTol);
  EXPECT_EQ(CMath::GetSpeedFormScaledKineticEnergy(3, -4), 0) << "no real speed, not NaN";
  EXPECT_EQ(CMath::MultiplyVectorComponentByComponent(glm::vec3(1, 2, 3), glm::vec3(4, -5, 0)),
            glm::vec3(4, -10, 0));
}

TEST(CMath, Fix180KeepsTheDividendsSign) {
  struct Case {
    float in, out;
  };
  // The results match a remainder by 360 that keeps the input's sign, less 360 when above 180. So
  // 540 leaves 180 and stays, and 190 becomes -170. Negative inputs get no such correction: -200
  // stays -200, so the result can lie below -180.
  for (const Case& c : std::vector<Case>{{190, -170},
                                         {540, 180},
                                         {-200, -200},
                                         {180, 180},
                                         {181, -179},
                                         {720, 0},
                                         {-540, -180},
                                         {-30, -30}}) {
    EXPECT_NEAR(CMath::Fix180(c.in), c.out, kTol) << c.in;
  }
}

TEST(CMath, Fix180OfAVectorWrapsInPlaceOrGivesACopy) {
  const glm::vec3 original(190, 540, -200);
  // Constness picks the overload: a const vector yields a wrapped copy and keeps its own value,
  // while the non-const heading below is changed in place. Code that needs the old angles must
  // pass a const vector.
  const glm::vec3 copy = CMath::Fix180(original);
  EXPECT_TRUE(VecNear(copy, glm::vec3(-170, 180, -200)));
  EXPECT_EQ(original, glm::vec3(190, 540, -200));
  glm::vec3 heading(370, -10, 200);
  CMath::Fix180(heading);
  EXPECT_TRUE(VecNear(heading, glm::vec3(10, -10, -160)));
}

}  // namespace
}  // namespace entourage
