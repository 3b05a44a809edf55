// Keeps a world-space sign (a gate's counter) off the HUD's top bar: while the sign, seen
// through the main camera, reaches into the panel that carries the level label, the sign's
// canvas is switched off, so the label always reads clear and a far gate's counter does not
// sit in the bar. The sign comes back once the camera brings it below the bar.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CHudClearance : public engine::Component {
  ENGINE_TYPE(CHudClearance)
 public:
  void Describe(engine::Fields&) override {}
  void OnLateFrameTick() override;

  // Whether the sign was off the bar at the last check (its canvas shown).
  bool IsClear() const { return Clear; }

 private:
  bool Clear = true;
};

}  // namespace entourage
