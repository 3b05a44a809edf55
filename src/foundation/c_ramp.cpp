/*
 * Moves a value frame by frame through two goals: Set arms the ramp and Update advances it.
 */
#include "foundation/c_ramp.h"

#include "foundation/c_time.h"

namespace entourage {

float CRamp::GameTime() const { return Clock ? CTime::GetTime(*Clock) : 0.0f; }

float CRamp::FrameDelta() const { return Clock ? CTime::GetDeltaTime(*Clock) : 0.0f; }

void CRamp::Set(float cur_val, float target_val, float rate) {
  State = 0;
  CommandedCurrent = cur_val;
  TargetVal = target_val;
  RateOfRamp = rate;
  En = true;
  // If the value already equals cur_val, Sign is -1 and HasReached holds at once, so the first
  // update moves on to the second phase.
  Sign = CurrentVal < cur_val ? 1.0f : -1.0f;
}

float CRamp::Update() {
  if (!En) return TargetVal;
  float next = CurrentVal + FrameDelta() * RateOfRamp * Sign;
  switch (State) {
    case 0:
      if (HasReached(CurrentVal, CommandedCurrent)) {
        next = CommandedCurrent;
        State = 1;
        Sign = CurrentVal < TargetVal ? 1.0f : -1.0f;
      }
      break;
    case 1:
      if (HasReached(CurrentVal, TargetVal)) {
        next = TargetVal;
        State = 0;
        // From the next call on, Update returns TargetVal without stepping.
        En = false;
      }
      break;
  }
  CurrentVal = next;
  return CurrentVal;
}

}  // namespace entourage
