#include "foundation/c_time.h"

#include "platform/engine/world.h"

namespace entourage {
namespace {

const engine::Time* Clock() {
  engine::World* world = engine::World::Current();
  return world ? &world->GetTime() : nullptr;
}

}  // namespace

float CTime::StartUpTime = 0;

CTime& CTime::GetInstance() {
  static CTime instance;
  return instance;
}

void CTime::Zeroize() {
  const engine::Time* clock = Clock();
  StartUpTime = clock ? static_cast<float>(clock->GetTime()) : 0.0f;
}

float CTime::GetTime() {
  const engine::Time* clock = Clock();
  // Subtracted in double: the engine keeps its clocks there, and a float game clock loses
  // the frame delta after a long session.
  return clock ? static_cast<float>(clock->GetTime() - static_cast<double>(StartUpTime)) : 0.0f;
}

float CTime::GetDeltaTime() {
  const engine::Time* clock = Clock();
  return clock ? static_cast<float>(clock->GetDeltaTime()) : 0.0f;
}

float CTime::GetTimeDiff(float ref_time) { return GetTime() - ref_time; }

bool CTime::ElpTime(float ref_time, float elp_duration) {
  return GetTime() - ref_time > elp_duration;
}

bool CTime::ElpTimeMs(float ref_time, float elp_duration_ms) {
  return GetTime() - ref_time > elp_duration_ms * 0.001f;
}

float CTime::GetTimeFromStartup() {
  const engine::Time* clock = Clock();
  return clock ? static_cast<float>(clock->GetRealTime()) : 0.0f;
}

float CTime::GetFreq() {
  const engine::Time* clock = Clock();
  return clock ? static_cast<float>(1.0 / clock->GetFixedDeltaTime()) : 0.0f;
}

}  // namespace entourage
