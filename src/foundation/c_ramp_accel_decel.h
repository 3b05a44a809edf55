// A ramp with one rate while the value rises and another while it falls (the third-person
// camera eases in slowly and snaps back fast). Like CRampGeneric, it measures the time since
// its last update on the game clock, and a step stops at the target.
#pragma once

#include "foundation/c_tick_tock.h"

namespace entourage {

class CRampAccelDecel {
 public:
  float CurrentVal = 0;
  float TargetVal = 0;
  float RampRate = 0;       // the rate the last step used
  float RampRateAccel = 0;  // per second while rising
  float RampRateDecel = 0;  // per second while falling
  CTickTock Timer;          // its reference time is the ramp's construction

  // The timer runs on `clock` from construction; a ramp made without a clock stays put.
  CRampAccelDecel() = default;
  explicit CRampAccelDecel(const engine::Time& clock) : Timer(clock) {}
  // Puts a ramp made without a clock on `clock` (see CTickTock::UseClock).
  void UseClock(const engine::Time& clock) { Timer.UseClock(clock); }

  static constexpr float kReachedDistance = 1e-5f;

  // Also picks the rate: the falling one for a target at or below the value.
  void SetTargetVal(float val);
  float GetTargetVal() const { return TargetVal; }
  void SetRampRateAccel(float rate) { RampRateAccel = rate; }
  void SetRampRateDecel(float rate) { RampRateDecel = rate; }
  float GetCurrentVal() const { return CurrentVal; }

  void Start(float current_val);  // sets the value and restarts the timer
  void Reset();                   // value and target to 0, timer restarted
  float Update();
};

}  // namespace entourage
