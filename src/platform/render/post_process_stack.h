// The post-processing stack of a camera: a full-screen blur and a lens distortion, each with
// an on switch and an amount (blur 0 sharp .. 1 strongly softened; distortion -1 pinched ..
// 0 none .. 1 strongly bulged). The window front end runs the passes on the main camera's
// picture; headless runs keep the parameters only.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace engine {

class World;

class PostProcessStack final : public Component {
  ENGINE_TYPE(PostProcessStack)
 public:
  bool BlurEnabled = false;
  float BlurAmount = 0;
  bool LensDistortionEnabled = false;
  float LensDistortionAmount = 0;

  void Describe(Fields& f) override;

  // The stack on the main camera's object, or null.
  static PostProcessStack* OnMainCamera(World& world);

  void SetBlurEnabled(bool on) { BlurEnabled = on; }
  void SetBlurAmount(float amount) { BlurAmount = amount; }
  float GetBlurAmount() const { return BlurAmount; }
  void SetLensDistortionEnabled(bool on) { LensDistortionEnabled = on; }
  void SetLensDistortionAmount(float amount) { LensDistortionAmount = amount; }
  float GetLensDistortionAmount() const { return LensDistortionAmount; }

  // What a pass should apply this frame: 0 when switched off.
  float GetEffectiveBlur() const;
  float GetEffectiveLensDistortion() const;
};

}  // namespace engine
