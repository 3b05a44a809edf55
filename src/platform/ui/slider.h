// A slider: a value between a minimum and a maximum (whole numbers if asked), shown by
// stretching its fill rect's anchors and placing its handle rect's anchors along its
// direction. Pressing or dragging on it while interactable sets the value from the pointer.
// Every change calls its design-time bindings and its listeners with the new value.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/enum_info.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_binding.h"

namespace engine {

ENGINE_ENUM(ESliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider final : public Selectable {
  ENGINE_TYPE(Slider)
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerDrag(const PointerEvent& event) override;

  float GetValue() const { return Value; }
  void SetValue(float value);  // clamped (and rounded for whole numbers); notifies on a change
  void SetValueWithoutNotify(float value);
  float GetNormalizedValue() const;
  void SetNormalizedValue(float normalized);
  float GetMinValue() const { return MinValue; }
  float GetMaxValue() const { return MaxValue; }
  void SetRange(float min_value, float max_value);
  bool GetWholeNumbers() const { return WholeNumbers; }
  void SetWholeNumbers(bool on);
  ESliderDirection GetDirection() const { return Direction; }
  void SetDirection(ESliderDirection direction);
  RectTransform* GetFillRect() const { return FillRect.Get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* GetHandleRect() const { return HandleRect.Get(); }
  void SetHandleRect(RectTransform* rect);
  void AddListener(std::function<void(float)> listener) {
    Listeners.push_back(std::move(listener));
  }
  void RemoveAllListeners() { Listeners.clear(); }
  std::vector<UiBinding>& GetOnValueChanged() { return OnValueChanged; }

 private:
  float Clamp(float value) const;
  void ShowValue();
  void SetFromPointer(glm::vec2 screen_point);
  bool IsReversed() const;
  int Axis() const;

  Ref<RectTransform> FillRect;
  Ref<RectTransform> HandleRect;
  ESliderDirection Direction = ESliderDirection::LeftToRight;
  float MinValue = 0;
  float MaxValue = 1;
  bool WholeNumbers = false;
  float Value = 0;
  std::vector<UiBinding> OnValueChanged;
  std::vector<std::function<void(float)>> Listeners;
};

}  // namespace engine
