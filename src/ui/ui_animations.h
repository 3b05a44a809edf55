// Animates one widget over several frame ticks, on five independent channels: the uniform
// scale of its rect, the alpha of its canvas group, the fill amount and the colour of its
// image, and a number counted up or down in its text.
//
// Promises:
// - Each channel runs at most one animation. Starting one on a busy channel stops the running
//   one at once: it writes nothing more and its finished callbacks are not called for it.
// - An animation is a routine stepped once per frame tick: a progress t starts at 0 and grows
//   by rate x frame delta; each step writes the value for the new t (which may pass 1, so the
//   curves extrapolate for one frame), and the first step that finds t at 1 or more writes the
//   exact end value and calls the channel's finished callbacks, in the order they were added.
//   The first step runs inside the starting call. A rate of 0 never ends; a negative or
//   non-finite rate is logged and the animation ends at once (end value and callbacks).
// - Callbacks stay in their slot and run again at the end of every later animation of the
//   channel. A callback that outlives what it captures must capture an engine::Ref.
// - The widgets are assigned in the scene; the component never looks them up. Starting a
//   channel whose widget is missing logs one line and starts nothing.
// - Deactivating or destroying the object stops every channel without callbacks; disabling
//   the component does not.
#pragma once

#include <array>
#include <functional>
#include <glm/vec4.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "ui/easing.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace entourage {

class CUIAnimations : public engine::Component {
  ENGINE_TYPE(CUIAnimations)
 public:
  using OnUIAnimationFinishedDelegate = std::function<void()>;
  using FinishedSlot = std::vector<OnUIAnimationFinishedDelegate>;

  // Progress rates of the fixed animations, per second.
  static constexpr float kDownUpShrinkRate = 15;
  static constexpr float kDownUpBounceRate = 1.2f;
  static constexpr float kZeroOneElasticRate = 0.8f;
  static constexpr float kCounterRate = 1.5f;
  static constexpr float kFillZeroOneRate = 1.5f;
  static constexpr float kFillOneZeroRate = 3;

  // Set in the scene.
  engine::Ref<engine::RectTransform> m_WidgetRect;  // the scale channel writes its local scale
  engine::Ref<engine::Text> m_Text;                 // the counter channel
  int CounterTextVal = 0;                           // target of the last one-argument count
  engine::Ref<engine::Image> m_Image;               // the fill and colour channels
  engine::Ref<engine::CanvasGroup> m_WidgetGroup;   // the alpha channel

  void Describe(engine::Fields& f) override;
  // What content may call: every channel's operations with their arguments
  // ({"Operation": "ScaleFromTo", "Arguments": [0, 1, 2, "OutCubic"]}; colours as [r, g, b, a]).
  static void Operations(engine::OpTable& ops);

  // Alpha channel.
  void GroupAlphaFromToLinear(float from, float to, float speed);
  // Scale channel.
  void ScaleFromTo(float from, float to, float speed, EasingFunction easing);
  void ScaleFromToLinear(float from, float to, float speed);
  void ScaleFromToElasticOut(float from, float to, float speed);
  // Shrinks from 1 to `scale` in about a fifteenth of a second, then bounces back to 1.
  void ScaleDownUpElastic(float scale);
  void ScaleZeroOneElastic();
  // Counter channel. The one-argument form counts from CounterTextVal and does nothing when
  // `to` equals it; the two-argument form never touches CounterTextVal.
  void AnimateCounterText(int from, int to);
  void AnimateCounterText(int to);
  // Fill channel.
  void FillImageElastic(float from, float to, float speed);
  void FillImageFromToLinear(float from, float to, float speed);
  // Reads the ease-out curve backwards: slow at first, fast at the end.
  void FillImageInCubicSmall(float from, float to, float speed);
  void FillImageZeroOne();  // FillImageElastic(0, 1, 1.5)
  void FillImageOneZero();  // FillImageInCubicSmall(1, 0, 3)
  // Colour channel (red, green, blue, alpha).
  void ColorFromToLinear(glm::vec4 from, glm::vec4 to, float speed);
  void ColorCurrentToLinear(glm::vec4 to,
                            float speed);  // from the colour the image has at the start

