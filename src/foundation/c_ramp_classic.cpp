/*
 * Set arms the ramp and fixes its direction once; repeated Update calls then move the value until
 * one finds it at the target and disarms it.
 */
#include "foundation/c_ramp_classic.h"

namespace entourage {

void CRampClassic::Set(float cur_val, float target_val, float rate) {
  const float now = GameTime();
  LastSetTime = now;
  if (LastUpdateTimeSec < 0) LastUpdateTimeSec = now;
  State = 0;
  TargetVal = target_val;
  RateOfRamp = rate;
  CurrentVal = cur_val;
  En = true;
  Sign = cur_val < target_val ? 1.0f : -1.0f;
}

float CRampClassic::Update() {
  if (!En) return TargetVal;
  const float now = GameTime();
  float next = CurrentVal + (now - LastUpdateTimeSec) * RateOfRamp * Sign;
  // Tests the value from before this step, so the step that arrives is returned unsnapped.
  if (HasReached(CurrentVal, TargetVal)) {
    next = TargetVal;
    State = 0;
    En = false;
  }
  LastUpdateTimeSec = now;
  CurrentVal = next;
  return CurrentVal;
}

}  // namespace entourage
