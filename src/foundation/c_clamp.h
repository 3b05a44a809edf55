// Turns a noisy value into a band level that changes at most once per band period: each band
// (an entry) covers MinVal <= value < MaxVal and, once in force, stays in force for at least
// its ClampPeriodSec of game time before the value is looked up again.
#pragma once

#include <vector>

#include "foundation/c_tick_tock.h"

namespace entourage {

struct CClampEntry {
  float MinVal = 0;
  float MaxVal = 0;
  float ClampPeriodSec = 0;  // the least time the entry stays in force
  int Level = 0;
  CTickTock Timer;  // restarted when the entry comes into force
};

class CClamp {
 public:
  static constexpr int kNoEntry = -1;

  std::vector<CClampEntry> Entries;
  int CurrClampEntry = kNoEntry;  // index into Entries of the entry in force
  int NormalizedValue = 0;        // the level reported
  float LastValue = 0;            // the last input

  // The bands' periods run on `clock`; without one no time passes for them.
  CClamp() = default;
  explicit CClamp(const engine::Time& clock) : Clock(&clock) {}

  void AddLevel(int level, float min_val, float max_val, float clamp_duration_sec);
  // With no entry in force, or once it has been in force for its period, the first band
  // holding `val` comes into force; a value in no band is logged ("Clamp Entry Not Found"),
  // leaves no entry in force and keeps the level.
  void Update(float val);
  int GetNormalizedValue() const { return NormalizedValue; }
  float GetastValue() const { return LastValue; }
  const CClampEntry* GetCurrClampEntry() const;

 private:
  const engine::Time* Clock = nullptr;
};

}  // namespace entourage
