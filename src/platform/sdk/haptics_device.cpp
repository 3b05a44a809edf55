/*
 * Records haptic pulses in a bounded list and turns the latest one into a visual nudge that fades
 * out.
 */
#include "platform/sdk/haptics_device.h"

#include <algorithm>

namespace engine {

HapticsDevice& HapticsDevice::Global() {
  static HapticsDevice device;
  return device;
}

void HapticsDevice::Play(EHapticPattern pattern, double time) {
  if (Pulses.size() >= kMaxRecorded) Pulses.erase(Pulses.begin());
  Pulses.push_back({pattern, time});
  ++Total;
  Last = {pattern, time};
  // Playing None is still recorded but ends any nudge in progress.
  Any = pattern != EHapticPattern::None;
}

void HapticsDevice::Clear() {
  Pulses.clear();
  Total = 0;
  Any = false;
}

float HapticsDevice::GetNudge(double time) const {
  if (!Any) return 0;
  const double age = time - Last.Time;
  if (age < 0 || age > kNudgeSec) return 0;
  const float strength = Last.Pattern == EHapticPattern::HeavyImpact    ? 1.0f
                         : Last.Pattern == EHapticPattern::MediumImpact ? 0.7f
                                                                        : 0.45f;
  // Fades linearly: a HeavyImpact 0.06 s old gives 1.0 * (1 - 0.06 / 0.12) = 0.5.
  return strength * static_cast<float>(1 - age / kNudgeSec);
}

}  // namespace engine
