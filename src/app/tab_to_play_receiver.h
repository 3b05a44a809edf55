// The main menu's tap-to-play area: forwards the player's first tap or touch to the app.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CTabToPlayReceiver : public engine::Component {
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
