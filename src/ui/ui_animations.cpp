/*
 * Animates the scale, counter text, image fill, image colour and group alpha of UI widgets, each
 * as a separate channel with its own routine slot and list of finished callbacks. A starting
 * operation checks that its widget is assigned, builds a routine and gives it to Restart, which
 * stops whatever the channel was running. The routine writes one value per frame, then the exact
 * end value, and then calls the callbacks. An animation stopped by Restart does not reach that
 * last step, so the callbacks are not called for it. Channels do not stop one another, so fill and
 * colour can run on the same image together.
 */
#include "ui/ui_animations.h"

#include <charconv>
#include <cmath>
#include <glm/vec3.hpp>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace entourage {
namespace {

float Lerp(float a, float b, float x) { return a + (b - a) * x; }
glm::vec4 Lerp(glm::vec4 a, glm::vec4 b, float x) { return a + (b - a) * x; }

float FrameDelta(const engine::Time& clock) { return static_cast<float>(clock.GetDeltaTime()); }

// The stepping rule of every single-phase channel, written once. `write(t)` shows the value
// for progress t; `finish()` writes the exact end value and calls the finished callbacks.
// The value is computed from the advanced t before the test, so the last step may show a t
// past 1; the end value follows on the next frame tick.
template <class Write, class Finish>
engine::Routine Animate(const engine::Time& clock, float rate, bool at_once, Write write,
                        Finish finish) {
  // When at_once is set no intermediate value is shown, and finish() runs within the routine's
  // first step. The routine holds its own copies of write and finish, but only a reference to the
  // clock, which must outlive it.
  if (!at_once) {
    float t = 0;
    for (;;) {
      // Example: rate 4 with frames of 0.1 s gives t = 0.4, 0.8 and 1.2. The third value is
      // written, and finish() runs when the routine resumes on the following frame.
      t += FrameDelta(clock) * rate;
      write(t);
      co_await engine::NextFrame();
      if (t >= 1) break;
    }
  }
  finish();
}

}  // namespace

// The result points into the caller's buffer, so it is valid only as long as that buffer lives and
// is not rewritten. 2.5 gives "3", -2.5 gives "-3", and -0.4 and NaN both give "0".
std::string_view FormatNoDecimals(double value, std::span<char, 24> buffer) {
  // Halves round away from zero, as the platform's fixed-point format does; an integer
  // carries no sign for zero.
  double rounded = std::isnan(value) ? 0.0 : std::round(value);
  // Converting a double outside the range of long long is undefined behaviour, so larger values,
  // infinities included, are clamped first. The longest result is a sign and 19 digits, which fits
  // the 24 characters.
  constexpr double kLimit = 9.0e18;  // inside long long, whatever the rounding of the limit
  rounded = rounded > kLimit ? kLimit : (rounded < -kLimit ? -kLimit : rounded);
  const auto whole = static_cast<long long>(rounded);
  auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole);
  if (ec != std::errc()) return "0";
  // to_chars writes no terminator, so the length has to come from the end pointer.
  return {buffer.data(), static_cast<size_t>(end - buffer.data())};
}

void RegisterUiAnimationTypes() { engine::TypeRegistry::Global().Register<CUIAnimations>(); }

void CUIAnimations::Describe(engine::Fields& f) {
  f("m_WidgetRect", m_WidgetRect);
  f("m_Text", m_Text);
  f("CounterTextVal", CounterTextVal);
  f("m_Image", m_Image);
  f("m_WidgetGroup", m_WidgetGroup);
}

// ---- writing the widgets -----------------------------------------------------------------
// A widget destroyed while its animation runs is skipped: the routine still ends and calls
// its callbacks, so whoever waits on them is not left hanging.

void CUIAnimations::WriteScale(float v) {
  // One factor is used for all three axes, so any non-uniform scale the widget had is replaced.
  if (engine::RectTransform* rect = m_WidgetRect.Get()) rect->SetLocalScale(glm::vec3(v, v, v));
}

void CUIAnimations::WriteGroupAlpha(float v) {
  if (engine::CanvasGroup* group = m_WidgetGroup.Get()) group->SetAlpha(v);
}

