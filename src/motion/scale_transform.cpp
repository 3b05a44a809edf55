/*
 * Animates an object's local scale in two ways: a coroutine that eases once from one scale to
 * another, and a blinker that pulses a uniform scale with a sine wave for a set time. Both
 * overwrite the scale outright each frame, so on one object the later write wins. The blinker puts
 * the captured original scale back when it ends, while the eased change stays at its end value.
 */
#include "motion/scale_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/c_time.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "ui/easing.h"

namespace entourage {

void CScaleTransform::Operations(engine::OpTable& ops) {
  ops("Scale", &CScaleTransform::Scale, {"from", "to", "duration_sec"});
}

void CScaleTransform::Scale(glm::vec3 from, glm::vec3 to, float duration_sec) {
  Running = StartRoutine(ScaleRoutine(from, to, duration_sec));
}

engine::Routine CScaleTransform::ScaleRoutine(glm::vec3 from, glm::vec3 to, float duration_sec) {
  CTickTock timer(GetWorld().GetTime());
  for (;;) {
    // No time to spend (or none given) is a change already over.
    const float p = duration_sec > 0 ? timer.Tock() / duration_sec : 2.0f;
    // Progress past 1 ends the routine. The last write uses the easing at 1, not at the overshot
    // value, and comes before the callback, which therefore sees the final scale.
    if (p > 1 || !std::isfinite(p)) {
      GetSceneObject().SetLocalScale(from +
                                     (to - from) * std::clamp(Easing::OutInCubic(1), 0.0f, 1.0f));
      if (TransformHelpersCallbacks.OnCompleteCallBack)
        TransformHelpersCallbacks.OnCompleteCallBack();
      co_return;
    }
    GetSceneObject().SetLocalScale(from +
                                   (to - from) * std::clamp(Easing::OutInCubic(p), 0.0f, 1.0f));
    co_await engine::NextFrame();
  }
}

void CBlinker::Operations(engine::OpTable& ops) {
  ops("StartBlink", &CBlinker::StartBlink, {"duration", "freq", "relative_min_scale"});
  ops("SetIsActive", &CBlinker::SetIsActive, {"val"});
}

void CBlinker::Describe(engine::Fields& f) {
  f("Freq", Freq);
  f("MinScale", MinScale);
  f("BiasScale", BiasScale);
  f("Active", Active);
  f("DurationSec", DurationSec);
  f("BlinkOnAwake", BlinkOnAwake);
}

void CBlinker::OnFirstFrame() {
  Timer = CTickTock(GetWorld().GetTime());
  OriginalLocalScale = GetSceneObject().GetLocalScale();
  OriginalScaleCaptured = true;
  if (BlinkOnAwake) StartBlink(DurationSec, Freq, MinScale);
}

void CBlinker::StartBlink(float duration, float freq, float relative_min_scale) {
  DurationSec = duration;
  Freq = freq;
  MinScale = relative_min_scale;
  Timer = CTickTock(GetWorld().GetTime());
  // Captured once only, so a blink restarted halfway does not take a pulsed scale for the
  // original.
  if (!OriginalScaleCaptured) {
    OriginalLocalScale = GetSceneObject().GetLocalScale();
    OriginalScaleCaptured = true;
  }
  Active = true;
}

void CBlinker::OnFrameTick() {
  if (!Active) return;
  const float t = CTime::GetTime(GetWorld().GetTime());
  // The sine is mapped to 0..1 and then to MinScale..1: with MinScale 0.5 and no bias, a sine of 0
  // gives 0.75. The phase comes from the game clock, not from the start of the blink.
  const float s = BiasScale + MinScale +
                  (std::sin(2 * std::numbers::pi_v<float> * Freq * t) + 1) / 2 * (1 - MinScale);
  if (std::isfinite(s)) GetSceneObject().SetLocalScale({s, s, s});
  if (Timer.Tock() > DurationSec || !std::isfinite(s)) {
    GetSceneObject().SetLocalScale(OriginalLocalScale);
    Active = false;
  }
}

}  // namespace entourage
