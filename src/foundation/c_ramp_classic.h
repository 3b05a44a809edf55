// A one-phase CRamp on the game clock: Set jumps to its start value and the ramp heads for
// the target, each update stepping by the game time since the previous update.
//
// The time is measured from the previous update, not from the last Set: a ramp set again
// after a long pause makes one large first step, which the next update puts onto the target.
#pragma once

#include "foundation/c_ramp.h"

namespace entourage {

class CRampClassic : public CRamp {
 public:
  float LastSetTime = 0;         // game time of the last Set
  float LastUpdateTimeSec = -1;  // game time of the last update; -1 until the first Set

  using CRamp::CRamp;

  void Set(float cur_val, float target_val, float rate) override;
  float Update() override;
};

}  // namespace entourage