void CUIAnimations::WriteFill(float v) {
  // Values are passed on unclamped, and a last step past t = 1 can briefly go beyond the requested
  // range.
  if (engine::Image* image = m_Image.Get()) image->SetFillAmount(v);
}

void CUIAnimations::WriteColor(glm::vec4 v) {
  if (engine::Image* image = m_Image.Get()) image->SetColor(v);
}

void CUIAnimations::WriteCounter(double v) {
  engine::Text* text = m_Text.Get();
  if (!text) return;
  std::array<char, 24> buffer;
  text->SetText(FormatNoDecimals(v, buffer));
}

// ---- channel bookkeeping -----------------------------------------------------------------

bool CUIAnimations::HasWidget(bool assigned, std::string_view field,
                              std::string_view operation) const {
  // The starting operations ask this before Restart, so a call refused here leaves an animation
  // already running on the channel untouched.
  if (assigned) return true;
  engine::Log::Error("CUIAnimations on " + GetSceneObject().GetPath() + ": " + std::string(field) +
                     " is not assigned; " + std::string(operation) + " not started");
  return false;
}

bool CUIAnimations::IsRunnableRate(float rate, std::string_view operation) const {
  // A negative or infinite rate is a duration of zero or less: the animation is already over.
  // A rate of 0 is a duration without end and runs as such.
  if (rate >= 0 && rate <= std::numeric_limits<float>::max()) return true;
  // NaN also ends up here, because both comparisons are false for it.
  engine::Log::Error("CUIAnimations on " + GetSceneObject().GetPath() + ": " +
                     std::string(operation) + " speed " + std::to_string(rate) +
                     " is not a usable rate; it ends at once");
  return false;
}

// Makes the routine the only one of its channel. Nothing clears the slot when a routine ends by
// itself, so the handle stopped here may belong to one that has already finished.
void CUIAnimations::Restart(engine::RoutineHandle& slot, engine::Routine routine) {
  StopRoutine(slot);
  // Zero marks the slot as unclaimed while the new routine takes its first step; the test below
  // relies on it.
  slot = 0;
  const engine::RoutineHandle started = StartRoutine(std::move(routine));
  // A routine that ends inside its first step may have had a callback start the next
  // animation of the channel already; that one owns the slot now.
  if (slot == 0) slot = started;
}

void CUIAnimations::RaiseFinished(const FinishedSlot& slot) {
  if (slot.empty()) return;
  // The callbacks subscribed when the animation ends are the ones called, even if one of
  // them changes the slot.
  const FinishedSlot snapshot = slot;
  // If the first callback resets the slot, the remaining ones in the snapshot are still called;
  // one added during the loop waits for the next animation to end.
  for (const OnUIAnimationFinishedDelegate& callback : snapshot)
    if (callback) callback();
}

// ---- routines ----------------------------------------------------------------------------

engine::Routine CUIAnimations::CrGroupAlphaFromToLinear(float from, float to, float speed) {
  // The rate is judged, and a bad one logged, when this function is called, not when the routine
  // first runs. The lambdas keep `this`, so the component must outlive the routine.
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, "GroupAlphaFromToLinear"),
      [this, from, to](float t) { WriteGroupAlpha(Lerp(from, to, t)); },
      [this, to] {
        // The end value goes first: a callback may start the channel's next animation, which
        // writes its first value at once, and a later write here would overwrite it.
        WriteGroupAlpha(to);
        RaiseFinished(OnGroupAlphaAnimationFinished);
      });
}

// Unlike ScaleFromTo, which refuses an empty curve, this still gives a routine that runs and calls
// the callbacks.
engine::Routine CUIAnimations::CrScaleFromTo(float from, float to, float speed,
                                             EasingFunction easing) {
  return BuildScale(from, to, speed, std::move(easing), "ScaleFromTo");
}

