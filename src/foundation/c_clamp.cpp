/*
 * Keeps a list of value bands and the index of the one in force, looking the value up again only
 * when that band's period is over or none is in force.
 */
#include "foundation/c_clamp.h"

#include "platform/engine/log.h"

namespace entourage {

void CClamp::AddLevel(int level, float min_val, float max_val, float clamp_duration_sec) {
  CClampEntry entry;
  entry.MinVal = min_val;
  entry.MaxVal = max_val;
  entry.ClampPeriodSec = clamp_duration_sec;
  entry.Level = level;
  if (Clock) entry.Timer = CTickTock(*Clock);
  Entries.push_back(entry);
}

const CClampEntry* CClamp::GetCurrClampEntry() const {
  if (CurrClampEntry < 0 || CurrClampEntry >= static_cast<int>(Entries.size())) return nullptr;
  return &Entries[static_cast<size_t>(CurrClampEntry)];
}

void CClamp::Update(float val) {
  LastValue = val;
  const CClampEntry* current = GetCurrClampEntry();
  if (!current || current->Timer.Tock() >= current->ClampPeriodSec) {
    // Cleared first, so a failed search leaves no entry and the next Update searches again at
    // once.
    CurrClampEntry = kNoEntry;
    for (size_t i = 0; i < Entries.size(); ++i) {
      // The upper bound is excluded: with bands 0 to 10 and 10 to 20, a value of 10 falls in the
      // second.
      if (Entries[i].MinVal <= val && val < Entries[i].MaxVal) {
        CurrClampEntry = static_cast<int>(i);
        Entries[i].Timer.Tick();
        break;
      }
    }
    if (CurrClampEntry == kNoEntry) engine::Log::Error("Clamp Entry Not Found");
  }
  if (const CClampEntry* entry = GetCurrClampEntry()) NormalizedValue = entry->Level;
}

}  // namespace entourage
