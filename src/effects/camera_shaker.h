// The camera shake: sits on a virtual camera's object and drives that camera's noise stage.
// A shake starts at the given amplitude and frequency gains and falls linearly to zero over
// its duration; then the shaker switches the noise and itself off until the next Shake. A
// Shake while one runs starts over with the new values. The game-session manager calls it
// through its presets (weak, strong, small, custom).
#pragma once

#include "effects/i_camera_shaker.h"
#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/virtual_camera.h"

namespace entourage {

class CCameraShaker : public engine::Component, public ICameraShaker {
  ENGINE_TYPE(CCameraShaker)
 public:
  void OnCreate() override;
  void OnFrameTick() override;

  // Starts a shake of `duration_sec` seconds from these gains. A duration of zero or less is
  // a shake that is already over: the noise is switched off at once.
  void Shake(float amp, float freq, float duration_sec) override;

  bool IsShaking() const { return IsEnabled(); }
  engine::VirtualCamera* GetVirtualCamera() const { return VirtualCam.Get(); }
  float GetAmpGainInput() const { return AmpGainInput; }
  float GetFreqGainInput() const { return FreqGainInput; }
  float GetDurationSec() const { return DurationSec; }

 private:
  // Ends the shake: noise stage and shaker off, gains at the end of their fall.
  void Finish();

  engine::Ref<engine::VirtualCamera> VirtualCam;  // the noise stage is its member
  CTickTock Timer;
  float AmpGainInput = 0;
  float FreqGainInput = 0;
  float DurationSec = 0;
};

}  // namespace entourage