engine::Routine CUIAnimations::BuildScale(float from, float to, float speed, EasingFunction easing,
                                          std::string_view operation) {
  // The step lambda calls the curve on each frame, so it must hold one before it is moved in.
  // `operation` only names the caller in the log.
  if (!easing) {
    engine::Log::Error("CUIAnimations on " + GetSceneObject().GetPath() + ": " +
                       std::string(operation) + " has no easing curve; it runs linear");
    easing = &Easing::Linear;
  }
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, operation),
      [this, from, to, easing = std::move(easing)](float t) {
        WriteScale(Lerp(from, to, easing(t)));
      },
      [this, to] {
        // Written without the curve, so the widget lands on `to` even where the curve does not end
        // at exactly 1.
        WriteScale(to);
        RaiseFinished(OnScaleAnimationFinished);
      });
}

engine::Routine CUIAnimations::CrScaleFromToLinear(float from, float to, float speed) {
  return BuildScale(from, to, speed, &Easing::Linear, "ScaleFromToLinear");
}

engine::Routine CUIAnimations::CrScaleFromToElasticOut(float from, float to, float speed) {
  return BuildScale(from, to, speed, &Easing::ElasticOutSmall, "ScaleFromToElasticOut");
}

// Written out instead of using Animate, because two phases must share one end and raise the
// callbacks once. With 0.8 and a start of 1, the widget shrinks from 1 to 0.8 and then bounces
// back to 1.
engine::Routine CUIAnimations::CrScaleUpDownOneElastic(float scale, float start_scale) {
  const engine::Time& clock = GetWorld().GetTime();
  // Phase 1: the ease-out read backwards takes start_scale to `scale` in a flash.
  float t = 0;
  for (;;) {
    t += FrameDelta(clock) * kDownUpShrinkRate;
    // The curve's argument runs from 1 down and can fall slightly below 0 on the last step: t =
    // 1.2 gives -0.2.
    WriteScale(Lerp(scale, start_scale, Easing::OutCubicSmall(1.0f - t)));
    co_await engine::NextFrame();
    if (t >= 1) break;
  }
  // Phase 2 starts in the frame tick that ends phase 1, and always returns to 1.
  t = 0;
  for (;;) {
    t += FrameDelta(clock) * kDownUpBounceRate;
    WriteScale(Lerp(scale, 1.0f, Easing::ElasticOutSmall(t)));
    co_await engine::NextFrame();
    if (t >= 1) break;
  }
  WriteScale(1);
  RaiseFinished(OnScaleAnimationFinished);
}

engine::Routine CUIAnimations::CrScaleZeroOneElastic() {
  return BuildScale(0, 1, kZeroOneElasticRate, &Easing::ElasticOutSmall, "ScaleZeroOneElastic");
}

engine::Routine CUIAnimations::CrAnimateCounterText(int from, int to) {
  // In double: a coin balance past 2^24 would show float steps.
  const double a = from;
  // Taking the difference in double also avoids int overflow when the two ends are far apart, such
  // as -2000000000 and 2000000000.
  const double b = to;
  return Animate(
      GetWorld().GetTime(), kCounterRate, false,
      [this, a, b](float t) {
        // From 100 to 200, a curve value of 0.25 shows 125. Rounding happens only in the
        // formatting, so the steps do not accumulate error.
        WriteCounter(a + (b - a) * static_cast<double>(Easing::InOutCubic(t)));
      },
      [this, b] {
        WriteCounter(b);
        RaiseFinished(OnTextAnimationFinished);
      });
}

engine::Routine CUIAnimations::CrFillImageElastic(float from, float to, float speed) {
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, "FillImageElastic"),
      [this, from, to](float t) { WriteFill(Lerp(from, to, Easing::ElasticOutSmall(t))); },
      [this, to] {
        WriteFill(to);
        RaiseFinished(OnFillAnimationFinished);
      });
}

engine::Routine CUIAnimations::CrFillImageFromToLinear(float from, float to, float speed) {
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, "FillImageFromToLinear"),
      [this, from, to](float t) { WriteFill(Lerp(from, to, t)); },
      [this, to] {
        WriteFill(to);
        RaiseFinished(OnFillAnimationFinished);
      });
}

