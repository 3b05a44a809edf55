/*
 * Animate records the element's full size and starts GrowIn, which sets the size to zero, waits,
 * widens the element frame by frame and finally writes the recorded size back.
 */
#include "gameplay/ui_animated_fade_in.h"

#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "ui/easing.h"

namespace entourage {

void CUIAnimatedFadeIn::Animate(float delay) {
  engine::RectTransform* rect = engine::RectTransform::Of(GetSceneObject());
  if (!rect) {
    engine::Log::Error("CUIAnimatedFadeIn on \"" + GetSceneObject().GetPath() +
                       "\": the object has no RectTransform; nothing grows in");
    return;
  }
  if (IsAnimating()) {
    StopRoutine(Running);
    // The full size must be back before it is read below, or RestSize would take the zero or
    // half-grown size and the new run would end there.
    rect->SetSize(RestSize);
  }
  if (!std::isfinite(delay) || delay < 0) delay = 0;
  RestSize = rect->GetSize();
  Running = StartRoutine(GrowIn(rect, RestSize, delay));
}

engine::Routine CUIAnimatedFadeIn::GrowIn(engine::Ref<engine::RectTransform> rect, glm::vec2 size,
                                          float delay) {
  co_await engine::NextFrame();
  if (!rect) co_return;
  rect->SetSize({0, 0});
  co_await engine::Wait(delay);
  float t = 0;
  while (t < 1) {
    // At 60 frames a second t gains 3 / 60 = 0.05 a frame, so growing takes about 20 frames.
    t += kGrowRate * static_cast<float>(GetWorld().GetTime().GetDeltaTime());
    if (!rect) co_return;
    rect->SetSize({size.x * Easing::ElasticOutBig(t), size.y});
    co_await engine::NextFrame();
  }
  if (rect) rect->SetSize(size);
}

}  // namespace entourage
