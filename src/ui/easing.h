// Polynomial easing curves: each maps a progress t (0 at the start, 1 at the end) to an eased
// fraction, 0 at t = 0 and 1 at t = 1. No curve clamps t, so a step that lands past 1
// extrapolates; the animations write their exact end value on the frame after.
//
// The In and Out power curves are the usual power easings; the rest are exact polynomials
// (some overshoot 1 or dip below 0 on the way, which is their point). All are evaluated in
// single precision, and every coefficient is a small binary fraction, so t = 0 and t = 1 give
// exactly 0 and 1.
#pragma once

#include <functional>

#include "platform/engine/enum_info.h"

namespace entourage {

using EasingFunction = std::function<float(float)>;

// The curves by name, for data that picks one.
ENGINE_ENUM(EEasingCurve, Linear, InQuadratic, InCubic, InQuartic, InQuintic, OutCubic, OutQuartic,
            OutQuintic, InOutCubic, InOutQuintic, OutCubicSmall, OutInCubic, OutInQuartic,
            BackInCubic, BackInQuartic, BackOutCubic, BackOutQuartic, ElasticOutSmall,
            ElasticOutBig, ElasticInSmall, ElasticInBig)

class Easing {
 public:
  static float Linear(float t) { return t; }

  static float InQuadratic(float t);
  static float InCubic(float t);
  static float InQuartic(float t);
  static float InQuintic(float t);
  static float OutCubic(float t);    // 1 - (1 - t)^3
  static float OutQuartic(float t);  // 1 - (1 - t)^4
  static float OutQuintic(float t);  // 1 - (1 - t)^5
  // One smooth cubic, -2t^3 + 3t^2, not a piecewise curve.
  static float InOutCubic(float t);
  static float InOutQuintic(float t);  // 6t^5 - 15t^4 + 10t^3
  // An ease-out that arrives with zero slope and stays within 0..1:
  // -1.25t^5 + 3t^4 - 2.5t^3 + 1.75t.
  static float OutCubicSmall(float t);
  static float OutInCubic(float t);       // 4t^3 - 6t^2 + 3t
  static float OutInQuartic(float t);     // 6t^3 - 9t^2 + 4t
  static float BackInCubic(float t);      // 4t^3 - 3t^2
  static float BackInQuartic(float t);    // 2t^4 + 2t^3 - 3t^2
  static float BackOutCubic(float t);     // 4t^3 - 9t^2 + 6t
  static float BackOutQuartic(float t);   // -2t^4 + 10t^3 - 15t^2 + 8t
  static float ElasticOutSmall(float t);  // 33t^5 - 106t^4 + 126t^3 - 67t^2 + 15t
  static float ElasticOutBig(float t);    // 56t^5 - 175t^4 + 200t^3 - 100t^2 + 20t
  static float ElasticInSmall(float t);   // 33t^5 - 59t^4 + 32t^3 - 5t^2
  static float ElasticInBig(float t);     // 56t^5 - 105t^4 + 60t^3 - 10t^2

  // The curve a name stands for (Linear for a value outside the enum).
  using CurveFn = float (*)(float);
  static CurveFn Get(EEasingCurve curve);
  static float Evaluate(EEasingCurve curve, float t) { return Get(curve)(t); }
};

}  // namespace entourage