// Swapping both the ends and the direction of time turns the ease-out into an ease-in. From 1 to
// 0, a curve value of 0.9 gives a fill of 0.9, so only a tenth of the way is done.
engine::Routine CUIAnimations::CrFillImageInCubicSmall(float from, float to, float speed) {
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, "FillImageInCubicSmall"),
      [this, from, to](float t) { WriteFill(Lerp(to, from, Easing::OutCubicSmall(1.0f - t))); },
      [this, to] {
        WriteFill(to);
        RaiseFinished(OnFillAnimationFinished);
      });
}

engine::Routine CUIAnimations::CrColorFromToLinear(glm::vec4 from, glm::vec4 to, float speed) {
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, "ColorFromToLinear"),
      [this, from, to](float t) { WriteColor(Lerp(from, to, t)); },
      [this, to] {
        WriteColor(to);
        RaiseFinished(OnColorAnimationFinished);
      });
}

engine::Routine CUIAnimations::CrColorCurrentToLinear(glm::vec4 to, float speed) {
  // The first step runs when the routine starts, so that is when the current colour is taken.
  return Animate(
      GetWorld().GetTime(), speed, !IsRunnableRate(speed, "ColorCurrentToLinear"),
      [this, to, from = glm::vec4(0), taken = false](float t) mutable {
        // The colour is read once and kept in the lambda's own state. Reading it on each step
        // would blend from the already blended colour and distort the fade. As Restart stops the
        // old routine first, a new fade carries on from the colour the old one left.
        if (!taken) {
          if (engine::Image* image = m_Image.Get()) from = image->GetColor();
          taken = true;
        }
        WriteColor(Lerp(from, to, t));
      },
      [this, to] {
        WriteColor(to);
        RaiseFinished(OnColorAnimationFinished);
      });
}

// ---- starting operations -----------------------------------------------------------------

void CUIAnimations::GroupAlphaFromToLinear(float from, float to, float speed) {
  if (!HasWidget(m_WidgetGroup.Get() != nullptr, "m_WidgetGroup", "GroupAlphaFromToLinear")) return;
  Restart(GroupAlphaRoutine, CrGroupAlphaFromToLinear(from, to, speed));
}

void CUIAnimations::ScaleFromTo(float from, float to, float speed, EasingFunction easing) {
  if (!HasWidget(m_WidgetRect.Get() != nullptr, "m_WidgetRect", "ScaleFromTo")) return;
  // Tested before Restart, so a call without a curve does not cut off a scale animation in
  // progress.
  if (!easing) {
    engine::Log::Error("CUIAnimations on " + GetSceneObject().GetPath() +
                       ": ScaleFromTo needs an easing curve; not started");
    return;
  }
  Restart(ScaleRoutine, CrScaleFromTo(from, to, speed, std::move(easing)));
}

void CUIAnimations::ScaleFromToLinear(float from, float to, float speed) {
  if (!HasWidget(m_WidgetRect.Get() != nullptr, "m_WidgetRect", "ScaleFromToLinear")) return;
  Restart(ScaleRoutine, CrScaleFromToLinear(from, to, speed));
}

void CUIAnimations::ScaleFromToElasticOut(float from, float to, float speed) {
  if (!HasWidget(m_WidgetRect.Get() != nullptr, "m_WidgetRect", "ScaleFromToElasticOut")) return;
  Restart(ScaleRoutine, CrScaleFromToElasticOut(from, to, speed));
}

void CUIAnimations::ScaleDownUpElastic(float scale) {
  if (!HasWidget(m_WidgetRect.Get() != nullptr, "m_WidgetRect", "ScaleDownUpElastic")) return;
  // The shrink starts from 1, not from the widget's present scale, so a call in the middle of
  // another scale animation jumps to near 1 first.
  Restart(ScaleRoutine, CrScaleUpDownOneElastic(scale, 1));
}

void CUIAnimations::ScaleZeroOneElastic() {
  if (!HasWidget(m_WidgetRect.Get() != nullptr, "m_WidgetRect", "ScaleZeroOneElastic")) return;
  Restart(ScaleRoutine, CrScaleZeroOneElastic());
}

