// A toggle: a completed tap while interactable flips it. Every change of its state (by tap or
// by SetIsOn) shows or hides its check mark, then calls its design-time bindings and its
// run-time listeners with the new state.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_binding.h"

namespace engine {

class Toggle final : public Selectable {
  ENGINE_TYPE(Toggle)
 public:
  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnPointerClick(const PointerEvent& event) override;

  bool GetIsOn() const { return IsOn; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Graphic* GetCheckmark() const { return Checkmark.Get(); }
  void SetCheckmark(Graphic* mark);
  void AddListener(std::function<void(bool)> listener) { Listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { Listeners.clear(); }
  std::vector<UiBinding>& GetOnValueChanged() { return OnValueChanged; }

 private:
  void ShowState();

  bool IsOn = true;
  Ref<Graphic> Checkmark;
  std::vector<UiBinding> OnValueChanged;
  std::vector<std::function<void(bool)>> Listeners;
};

}  // namespace engine
