/*
 * Sends haptic requests to an implementor component, either once or as a timed series, unless
 * vibration is switched off. The implementor is resolved from the assigned component at creation,
 * so requests made before that play nothing. The device implementor checks the type's range and
 * passes it to the haptics engine with the current game time.
 */
#include "services/feedback/vibration_manager.h"

#include <stdexcept>
#include <string>

#include "app/pref_key_manager.h"
#include "app/pref_keys.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/sdk/haptics_device.h"

namespace entourage {

void CVibrationManager::Describe(engine::Fields& f) {
  f("VibrationImplemtorMono", VibrationImplemtorMono);
  f("VibrationOff", VibrationOff);
}

void CVibrationManager::Operations(engine::OpTable& ops) {
  ops("Haptic", &CVibrationManager::Haptic, {"haptic_type"});
  ops("HapticRepeat", &CVibrationManager::HapticRepeat,
      {"haptic_type", "repeat_count", "one_shot_duration_sec"});
}

void CVibrationManager::OnCreate() {
  // The cast gives null both for an unassigned component and for one of the wrong type; only the
  // latter is logged.
  VibrationImplementor = dynamic_cast<IVibrationImplementor*>(VibrationImplemtorMono.Get());
  if (VibrationImplemtorMono && !VibrationImplementor)
    engine::Log::Error("CVibrationManager on \"" + GetSceneObject().GetPath() +
                       "\": VibrationImplemtorMono is not a vibration implementor");
  Instance = this;
}

void CVibrationManager::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void CVibrationManager::Haptic(EHapticTypes haptic_type) {
  if (VibrationOff || !VibrationImplementor) return;
  VibrationImplementor->Haptic(haptic_type);
}

void CVibrationManager::HapticRepeat(EHapticTypes haptic_type, int repeat_count,
                                     float one_shot_duration_sec) {
  if (VibrationOff) return;
  StartRoutine(HapticSeries(haptic_type, repeat_count, one_shot_duration_sec));
}

engine::Routine CVibrationManager::HapticSeries(EHapticTypes type, int repeat_count,
                                                float one_shot_duration_sec) {
  for (int i = 0; i < repeat_count; ++i) {
    if (VibrationImplementor) VibrationImplementor->Haptic(type);
    // The wait also follows the last pulse: three pulses at 0.2 seconds play at about 0, 0.2 and
    // 0.4, and the routine ends at about 0.6.
    co_await engine::Wait(one_shot_duration_sec);
  }
}

void CVibrationManager::MakeInitialSettingsFromPreferences() {
  int off = 0;
  // The read must come first because it fills `off`. A failed read, or a stored value other than
  // 1, leaves vibration on.
  VibrationOff = CPrefKeyManager::GetKeyVal(pref_keys::kVibrationOff, off) && off == 1;
}

void CDeviceHapticImplementor::Haptic(EHapticTypes type) {
  const int value = static_cast<int>(type);
  // The cast below relies on both enums sharing the numbers 0 to 9, so None (9) is passed on as
  // well.
  if (value < 0 || value > 9)
    throw std::invalid_argument("CDeviceHapticImplementor.Haptic: unsupported haptic type " +
                                std::to_string(value));
  engine::HapticsDevice::Global().Play(static_cast<engine::EHapticPattern>(value),
                                       GetWorld().GetTime().GetTime());
}

}  // namespace entourage
