// A button: a completed tap on it (press and release on the same object) while it is
// interactable calls its design-time bindings in order, then its run-time listeners in the
// order they were added.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_binding.h"

namespace engine {

class Button final : public Selectable {
  ENGINE_TYPE(Button)
 public:
  void Describe(Fields& f) override;
  void OnPointerClick(const PointerEvent& event) override;

  void AddListener(std::function<void()> listener) { Listeners.push_back(std::move(listener)); }
  void RemoveAllListeners() { Listeners.clear(); }
  std::vector<UiBinding>& GetOnClick() { return OnClick; }
  // Calls the bindings and listeners as a click would, interactable or not.
  void Click();

 private:
  std::vector<UiBinding> OnClick;
  std::vector<std::function<void()>> Listeners;
};

}  // namespace engine
