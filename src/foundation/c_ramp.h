// A two-phase ramp: from its present value to a commanded value, then on to the target, at
// one rate per second of frame time, after which it stops and reports the target.
//
// Each update tests the value from before its step, so the value may pass a goal by one step;
// it is put onto the goal on the following update.
#pragma once

namespace engine {
class Time;
}

namespace entourage {

class CRamp {
 public:
  float TargetVal = 0;
  float RateOfRamp = 0;
  float CurrentVal = 0;
  float CommandedCurrent = 0;
  bool En = false;
  float Sign = 0;  // +1 or -1 once set
  int State = 0;   // 0: heading for CommandedCurrent; 1: heading for TargetVal

  // A ramp reads the frame delta of the clock it is given; one made without a clock stays put.
  CRamp() = default;
  explicit CRamp(const engine::Time& clock) : Clock(&clock) {}
  // Puts a ramp made without a clock on `clock`.
  void UseClock(const engine::Time& clock) {
    if (!Clock) Clock = &clock;
  }
  virtual ~CRamp() = default;

  // Travels from the present value to `cur_val`, then to `target_val`, at `rate` per second.
  virtual void Set(float cur_val, float target_val, float rate);
  // One step of the frame delta. Once stopped, returns the target.
  virtual float Update();

  void SetCurrentVal(float val) { CurrentVal = val; }
  float Get() const { return CurrentVal; }
  float GetTargetVal() const { return TargetVal; }
  float GetCommandedCurrent() const { return CommandedCurrent; }

 protected:
  // Whether `val` has reached `goal` moving in the direction of Sign.
  bool HasReached(float val, float goal) const { return Sign > 0 ? val >= goal : val <= goal; }
  float GameTime() const;
  float FrameDelta() const;

 private:
  const engine::Time* Clock = nullptr;
};

}  // namespace entourage
