#include "effects/camera_shaker.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CCameraShaker::OnCreate() {
  Timer.Start(GetWorld().GetTime());
  VirtualCam = GetComponent<engine::VirtualCamera>();
  if (!VirtualCam)
    engine::Log::Error("CCameraShaker on \"" + GetSceneObject().GetPath() +
                       "\": VirtualCam: no VirtualCamera on this object, shakes move nothing");
  // Idle until the first Shake: a disabled shaker costs no frame ticks.
  SetEnabled(false);
}

void CCameraShaker::Shake(float amp, float freq, float duration_sec) {
  Timer.Start(GetWorld().GetTime());
  AmpGainInput = amp;
  FreqGainInput = freq;
  DurationSec = duration_sec;
  if (!(duration_sec > 0)) {
    // 0 / 0 gains otherwise, if the shaker ticks in the frame of the call.
    engine::Log::Warning("CCameraShaker on \"" + GetSceneObject().GetPath() +
                         "\": Shake with duration_sec " + std::to_string(duration_sec) +
                         " is over before it starts");
    Finish();
    return;
  }
  SetEnabled(true);
  if (engine::VirtualCamera* cam = VirtualCam.Get()) {
    // The start gains now: if the shaker has already ticked this frame, the rig would
    // otherwise shake this frame with whatever gains the last shake left behind.
    cam->SetAmplitudeGain(amp);
    cam->SetFrequencyGain(freq);
    cam->SetNoiseEnabled(true);
  }
}

void CCameraShaker::OnFrameTick() {
  const float t = Timer.Tock();
  if (!(DurationSec > 0) || t > DurationSec) {
    Finish();
    return;
  }
  const float remaining = 1 - std::clamp(t / DurationSec, 0.0f, 1.0f);
  if (engine::VirtualCamera* cam = VirtualCam.Get()) {
    cam->SetAmplitudeGain(AmpGainInput * remaining);
    cam->SetFrequencyGain(FreqGainInput * remaining);
  }
}

void CCameraShaker::Finish() {
  SetEnabled(false);
  if (engine::VirtualCamera* cam = VirtualCam.Get()) {
    cam->SetAmplitudeGain(0);
    cam->SetFrequencyGain(0);
    cam->SetNoiseEnabled(false);
  }
}

}  // namespace entourage