void CUIAnimations::AnimateCounterText(int from, int to) {
  if (!HasWidget(m_Text.Get() != nullptr, "m_Text", "AnimateCounterText")) return;
  // CounterTextVal is left alone, so a later call with one argument counts from the value it held
  // before, not from this `to`.
  Restart(TextRoutine, CrAnimateCounterText(from, to));
}

void CUIAnimations::AnimateCounterText(int to) {
  // An unchanged value starts nothing: the text is not rewritten and the finished callbacks are
  // not called.
  if (to == CounterTextVal) return;
  if (!HasWidget(m_Text.Get() != nullptr, "m_Text", "AnimateCounterText")) return;
  const int from = CounterTextVal;
  // Stored when the count starts, and only after the widget check, so a refused call changes
  // nothing. If a count from 0 to 100 is showing 40 when 150 arrives, the new count runs from 100
  // to 150.
  CounterTextVal = to;
  Restart(TextRoutine, CrAnimateCounterText(from, to));
}

void CUIAnimations::FillImageElastic(float from, float to, float speed) {
  if (!HasWidget(m_Image.Get() != nullptr, "m_Image", "FillImageElastic")) return;
  Restart(FillAmountRoutine, CrFillImageElastic(from, to, speed));
}

void CUIAnimations::FillImageFromToLinear(float from, float to, float speed) {
  if (!HasWidget(m_Image.Get() != nullptr, "m_Image", "FillImageFromToLinear")) return;
  Restart(FillAmountRoutine, CrFillImageFromToLinear(from, to, speed));
}

void CUIAnimations::FillImageInCubicSmall(float from, float to, float speed) {
  if (!HasWidget(m_Image.Get() != nullptr, "m_Image", "FillImageInCubicSmall")) return;
  Restart(FillAmountRoutine, CrFillImageInCubicSmall(from, to, speed));
}

// The widget check is left to the called operation, so an error in the log carries the name
// FillImageElastic.
void CUIAnimations::FillImageZeroOne() { FillImageElastic(0, 1, kFillZeroOneRate); }

void CUIAnimations::FillImageOneZero() { FillImageInCubicSmall(1, 0, kFillOneZeroRate); }

void CUIAnimations::ColorFromToLinear(glm::vec4 from, glm::vec4 to, float speed) {
  if (!HasWidget(m_Image.Get() != nullptr, "m_Image", "ColorFromToLinear")) return;
  Restart(ColorRoutine, CrColorFromToLinear(from, to, speed));
}

void CUIAnimations::ColorCurrentToLinear(glm::vec4 to, float speed) {
  if (!HasWidget(m_Image.Get() != nullptr, "m_Image", "ColorCurrentToLinear")) return;
  // Uses a slot separate from the fill's, so a fade does not interrupt a fill on the same image.
  Restart(ColorRoutine, CrColorCurrentToLinear(to, speed));
}

// ---- callback slots ----------------------------------------------------------------------

namespace {
// An empty callback just leaves the slot empty, which makes Set with no callback equal to Reset.
void Replace(CUIAnimations::FinishedSlot& slot,
             CUIAnimations::OnUIAnimationFinishedDelegate callback) {
  slot.clear();
  if (callback) slot.push_back(std::move(callback));
}
// Duplicates are kept: a callback added twice is called twice, in the order of adding.
void Append(CUIAnimations::FinishedSlot& slot,
            CUIAnimations::OnUIAnimationFinishedDelegate callback) {
  if (callback) slot.push_back(std::move(callback));
}
}  // namespace

// Drops the callbacks of all earlier subscribers, not only the caller's own. Callbacks stay
// subscribed after they have been called, so they fire again for each later scale animation until
// replaced or reset.
void CUIAnimations::SetOnScaleAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Replace(OnScaleAnimationFinished, std::move(callback));
}
void CUIAnimations::AddOnScaleAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Append(OnScaleAnimationFinished, std::move(callback));
}
void CUIAnimations::ResetOnScaleAnimationFinished() { OnScaleAnimationFinished.clear(); }

void CUIAnimations::SetOnTextAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Replace(OnTextAnimationFinished, std::move(callback));
}
void CUIAnimations::AddOnTextAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Append(OnTextAnimationFinished, std::move(callback));
}
void CUIAnimations::ResetOnTextAnimationFinished() { OnTextAnimationFinished.clear(); }

