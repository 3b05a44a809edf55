#include "foundation/c_time.h"

#include "platform/engine/time.h"

namespace entourage {

float CTime::StartUpTime = 0;

CTime& CTime::GetInstance() {
  static CTime instance;
  return instance;
}

void CTime::Zeroize(const engine::Time& clock) {
  StartUpTime = static_cast<float>(clock.GetTime());
}

float CTime::GetTime(const engine::Time& clock) {
  // Subtracted in double: the engine keeps its clocks there, and a float game clock loses
  // the frame delta after a long session.
  return static_cast<float>(clock.GetTime() - static_cast<double>(StartUpTime));
}

float CTime::GetDeltaTime(const engine::Time& clock) {
  return static_cast<float>(clock.GetDeltaTime());
}

float CTime::GetTimeDiff(const engine::Time& clock, float ref_time) {
  return GetTime(clock) - ref_time;
}

bool CTime::ElpTime(const engine::Time& clock, float ref_time, float elp_duration) {
  return GetTime(clock) - ref_time > elp_duration;
}

bool CTime::ElpTimeMs(const engine::Time& clock, float ref_time, float elp_duration_ms) {
  return GetTime(clock) - ref_time > elp_duration_ms * 0.001f;
}

float CTime::GetTimeFromStartup(const engine::Time& clock) {
  return static_cast<float>(clock.GetRealTime());
}

float CTime::GetFreq(const engine::Time& clock) {
  return static_cast<float>(1.0 / clock.GetFixedDeltaTime());
}

}  // namespace entourage
