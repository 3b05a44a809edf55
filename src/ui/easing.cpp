/*
 * Evaluates the easing polynomials and maps an enum value to the function that computes it. The
 * functions are pure and keep no state, so they can be called in any order; Get returns a plain
 * function pointer, which Evaluate calls at once.
 */
#include "ui/easing.h"

namespace entourage {

// Polynomials are written in Horner form, in float: fewer roundings than the sum of powers,
// and exact at 0 and 1 since every coefficient and partial sum there is a small integer or
// quarter.

float Easing::InQuadratic(float t) { return t * t; }
float Easing::InCubic(float t) { return t * t * t; }
float Easing::InQuartic(float t) {
  const float t2 = t * t;
  return t2 * t2;
}
float Easing::InQuintic(float t) {
  const float t2 = t * t;
  return t2 * t2 * t;
}

// Works on the remaining distance u: at t = 0.5, u^3 = 0.125 and the result is 0.875.
float Easing::OutCubic(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}
float Easing::OutQuartic(float t) {
  const float u = 1.0f - t;
  const float u2 = u * u;
  return 1.0f - u2 * u2;
}
float Easing::OutQuintic(float t) {
  const float u = 1.0f - t;
  const float u2 = u * u;
  return 1.0f - u2 * u2 * u;
}

// At t = 0.25 this gives 0.0625 * 2.5 = 0.15625.
float Easing::InOutCubic(float t) { return t * t * (3.0f - 2.0f * t); }
float Easing::InOutQuintic(float t) { return t * t * t * (10.0f + t * (-15.0f + 6.0f * t)); }

float Easing::OutCubicSmall(float t) {
  return t * (1.75f + t * t * (-2.5f + t * (3.0f - 1.25f * t)));
}

// Flat in the middle: the value at 0.5 is 0.5 and the slope there is zero.
float Easing::OutInCubic(float t) { return t * (3.0f + t * (-6.0f + 4.0f * t)); }
float Easing::OutInQuartic(float t) { return t * (4.0f + t * (-9.0f + 6.0f * t)); }
// Dips to its lowest value, -0.25, at t = 0.5.
float Easing::BackInCubic(float t) { return t * t * (-3.0f + 4.0f * t); }
float Easing::BackInQuartic(float t) { return t * t * (-3.0f + t * (2.0f + 2.0f * t)); }
// Mirror of BackInCubic, 1 - f(1 - t), so it peaks at 1.25 at t = 0.5.
float Easing::BackOutCubic(float t) { return t * (6.0f + t * (-9.0f + 4.0f * t)); }
float Easing::BackOutQuartic(float t) { return t * (8.0f + t * (-15.0f + t * (10.0f - 2.0f * t))); }

// Overshoots early: about 1.17 at t = 0.2, then back to 0.90625 at t = 0.5.
float Easing::ElasticOutSmall(float t) {
  return t * (15.0f + t * (-67.0f + t * (126.0f + t * (-106.0f + 33.0f * t))));
}
float Easing::ElasticOutBig(float t) {
  return t * (20.0f + t * (-100.0f + t * (200.0f + t * (-175.0f + 56.0f * t))));
}
// Mirror of ElasticOutSmall: about -0.17 at t = 0.8. A change to one set of coefficients must be
// carried over to the other.
float Easing::ElasticInSmall(float t) {
  return t * t * (-5.0f + t * (32.0f + t * (-59.0f + 33.0f * t)));
}
float Easing::ElasticInBig(float t) {
  return t * t * (-10.0f + t * (60.0f + t * (-105.0f + 56.0f * t)));
}

// The switch has no default, so a compiler that checks enum switches can point out a curve left
// out. The result is never null, which Evaluate relies on.
Easing::CurveFn Easing::Get(EEasingCurve curve) {
  switch (curve) {
    case EEasingCurve::Linear:
      return &Easing::Linear;
    case EEasingCurve::InQuadratic:
      return &Easing::InQuadratic;
    case EEasingCurve::InCubic:
      return &Easing::InCubic;
    case EEasingCurve::InQuartic:
      return &Easing::InQuartic;
    case EEasingCurve::InQuintic:
      return &Easing::InQuintic;
    case EEasingCurve::OutCubic:
      return &Easing::OutCubic;
    case EEasingCurve::OutQuartic:
      return &Easing::OutQuartic;
    case EEasingCurve::OutQuintic:
      return &Easing::OutQuintic;
    case EEasingCurve::InOutCubic:
      return &Easing::InOutCubic;
    case EEasingCurve::InOutQuintic:
      return &Easing::InOutQuintic;
    case EEasingCurve::OutCubicSmall:
      return &Easing::OutCubicSmall;
    case EEasingCurve::OutInCubic:
      return &Easing::OutInCubic;
    case EEasingCurve::OutInQuartic:
      return &Easing::OutInQuartic;
    case EEasingCurve::BackInCubic:
      return &Easing::BackInCubic;
    case EEasingCurve::BackInQuartic:
      return &Easing::BackInQuartic;
    case EEasingCurve::BackOutCubic:
      return &Easing::BackOutCubic;
    case EEasingCurve::BackOutQuartic:
      return &Easing::BackOutQuartic;
    case EEasingCurve::ElasticOutSmall:
      return &Easing::ElasticOutSmall;
    case EEasingCurve::ElasticOutBig:
      return &Easing::ElasticOutBig;
    case EEasingCurve::ElasticInSmall:
      return &Easing::ElasticInSmall;
    case EEasingCurve::ElasticInBig:
      return &Easing::ElasticInBig;
  }
  return &Easing::Linear;
}

}  // namespace entourage
