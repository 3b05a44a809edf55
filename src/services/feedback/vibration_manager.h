// Haptics: the vibration manager plays a named haptic pattern through its implementor unless
// the player switched vibration off ("VibrationOff" = 1). The device implementor hands the
// pattern to the device's haptics engine (platform/sdk/haptics_device.h).
#pragma once

#include "app/app_flow_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

namespace entourage {

ENGINE_ENUM(EHapticTypes, Selection = 0, Success = 1, Warning = 2, Failure = 3, LightImpact = 4,
            MediumImpact = 5, HeavyImpact = 6, RigidImpact = 7, SoftImpact = 8, None = 9)

class IVibrationImplementor {
 public:
  virtual ~IVibrationImplementor() = default;
  virtual void Haptic(EHapticTypes type) = 0;
};

class CVibrationManager : public engine::Component, public IFlowVibration {
  ENGINE_TYPE(CVibrationManager)
 public:
  engine::Ref<engine::Component> VibrationImplemtorMono;
  IVibrationImplementor* VibrationImplementor = nullptr;
  bool VibrationOff = false;
  static inline engine::Ref<CVibrationManager> Instance;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnDestroy() override;

  void Haptic(EHapticTypes haptic_type);
  void HapticRepeat(EHapticTypes haptic_type, int repeat_count, float one_shot_duration_sec);
  void MakeInitialSettingsFromPreferences();

  // IFlowVibration
  bool HasVibrationImplementor() const override { return VibrationImplementor != nullptr; }
  void SetVibrationOff(bool off) override { VibrationOff = off; }

 private:
  engine::Routine HapticSeries(EHapticTypes type, int repeat_count, float one_shot_duration_sec);
};

// Hands every pattern to the device's haptics engine.
class CDeviceHapticImplementor : public engine::Component, public IVibrationImplementor {
  ENGINE_TYPE(CDeviceHapticImplementor)
 public:
  // A type outside 0..9 is the caller's programming error: std::invalid_argument.
  void Haptic(EHapticTypes type) override;
};

}  // namespace entourage
