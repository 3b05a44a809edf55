/*
 * Flips a boolean on taps, mirrors it into the check mark's enabled flag and notifies only on real
 * changes.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/fields.h"

namespace engine {

void Toggle::Describe(Fields& f) {
  f("Interactable", Interactable);
  f("IsOn", IsOn);
  f("Checkmark", Checkmark);
  f("OnValueChanged", OnValueChanged);
}

void Toggle::OnCreate() { ShowState(); }

void Toggle::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) SetIsOn(!IsOn);
}

void Toggle::SetIsOn(bool on) {
  if (on == IsOn) return;
  SetIsOnWithoutNotify(on);
  // Callbacks may destroy the toggle, hence the test of self after each one. The listeners are
  // copied so that a callback can change the list during the loop.
  Ref<Component> self(this);
  InvokeBindings(OnValueChanged, *this, "OnValueChanged");
  if (!self) return;
  const std::vector<std::function<void(bool)>> calling = Listeners;
  for (const auto& listener : calling) {
    if (listener) listener(on);
    if (!self) return;
  }
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  IsOn = on;
  ShowState();
}

void Toggle::SetCheckmark(Graphic* mark) {
  Checkmark = mark;
  ShowState();
}

void Toggle::ShowState() {
  if (Graphic* mark = Checkmark.Get()) mark->SetEnabled(IsOn);
}

}  // namespace engine
