// A component that takes presses for its object's subtree. A press that lands on a graphic
// goes to the nearest object, from that graphic up, that carries a PointerHandler (so a
// button's label or icon presses the button); with none, it goes to the graphic's own
// object. Derive from it beside engine::Component (`class CFoo : public Component, public
// PointerHandler`) to catch presses on your children. All components of the target object
// hear Component::OnPointerDown / OnPointerUp / OnPointerClick; only handlers hear the drag.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Every frame the pointer stays held after a press on this object, at its current position.
  virtual void OnPointerDrag(const PointerEvent&) {}
};

}  // namespace engine
