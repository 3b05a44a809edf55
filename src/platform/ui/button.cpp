#include "platform/ui/button.h"

#include "platform/engine/fields.h"

namespace engine {

void Button::Describe(Fields& f) {
  f("Interactable", Interactable);
  f("OnClick", OnClick);
}

void Button::OnPointerClick(const PointerEvent&) {
  if (IsInteractable()) Click();
}

void Button::Click() {
  Ref<Component> self(this);
  InvokeBindings(OnClick, *this, "OnClick");
  if (!self) return;
  // A listener may add or remove listeners: call the ones there were at the click.
  const std::vector<std::function<void()>> calling = Listeners;
  for (const auto& listener : calling) {
    if (listener) listener();
    if (!self) return;
  }
}

}  // namespace engine
