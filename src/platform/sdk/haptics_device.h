// The device's haptics engine as the game sees it: it plays a named haptic pattern. On a
// desktop there is no motor, so the device records each pulse (pattern and game-clock time)
// for tools and tests, and keeps the last one so a window can give a short visual nudge.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/enum_info.h"

namespace engine {

ENGINE_ENUM(EHapticPattern, Selection = 0, Success = 1, Warning = 2, Failure = 3, LightImpact = 4,
            MediumImpact = 5, HeavyImpact = 6, RigidImpact = 7, SoftImpact = 8, None = 9)

struct HapticPulse {
  EHapticPattern Pattern = EHapticPattern::None;
  double Time = 0;  // game clock
};

class HapticsDevice {
 public:
  static constexpr size_t kMaxRecorded = 4096;  // the oldest pulses give way
  static constexpr double kNudgeSec = 0.12;

  static HapticsDevice& Global();
  // The record is sized once, so a pulse in play never grows it.
  HapticsDevice() { Pulses.reserve(kMaxRecorded); }

  // Plays `pattern` at game-clock `time`; no plain-vibration fallback, no controller rumble.
  void Play(EHapticPattern pattern, double time);

  const std::vector<HapticPulse>& GetPulses() const { return Pulses; }
  size_t GetPulseCount() const { return Total; }
  void Clear();

  // How strongly a window should nudge its picture at `time` (0..1; 0 when no pulse is recent).
  float GetNudge(double time) const;

 private:
  std::vector<HapticPulse> Pulses;
  size_t Total = 0;
  HapticPulse Last{};
  bool Any = false;
};

}  // namespace engine
