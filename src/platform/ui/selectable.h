// What buttons, toggles and sliders share: the interactable switch. A selectable takes
// presses only while it is interactable, active and enabled, and every canvas group above it
// allows interaction.
#pragma once

#include "platform/engine/component.h"
#include "platform/ui/pointer_handler.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
 public:
  bool GetInteractable() const { return Interactable; }
  void SetInteractable(bool on) { Interactable = on; }
  // Interactable here and allowed by the canvas groups above.
  bool IsInteractable() const;

 protected:
  bool Interactable = true;
};

}  // namespace engine
