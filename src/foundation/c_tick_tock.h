// A stopwatch on the CTime clock, with a periodic test and a random wait. A plain value
// owned by the component that uses it; it runs from its construction on the clock it was
// given. A stopwatch made without a clock (a member before its component has a world) reads
// 0 until Start() puts it on one.
#pragma once

#include <cstdint>

namespace engine {
class Time;
}

namespace entourage {

class CTickTock {
 public:
  enum class ERandomWaitState : std::int32_t { Init = 0, Wait = 1 };

  // The CTime time of the last start.
  float RefTime = 0;
  // The length of the current random wait, seconds.
  float RandomWaitTime = 0;
  ERandomWaitState RandomWaitState = ERandomWaitState::Init;

  CTickTock() = default;
  explicit CTickTock(const engine::Time& clock);

  // Puts the stopwatch on `clock` and restarts it; returns the time it restarted at.
  float Start(const engine::Time& clock);
  // Puts a stopwatch that has no clock yet on `clock`, counting from now; one that has a clock
  // keeps it and its reference time. For members of components, called once they have a world.
  void UseClock(const engine::Time& clock);
  // Restarts the stopwatch; returns the time it restarted at.
  float Tick();
  // Seconds since the last Tick() or construction.
  float Tock() const;
  float GetRefTime() const { return RefTime; }
  // Makes Tock() enormous, so every elapsed-time test passes until the next Tick().
  void CreatedSinceTheBegining();
  // True, and restarted, once at least `period` seconds have passed.
  bool TockPeriodic(float period);
  // Polled once per frame tick: true once per wait of a length drawn from [min_time, max_time];
  // the call after a true result starts a new wait with a fresh draw.
  bool RandomWait(float min_time, float max_time);

 private:
  float Now() const;

  const engine::Time* Clock = nullptr;
};

}  // namespace entourage
