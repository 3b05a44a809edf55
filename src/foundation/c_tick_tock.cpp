/*
 * Measures elapsed time as the clock reading minus a stored reference, so a restart just moves the
 * reference. The periodic test and the random wait are polled. Both use that one reference, so
 * restarting the stopwatch midway also delays them.
 */
#include "foundation/c_tick_tock.h"

#include <limits>

#include "foundation/c_time.h"
#include "platform/engine/random.h"

namespace entourage {

CTickTock::CTickTock(const engine::Time& clock) : RefTime(CTime::GetTime(clock)), Clock(&clock) {}

float CTickTock::Now() const { return Clock ? CTime::GetTime(*Clock) : 0.0f; }

void CTickTock::UseClock(const engine::Time& clock) {
  if (Clock) return;
  Clock = &clock;
  RefTime = Now();
}

float CTickTock::Start(const engine::Time& clock) {
  Clock = &clock;
  return Tick();
}

float CTickTock::Tick() {
  RefTime = Now();
  return RefTime;
}

float CTickTock::Tock() const { return Now() - RefTime; }

void CTickTock::CreatedSinceTheBegining() { RefTime = std::numeric_limits<float>::lowest(); }

bool CTickTock::TockPeriodic(float period) {
  if (Now() - RefTime >= period) {
    // Counts on from now, not from the missed deadline: period 1 polled at 1.3 is next due at 2.3.
    Tick();
    return true;
  }
  return false;
}

bool CTickTock::RandomWait(float min_time, float max_time) {
  switch (RandomWaitState) {
    case ERandomWaitState::Init:
      // The drawing call returns false even for a zero wait; the next call can return true.
      RandomWaitTime = engine::Random::Global().Range(min_time, max_time);
      Tick();
      RandomWaitState = ERandomWaitState::Wait;
      return false;
    case ERandomWaitState::Wait:
      if (Tock() >= RandomWaitTime) {
        RandomWaitState = ERandomWaitState::Init;
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace entourage
