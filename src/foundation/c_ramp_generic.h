// A value that moves toward a target at a fixed rate per second of game time, so that input
// and camera values change smoothly. A plain object owned by the component that updates it.
//
// The elapsed time is measured from the last Update, Start or Reset, so a ramp left alone for
// a while makes one large step on its next update; that step stops at the target.
#pragma once

#include "foundation/c_tick_tock.h"

namespace entourage {

class CRampGeneric {
 public:
  // Owners also set these directly (the player controller writes RampRate and TargetVal).
  float CurrentVal = 0;
  float TargetVal = 0;
  float RampRate = 0;  // change per second
  CTickTock Timer;     // its reference time is the ramp's construction
  bool Enabled = true;

  // The timer runs on `clock` from construction; a ramp made without a clock stays put.
  CRampGeneric() = default;
  explicit CRampGeneric(const engine::Time& clock) : Timer(clock) {}
  // Puts a ramp made without a clock on `clock` (see CTickTock::UseClock).
  void UseClock(const engine::Time& clock) { Timer.UseClock(clock); }

  // Within this distance the target counts as reached (a difference of exactly this too).
  static constexpr float kReachedDistance = 1e-5f;

  void SetTargetVal(float val) { TargetVal = val; }
  float GetTargetVal() const { return TargetVal; }
  void SetRampRate(float rate) { RampRate = rate; }
  void SetEnabled(bool enabled) { Enabled = enabled; }
  bool GetEnabled() const { return Enabled; }
  float GetCurrentVal() const { return CurrentVal; }
  void SetCurrentVal(float val) { CurrentVal = val; }  // the timer keeps running

  // Sets the value and restarts the timer.
  void Start(float current_val);
  // Value and target to 0, timer restarted.
  void Reset();
  // Moves the value by the time since the last update; a disabled ramp returns its value and
  // leaves everything, the timer included, as it is.
  float Update();
};

}  // namespace entourage
