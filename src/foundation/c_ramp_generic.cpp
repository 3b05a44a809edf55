/*
 * Steps a value toward its target by rate times elapsed time, restarting the timer after each
 * enabled update.
 */
#include "foundation/c_ramp_generic.h"

#include <cmath>

namespace entourage {

void CRampGeneric::Start(float current_val) {
  CurrentVal = current_val;
  Timer.Tick();
}

void CRampGeneric::Reset() {
  CurrentVal = 0;
  TargetVal = 0;
  Timer.Tick();
}

float CRampGeneric::Update() {
  if (!Enabled) return CurrentVal;
  const float dt = Timer.Tock();
  if (std::fabs(CurrentVal - TargetVal) > kReachedDistance) {
    const bool rising = TargetVal > CurrentVal;
    CurrentVal += dt * RampRate * (rising ? 1.0f : -1.0f);
    // From 9 toward 10 at rate 4, a dt of 0.5 gives 11, which is cut to 10.
    if (rising ? CurrentVal > TargetVal : CurrentVal < TargetVal) CurrentVal = TargetVal;
  }
  Timer.Tick();
  return CurrentVal;
}

}  // namespace entourage