// The slot belongs to the channel, not to one operation: elastic, linear and cubic fills all raise
// it, whichever of them was started last.
void CUIAnimations::SetOnFillAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Replace(OnFillAnimationFinished, std::move(callback));
}
void CUIAnimations::AddOnFillAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Append(OnFillAnimationFinished, std::move(callback));
}
void CUIAnimations::ResetOnFillAnimationFinished() { OnFillAnimationFinished.clear(); }

void CUIAnimations::SetOnColorAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Replace(OnColorAnimationFinished, std::move(callback));
}
void CUIAnimations::AddOnColorAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Append(OnColorAnimationFinished, std::move(callback));
}
// Affects only later endings: a list already being called works on its snapshot.
void CUIAnimations::ResetOnColorAnimationFinished() { OnColorAnimationFinished.clear(); }

void CUIAnimations::SetOnGroupAlphaAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Replace(OnGroupAlphaAnimationFinished, std::move(callback));
}
void CUIAnimations::AddOnGroupAlphaAnimationFinished(OnUIAnimationFinishedDelegate callback) {
  Append(OnGroupAlphaAnimationFinished, std::move(callback));
}
void CUIAnimations::ResetOnGroupAlphaAnimationFinished() { OnGroupAlphaAnimationFinished.clear(); }

// ---- operations named in data ------------------------------------------------------------

void CUIAnimations::Operations(engine::OpTable& ops) {
  using A = CUIAnimations;
  ops("GroupAlphaFromToLinear", &A::GroupAlphaFromToLinear, {"from", "to", "speed"});
  // Data cannot carry a function, so the curve arrives as an enum value and Easing::Get turns it
  // into one.
  ops("ScaleFromTo",
      [](A& a, float from, float to, float speed, EEasingCurve curve) {
        a.ScaleFromTo(from, to, speed, Easing::Get(curve));
      },
      {"from", "to", "speed", "easing"});
  ops("ScaleFromToLinear", &A::ScaleFromToLinear, {"from", "to", "speed"});
  ops("ScaleFromToElasticOut", &A::ScaleFromToElasticOut, {"from", "to", "speed"});
  ops("ScaleDownUpElastic", &A::ScaleDownUpElastic, {"scale"});
  ops("ScaleZeroOneElastic", &A::ScaleZeroOneElastic);
  // Both overloads share one name and differ in the number of arguments; the lambdas select the
  // C++ overload that a plain member pointer would leave ambiguous.
  ops("AnimateCounterText", [](A& a, int from, int to) { a.AnimateCounterText(from, to); },
      {"from", "to"});
  ops("AnimateCounterText", [](A& a, int to) { a.AnimateCounterText(to); }, {"to"});
  ops("FillImageElastic", &A::FillImageElastic, {"from", "to", "speed"});
  ops("FillImageFromToLinear", &A::FillImageFromToLinear, {"from", "to", "speed"});
  ops("FillImageInCubicSmall", &A::FillImageInCubicSmall, {"from", "to", "speed"});
  ops("FillImageZeroOne", &A::FillImageZeroOne);
  ops("FillImageOneZero", &A::FillImageOneZero);
  ops("ColorFromToLinear", &A::ColorFromToLinear, {"from", "to", "speed"});
  ops("ColorCurrentToLinear", &A::ColorCurrentToLinear, {"to", "speed"});
  // Only the Reset half of the callback interface is offered to data, since Set and Add need a
  // callable.
  ops("ResetOnScaleAnimationFinished", &A::ResetOnScaleAnimationFinished);
  ops("ResetOnTextAnimationFinished", &A::ResetOnTextAnimationFinished);
  ops("ResetOnFillAnimationFinished", &A::ResetOnFillAnimationFinished);
  ops("ResetOnColorAnimationFinished", &A::ResetOnColorAnimationFinished);
  ops("ResetOnGroupAlphaAnimationFinished", &A::ResetOnGroupAlphaAnimationFinished);
}

}  // namespace entourage