  // The routines behind the operations, built but not started. Started by hand they run
  // outside the channel slots (a later start on the channel does not stop them), but they
  // still call the channel's finished callbacks.
  engine::Routine CrGroupAlphaFromToLinear(float from, float to, float speed);
  engine::Routine CrScaleFromTo(float from, float to, float speed, EasingFunction easing);
  engine::Routine CrScaleFromToLinear(float from, float to, float speed);
  engine::Routine CrScaleFromToElasticOut(float from, float to, float speed);
  // Two phases: start_scale to `scale` at rate 15, then `scale` back to 1 at rate 1.2.
  engine::Routine CrScaleUpDownOneElastic(float scale, float start_scale);
  engine::Routine CrScaleZeroOneElastic();
  engine::Routine CrAnimateCounterText(int from, int to);
  engine::Routine CrFillImageElastic(float from, float to, float speed);
  engine::Routine CrFillImageFromToLinear(float from, float to, float speed);
  engine::Routine CrFillImageInCubicSmall(float from, float to, float speed);
  engine::Routine CrColorFromToLinear(glm::vec4 from, glm::vec4 to, float speed);
  engine::Routine CrColorCurrentToLinear(glm::vec4 to, float speed);

  // Finished callbacks: replace (the slot holds exactly this one; an empty function empties
  // it), append, empty.
  void SetOnScaleAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void AddOnScaleAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void ResetOnScaleAnimationFinished();
  void SetOnTextAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void AddOnTextAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void ResetOnTextAnimationFinished();
  void SetOnFillAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void AddOnFillAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void ResetOnFillAnimationFinished();
  void SetOnColorAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void AddOnColorAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void ResetOnColorAnimationFinished();
  void SetOnGroupAlphaAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void AddOnGroupAlphaAnimationFinished(OnUIAnimationFinishedDelegate callback);
  void ResetOnGroupAlphaAnimationFinished();

  // Whether the channel's slot routine is still running (its finished callbacks included).
  bool IsScaleAnimating() const { return IsRoutineRunning(ScaleRoutine); }
  bool IsTextAnimating() const { return IsRoutineRunning(TextRoutine); }
  bool IsFillAnimating() const { return IsRoutineRunning(FillAmountRoutine); }
  bool IsColorAnimating() const { return IsRoutineRunning(ColorRoutine); }
  bool IsGroupAlphaAnimating() const { return IsRoutineRunning(GroupAlphaRoutine); }

 private:
  // The channel's widget is assigned; otherwise one log line naming it and `operation`.
  bool HasWidget(bool assigned, std::string_view field, std::string_view operation) const;
  // Stops what the slot runs, then starts `routine` in it.
  void Restart(engine::RoutineHandle& slot, engine::Routine routine);
  // False, with a log line, for a rate that must end the animation at once.
  bool IsRunnableRate(float rate, std::string_view operation) const;
  void RaiseFinished(const FinishedSlot& slot);
  engine::Routine BuildScale(float from, float to, float speed, EasingFunction easing,
                             std::string_view operation);

  void WriteScale(float v);
  void WriteGroupAlpha(float v);
  void WriteFill(float v);
  void WriteColor(glm::vec4 v);
  void WriteCounter(double v);

  engine::RoutineHandle ScaleRoutine = 0;
  FinishedSlot OnScaleAnimationFinished;
  engine::RoutineHandle TextRoutine = 0;
  FinishedSlot OnTextAnimationFinished;
  engine::RoutineHandle FillAmountRoutine = 0;
  engine::RoutineHandle ColorRoutine = 0;
  FinishedSlot OnFillAnimationFinished;
  FinishedSlot OnColorAnimationFinished;
  engine::RoutineHandle GroupAlphaRoutine = 0;
  FinishedSlot OnGroupAlphaAnimationFinished;
};

// A number as the counter shows it: rounded to a whole number, halves away from zero, no
// "-0". Writes into `buffer` and returns the text in it (no allocation).
std::string_view FormatNoDecimals(double value, std::span<char, 24> buffer);

// Idempotent.
void RegisterUiAnimationTypes();

}  // namespace entourage
