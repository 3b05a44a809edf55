// The easing curves against their polynomials: exact values at the start, middle and end,
// and agreement with the polynomial, extrapolation included, along the way.
#include "ui/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/engine/enum_info.h"

namespace entourage {
namespace {

// One curve under test: its enum value, the function expected behind it, and the polynomial and
// midpoint that function is held to.
struct CurveCase {
  EEasingCurve Curve;
  Easing::CurveFn Fn;
  std::array<double, 6> Coeffs;  // of t^0 .. t^5
  float Middle;                  // f(0.5), worked out by hand
};

// Horner's scheme, from the highest power down. For OutCubic at 0.5 the sum goes 1, then 1 * 0.5 -
// 3 = -2.5, then -2.5 * 0.5 + 3 = 1.75, then 1.75 * 0.5 + 0 = 0.875.
double Polynomial(const std::array<double, 6>& c, double t) {
  double sum = 0;
  for (int i = 5; i >= 0; --i) sum = sum * t + c[static_cast<size_t>(i)];
  return sum;
}

// What single precision may lose: a few roundings of the largest term's size (the elastic
// curves cancel terms near 100).
double FloatTolerance(const std::array<double, 6>& c, double t) {
  // Adds the sizes of the terms without their signs, since rounding errors follow the terms and
  // not the small result left after they cancel.
  double terms = 0;
  for (size_t i = 0; i < c.size(); ++i)
    terms += std::abs(c[i]) * std::pow(std::abs(t), static_cast<double>(i));
  // Eight times the spacing of floats near 1, with a floor for small terms. Linear at 0.5 gets
  // 9.6e-7; ElasticOutBig at 1 has terms adding up to 551 and gets about 5.3e-4.
  return 8.0 * 1.2e-7 * std::max(1.0, terms);
}

// Built on first use and shared by the tests. In each row the constant term is 0 and the
// coefficients add up to 1, which is why each curve starts at 0 and ends at 1. A new enum value
// needs a row here, or the count check in the name test fails.
const std::vector<CurveCase>& Curves() {
  static const std::vector<CurveCase> cases = {
      {EEasingCurve::Linear, &Easing::Linear, {0, 1, 0, 0, 0, 0}, 0.5f},
      {EEasingCurve::InQuadratic, &Easing::InQuadratic, {0, 0, 1, 0, 0, 0}, 0.25f},
      {EEasingCurve::InCubic, &Easing::InCubic, {0, 0, 0, 1, 0, 0}, 0.125f},
      {EEasingCurve::InQuartic, &Easing::InQuartic, {0, 0, 0, 0, 1, 0}, 0.0625f},
      {EEasingCurve::InQuintic, &Easing::InQuintic, {0, 0, 0, 0, 0, 1}, 0.03125f},
      {EEasingCurve::OutCubic, &Easing::OutCubic, {0, 3, -3, 1, 0, 0}, 0.875f},
      {EEasingCurve::OutQuartic, &Easing::OutQuartic, {0, 4, -6, 4, -1, 0}, 0.9375f},
      {EEasingCurve::OutQuintic, &Easing::OutQuintic, {0, 5, -10, 10, -5, 1}, 0.96875f},
      {EEasingCurve::InOutCubic, &Easing::InOutCubic, {0, 0, 3, -2, 0, 0}, 0.5f},
      {EEasingCurve::InOutQuintic, &Easing::InOutQuintic, {0, 0, 0, 10, -15, 6}, 0.5f},
      {EEasingCurve::OutCubicSmall,
       &Easing::OutCubicSmall,
       {0, 1.75, 0, -2.5, 3, -1.25},
       0.7109375f},
      {EEasingCurve::OutInCubic, &Easing::OutInCubic, {0, 3, -6, 4, 0, 0}, 0.5f},
      {EEasingCurve::OutInQuartic, &Easing::OutInQuartic, {0, 4, -9, 6, 0, 0}, 0.5f},
      {EEasingCurve::BackInCubic, &Easing::BackInCubic, {0, 0, -3, 4, 0, 0}, -0.25f},
      {EEasingCurve::BackInQuartic, &Easing::BackInQuartic, {0, 0, -3, 2, 2, 0}, -0.375f},
      {EEasingCurve::BackOutCubic, &Easing::BackOutCubic, {0, 6, -9, 4, 0, 0}, 1.25f},
      {EEasingCurve::BackOutQuartic, &Easing::BackOutQuartic, {0, 8, -15, 10, -2, 0}, 1.375f},
      {EEasingCurve::ElasticOutSmall,
       &Easing::ElasticOutSmall,
       {0, 15, -67, 126, -106, 33},
       0.90625f},
      {EEasingCurve::ElasticOutBig, &Easing::ElasticOutBig, {0, 20, -100, 200, -175, 56}, 0.8125f},
      {EEasingCurve::ElasticInSmall, &Easing::ElasticInSmall, {0, 0, -5, 32, -59, 33}, 0.09375f},
      {EEasingCurve::ElasticInBig, &Easing::ElasticInBig, {0, 0, -10, 60, -105, 56}, 0.1875f},
  };
  return cases;
}

TEST(Easing, EveryCurveStartsAtZeroPassesItsMiddleAndEndsAtExactlyOne) {
  for (const CurveCase& c : Curves()) {
    const std::string_view name = engine::EnumName(c.Curve);
    EXPECT_EQ(c.Fn(0.0f), 0.0f) << name;
    // Plain equality works because these coefficients and the powers of one half are exact in
    // binary; BackOutCubic gives 3 - 2.25 + 0.5 = 1.25.
    EXPECT_EQ(c.Fn(0.5f), c.Middle) << name;
    EXPECT_EQ(c.Fn(1.0f), 1.0f) << name;
  }
}

TEST(Easing, EveryCurveFollowsItsPolynomialAndExtrapolatesOutsideZeroToOne) {
  // Nothing clamps t: a step that lands past 1 (or a curve read backwards past 0) goes on
  // along the polynomial.
  for (const CurveCase& c : Curves()) {
    for (float t : {-0.25f, 0.1f, 0.3f, 0.7f, 0.9f, 1.125f, 1.5f}) {
      // The reference is computed in double from the same float t, so the difference is the
      // curve's own rounding and not that of the sample point.
      const double expected = Polynomial(c.Coeffs, t);
      EXPECT_NEAR(c.Fn(t), expected, FloatTolerance(c.Coeffs, t))
          << engine::EnumName(c.Curve) << " at t = " << t;
    }
  }
}

TEST(Easing, CurvesAreFoundByTheirNames) {
  for (const CurveCase& c : Curves()) {
    EXPECT_EQ(Easing::Get(c.Curve), c.Fn) << engine::EnumName(c.Curve);
    EXPECT_EQ(engine::EnumFromName<EEasingCurve>(engine::EnumName(c.Curve)), c.Curve);
  }
  // Equal counts mean no enum value was left out of the table, as its rows name different curves.
  EXPECT_EQ(Curves().size(), engine::EnumEntries<EEasingCurve>().size());
  EXPECT_EQ(Easing::Evaluate(EEasingCurve::BackOutCubic, 0.5f), 1.25f);
}

// The range is checked at 1001 evenly spaced points; ASSERT stops at the first bad one instead of
// reporting hundreds.
TEST(Easing, OutCubicSmallStaysWithinZeroToOneAndArrivesWithoutSlope) {
  for (int i = 0; i <= 1000; ++i) {
    const float v = Easing::OutCubicSmall(static_cast<float>(i) / 1000.0f);
    ASSERT_GE(v, 0.0f) << i;
    ASSERT_LE(v, 1.0f) << i;
  }
  // A power of two, so 1 - h is exact. The slope at 1 is 1.75 - 7.5 + 12 - 6.25 = 0, and over this
  // small step the quotient comes to about 0.002, well inside 0.01.
  const float h = 1.0f / 1024.0f;
  EXPECT_NEAR((Easing::OutCubicSmall(1.0f) - Easing::OutCubicSmall(1.0f - h)) / h, 0.0f, 0.01f);
}

}  // namespace
}  // namespace entourage
