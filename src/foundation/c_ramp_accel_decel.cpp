/*
 * Steps a value toward its target by elapsed time, choosing the rate by direction on each update.
 */
#include "foundation/c_ramp_accel_decel.h"

#include <cmath>

namespace entourage {

void CRampAccelDecel::SetTargetVal(float val) {
  TargetVal = val;
  RampRate = val <= CurrentVal ? RampRateDecel : RampRateAccel;
}

void CRampAccelDecel::Start(float current_val) {
  CurrentVal = current_val;
  Timer.Tick();
}

void CRampAccelDecel::Reset() {
  CurrentVal = 0;
  TargetVal = 0;
  Timer.Tick();
}

float CRampAccelDecel::Update() {
  const float dt = Timer.Tock();
  if (std::fabs(CurrentVal - TargetVal) > kReachedDistance) {
    const bool rising = CurrentVal < TargetVal;
    RampRate = rising ? RampRateAccel : RampRateDecel;
    CurrentVal += dt * RampRate * (rising ? 1.0f : -1.0f);
    // Stops overshoot: from 9 toward 10, a step of 3 ends at 10.
    if (rising ? CurrentVal > TargetVal : CurrentVal < TargetVal) CurrentVal = TargetVal;
  }
  // Restarted even at the target, so idle time does not swell the next step.
  Timer.Tick();
  return CurrentVal;
}

}  // namespace entourage
