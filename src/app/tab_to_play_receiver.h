// The main menu's tap-to-play area: forwards the player's first tap or touch to the app.
// It takes the presses of its object's subtree too, so a tap on the menu's plain texts (the
// title, the coin total) counts as a tap on the menu; its buttons keep their own presses.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/pointer_handler.h"

namespace entourage {

class CTabToPlayReceiver : public engine::Component, public engine::PointerHandler {
  ENGINE_TYPE(CTabToPlayReceiver)
 public:
  // Set by the first touch; later touches are not forwarded.
  bool TouchOnlyOnce = false;

  void Describe(engine::Fields& f) override { f("TouchOnlyOnce", TouchOnlyOnce); }

  // A completed tap on the receiver.
  void OnScreenTab();
  // A pointer first touching the receiver.
  void OnScreenTouch();

  void OnPointerDown(const engine::PointerEvent&) override { OnScreenTouch(); }
  void OnPointerClick(const engine::PointerEvent&) override { OnScreenTab(); }
};

}  // namespace entourage
