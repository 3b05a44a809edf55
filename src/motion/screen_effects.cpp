/*
 * Each effect turns the percentages its caller passes in into a strength on the post-processing
 * stack. Init switches the pass on, the fade and hold methods write the current amount, and End
 * writes zero before switching the pass off. These calls fetch the stack through Stack(), which
 * keeps what it finds, so a missing stack skips the write but not the calculation.
 */
#include "motion/screen_effects.h"

#include "platform/engine/world.h"

namespace entourage {

void CMotionBlurEffect::Describe(engine::Fields& f) {
  CEffectBase::Describe(f);
  f("BlurAmount", BlurAmount);
}

// Looks the stack up again whenever the reference is empty, so the result can still be null and
// callers test it.
engine::PostProcessStack* CMotionBlurEffect::Stack() {
  if (!PostProcess) PostProcess = engine::PostProcessStack::OnMainCamera(GetWorld());
  return PostProcess.Get();
}

void CMotionBlurEffect::OnFirstFrame() { Stack(); }

void CMotionBlurEffect::OnDestroy() {
  // Uses the kept reference rather than Stack(), so destruction starts no new lookup. A pass whose
  // amount is not zero stays on.
  if (PostProcess && PostProcess->GetBlurAmount() == 0) PostProcess->SetBlurEnabled(false);
}

void CMotionBlurEffect::Init() {
  if (auto* stack = Stack()) stack->SetBlurEnabled(true);
  BlurEnabled = true;
}

void CMotionBlurEffect::Fadein(float percent) {
  CurrBlur = BlurAmount * percent / 100;
  if (auto* stack = Stack()) stack->SetBlurAmount(CurrBlur);
}

void CMotionBlurEffect::SteadyStateUpdate(float) {
  if (auto* stack = Stack()) stack->SetBlurAmount(CurrBlur);
}

void CMotionBlurEffect::Fadeout(float percent) {
  // Counts down from the full BlurAmount, not from CurrBlur: with BlurAmount 1, percent 25 gives
  // 0.75 and percent 100 gives 0.
  CurrBlur = (1 - percent / 100) * BlurAmount;
  if (auto* stack = Stack()) stack->SetBlurAmount(CurrBlur);
}

void CMotionBlurEffect::End() {
  if (auto* stack = Stack()) {
    stack->SetBlurAmount(0);
    stack->SetBlurEnabled(false);
  }
  BlurEnabled = false;
}

void CLensDistortionEffect::Describe(engine::Fields& f) {
  CEffectBase::Describe(f);
  f("EffectAmount", EffectAmount);
}

engine::PostProcessStack* CLensDistortionEffect::Stack() {
  if (!PostProcess) PostProcess = engine::PostProcessStack::OnMainCamera(GetWorld());
  return PostProcess.Get();
}

void CLensDistortionEffect::OnFirstFrame() { Stack(); }

void CLensDistortionEffect::OnDestroy() {
  if (PostProcess && PostProcess->GetLensDistortionAmount() == 0)
    PostProcess->SetLensDistortionEnabled(false);
}

void CLensDistortionEffect::Init() {
  if (auto* stack = Stack()) stack->SetLensDistortionEnabled(true);
}

void CLensDistortionEffect::Fadein(float percent) {
  // With EffectAmount 0.5, percent 40 gives 0.2.
  CurrVal = EffectAmount * percent / 100;
  if (auto* stack = Stack()) stack->SetLensDistortionAmount(CurrVal);
}

void CLensDistortionEffect::SteadyStateUpdate(float) {
  if (auto* stack = Stack()) stack->SetLensDistortionAmount(CurrVal);
}

void CLensDistortionEffect::Fadeout(float percent) {
  CurrVal = (1 - percent / 100) * EffectAmount;
  if (auto* stack = Stack()) stack->SetLensDistortionAmount(CurrVal);
}

void CLensDistortionEffect::End() {
  if (auto* stack = Stack()) {
    stack->SetLensDistortionAmount(0);
    stack->SetLensDistortionEnabled(false);
  }
}

}  // namespace entourage
