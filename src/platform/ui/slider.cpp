/*
 * Keeps a number within its range and mirrors it into the anchors of the fill and handle rects.
 * Pointer input becomes a fraction of the track, then a value, and goes through SetValue, which
 * drops unchanged values, updates the visuals and only then notifies. Setters that alter the
 * range, direction or rects redraw through ShowValue, since the same value may then belong
 * elsewhere.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

void Slider::Describe(Fields& f) {
  f("Interactable", Interactable);
  f("FillRect", FillRect);
  f("HandleRect", HandleRect);
  f("Direction", Direction);
  f("MinValue", MinValue);
  f("MaxValue", MaxValue);
  f("WholeNumbers", WholeNumbers);
  f("Value", Value);
  f("OnValueChanged", OnValueChanged);
}

// Brings the initial value into range and shows it without notifying anyone.
void Slider::OnCreate() {
  Value = Clamp(Value);
  ShowValue();
}

float Slider::Clamp(float value) const {
  if (std::isnan(value)) value = MinValue;
  // Ordering the bounds lets a range run backwards, such as 10 to 0, and still clamp properly.
  const float lo = std::fmin(MinValue, MaxValue), hi = std::fmax(MinValue, MaxValue);
  value = std::fmin(std::fmax(value, lo), hi);
  return WholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
  const float clamped = Clamp(value);
  // Compared after clamping, so dragging on beyond the end of the track doesn't notify again.
  if (clamped == Value) return;
  SetValueWithoutNotify(clamped);
  // A binding or listener may destroy this slider, so self is tested after each call before
  // members are touched again.
  Ref<Component> self(this);
  InvokeBindings(OnValueChanged, *this, "OnValueChanged");
  if (!self) return;
  // Iterates a copy, because a listener may add to or clear Listeners; one removed during the
  // round is still called in it.
  const std::vector<std::function<void(float)>> calling = Listeners;
  for (const auto& listener : calling) {
    if (listener) listener(Value);
    if (!self) return;
  }
}

void Slider::SetValueWithoutNotify(float value) {
  Value = Clamp(value);
  ShowValue();
}

float Slider::GetNormalizedValue() const {
  // An empty range would divide by zero; it counts as the start.
  if (MaxValue == MinValue) return 0;
  return (Value - MinValue) / (MaxValue - MinValue);
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(MinValue + (MaxValue - MinValue) * normalized);
}

void Slider::SetRange(float min_value, float max_value) {
  MinValue = min_value;
  MaxValue = max_value;
  SetValue(Value);
  // SetValue returns early when the value still fits, yet its place changes: 5 is halfway in 0..10
  // but a quarter along 0..20.
  ShowValue();
}

void Slider::SetWholeNumbers(bool on) {
  WholeNumbers = on;
  SetValue(Value);
}

void Slider::SetDirection(ESliderDirection direction) {
  Direction = direction;
  ShowValue();
}

void Slider::SetFillRect(RectTransform* rect) {
  FillRect = rect;
  ShowValue();
}

void Slider::SetHandleRect(RectTransform* rect) {
  HandleRect = rect;
  ShowValue();
}

bool Slider::IsReversed() const {
  return Direction == ESliderDirection::RightToLeft || Direction == ESliderDirection::TopToBottom;
}

int Slider::Axis() const {
  return Direction == ESliderDirection::LeftToRight || Direction == ESliderDirection::RightToLeft
             ? 0
             : 1;
}

void Slider::ShowValue() {
  const int axis = Axis();
  const float n = std::fmin(std::fmax(GetNormalizedValue(), 0.0f), 1.0f);
  if (RectTransform* fill = FillRect.Get()) {
    glm::vec2 lo = fill->GetAnchorMin(), hi = fill->GetAnchorMax();
    // The fill grows from the starting end. At n = 0.25 it spans 0..0.25, or 0.75..1 when
    // reversed, and the handle sits at 0.25 or 0.75.
    lo[axis] = IsReversed() ? 1 - n : 0;
    hi[axis] = IsReversed() ? 1 : n;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = HandleRect.Get()) {
    glm::vec2 lo = handle->GetAnchorMin(), hi = handle->GetAnchorMax();
    lo[axis] = hi[axis] = IsReversed() ? 1 - n : n;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::OnPointerDown(const PointerEvent& event) { SetFromPointer(event.Position); }
void Slider::OnPointerDrag(const PointerEvent& event) { SetFromPointer(event.Position); }

void Slider::SetFromPointer(glm::vec2 screen_point) {
  if (!IsInteractable()) return;
  // The track is the area the fill (or the handle) moves in: its parent rect, else our own.
  const RectTransform* track = GetComponent<RectTransform>();
  // The fill itself can't serve as the track, because its size changes with the value. The fill's
  // parent is preferred over the handle's.
  for (const Ref<RectTransform>* part : {&FillRect, &HandleRect}) {
    if (!*part) continue;
    if (SceneObject* parent = (*part)->GetSceneObject().GetParent())
      if (const RectTransform* area = parent->GetComponent<RectTransform>()) {
        track = area;
        break;
      }
  }
  if (!track) return;
  const UiRect rect = track->GetScreenRect();
  const int axis = Axis();
  const float length = rect.Max[axis] - rect.Min[axis];
  if (length <= 0) return;
  float n = (screen_point[axis] - rect.Min[axis]) / length;
  n = std::fmin(std::fmax(n, 0.0f), 1.0f);
  // On a track from 100 to 300, a pointer at 250 gives 0.75, or 0.25 when reversed.
  SetNormalizedValue(IsReversed() ? 1 - n : n);
}

}  // namespace engine
