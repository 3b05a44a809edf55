/*
 * Runs a two-phase move on one shared timer. The first frame draws a random landing point and arc
 * height, so StartPoint must be set before it. JumpStep then plays the arc and the rest, and the
 * base class's FlightStep takes over once JumpFinished is set.
 */
#include "ui/object_jump_transformer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/random.h"

namespace entourage {

void CObjectJumpTransformer::Describe(engine::Fields& f) {
  CObjectTransformer::Describe(f);
  f("JumpDurationSec", JumpDurationSec);
  f("JumpHeightMin", JumpHeightMin);
  f("JumpHeightMax", JumpHeightMax);
  f("Radius", Radius);
  f("Ratio", Ratio);
  f("JumpFinished", JumpFinished);
  f("JumpPoint", JumpPoint);
  f("JumpHeight", JumpHeight);
  f("MidDelay", MidDelay);
}

void CObjectJumpTransformer::OnFirstFrame() {
  CObjectTransformer::OnFirstFrame();
  engine::Random& random = engine::Random::Global();
  const glm::vec2 c = random.InsideUnitCircle();
  // With Radius 180 and Ratio 0.4, a circle point of (0.5, -0.5) shifts the landing by (90, -36).
  JumpPoint = StartPoint + glm::vec3(c.x * Radius, c.y * Radius * Ratio, 0);
  JumpHeight = {0, random.Range(JumpHeightMin, JumpHeightMax), 0};
}

void CObjectJumpTransformer::OnFrameTick() {
  if (JumpFinished) {
    FlightStep();
  } else {
    JumpStep();
  }
}

void CObjectJumpTransformer::JumpStep() {
  const float t = Timer.Tock();
  const float d = JumpDurationSec;
  if (t >= d + MidDelay) {
    // The flight starts from where the hop landed, on the next frame.
    Timer.Tick();
    JumpFinished = true;
    // FlightStep interpolates from StartPoint, so keeping the old one would snap the object back
    // to the hop's origin.
    StartPoint = JumpPoint;
    return;
  }
  if (t >= d) return;  // resting at the hop's end
  // t < d here, so d > 0: no division by zero.
  const float k = t / d;
  // At t = 0.25 of 0.5 s, k is 0.5 and the sine is 1: midway, raised by the full JumpHeight.
  SetLayerPosition(GetSceneObject(), StartPoint +
                                         (JumpPoint - StartPoint) * std::clamp(k, 0.0f, 1.0f) +
                                         JumpHeight * std::sin(std::numbers::pi_v<float> * k));
}

}  // namespace entourage
