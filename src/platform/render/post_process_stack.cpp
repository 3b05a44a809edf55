/*
 * Finds the main camera's effect settings and turns the raw stored amounts into values a pass can
 * use. Clamping happens on reading, so the fields keep whatever was written.
 */
#include "platform/render/post_process_stack.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"

namespace engine {

void PostProcessStack::Describe(Fields& f) {
  f("BlurEnabled", BlurEnabled);
  f("BlurAmount", BlurAmount);
  f("LensDistortionEnabled", LensDistortionEnabled);
  f("LensDistortionAmount", LensDistortionAmount);
}

PostProcessStack* PostProcessStack::OnMainCamera(World& world) {
  Camera* camera = Camera::Main(world);
  return camera ? camera->GetSceneObject().GetComponent<PostProcessStack>() : nullptr;
}

float PostProcessStack::GetEffectiveBlur() const {
  // Tested before the clamp because std::clamp lets NaN through; infinity therefore gives 0, while
  // 1.5 gives 1.
  if (!BlurEnabled || !std::isfinite(BlurAmount)) return 0;
  return std::clamp(BlurAmount, 0.0f, 1.0f);
}

float PostProcessStack::GetEffectiveLensDistortion() const {
  if (!LensDistortionEnabled || !std::isfinite(LensDistortionAmount)) return 0;
  return std::clamp(LensDistortionAmount, -1.0f, 1.0f);
}

}  // namespace engine
