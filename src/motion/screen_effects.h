// The two screen effects: a motion blur and a lens distortion on the main camera's
// post-processing stack, each fading its amount in to the full strength, holding it, and
// fading it back to nothing, then switching its pass off. Without a stack on the main camera
// (looked up on the first frame, and again while none is found) the effect still runs its
// course and keeps its current value, so it can be read.
#pragma once

#include "motion/effect_runner.h"
#include "platform/engine/object.h"
#include "platform/render/post_process_stack.h"

namespace entourage {

class CMotionBlurEffect : public CEffectBase {
  ENGINE_TYPE(CMotionBlurEffect)
 public:
  bool BlurEnabled = false;
  float BlurAmount = 1;
  float CurrBlur = 0;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void Init() override;
  void Fadein(float percent) override;
  void SteadyStateUpdate(float elp_time_sec) override;
  void Fadeout(float percent) override;
  void End() override;

 private:
  engine::PostProcessStack* Stack();
  engine::Ref<engine::PostProcessStack> PostProcess;
};

class CLensDistortionEffect : public CEffectBase {
  ENGINE_TYPE(CLensDistortionEffect)
 public:
  float EffectAmount = 0.5f;
  float CurrVal = 0;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void Init() override;
  void Fadein(float percent) override;
  void SteadyStateUpdate(float elp_time_sec) override;
  void Fadeout(float percent) override;
  void End() override;

 private:
  engine::PostProcessStack* Stack();
  engine::Ref<engine::PostProcessStack> PostProcess;
};

}  // namespace entourage
