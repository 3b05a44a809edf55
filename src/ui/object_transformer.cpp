#include "ui/object_transformer.h"

#include <algorithm>

#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace entourage {

void CObjectTransformer::Describe(engine::Fields& f) {
  f("DestroyObjectWhenFinished", DestroyObjectWhenFinished);
  f("StartPoint", StartPoint);
  f("EndPoint", EndPoint);
  f("TravelTimeSec", TravelTimeSec);
  f("UseObjectPoolingSystem", UseObjectPoolingSystem);
}

// The owner sets the points right after adding the component, so the clock starts here.
void CObjectTransformer::OnFirstFrame() { Timer.Start(GetWorld().GetTime()); }

void CObjectTransformer::OnFrameTick() { FlightStep(); }

void CObjectTransformer::FlightStep() {
  if (Finished) return;
  const float t = Timer.Tock();
  if (t >= TravelTimeSec) {
    Finish();
    return;
  }
  SetLayerPosition(GetSceneObject(), StartPoint + (EndPoint - StartPoint) *
                                                      std::clamp(t / TravelTimeSec, 0.0f, 1.0f));
}

void CObjectTransformer::Finish() {
  Finished = true;
  engine::SceneObject& self = GetSceneObject();
  // The last step fell short of the end by up to a frame; an object that stays must not.
  SetLayerPosition(self, EndPoint);
  if (LifeTimeNotifier) LifeTimeNotifier(self);
  if (!DestroyObjectWhenFinished) {
    GetWorld().Destroy(this);
  } else if (UseObjectPoolingSystem) {
    // Deactivated and queued in the pool's discard list; destroyed outright without a pool.
    CCloneHelpers::Destroy(&self, CObjectPoolingSystem::Instance.Get());
  } else {
    GetWorld().Destroy(&self);
  }
}

glm::vec3 CObjectTransformer::GetLayerPosition(const engine::SceneObject& object) {
  if (const engine::RectTransform* rect = engine::RectTransform::Of(object)) {
    const glm::vec2 p = rect->GetScreenPosition();
    return {p.x, p.y, 0};
  }
  return object.GetPosition();
}

void CObjectTransformer::SetLayerPosition(engine::SceneObject& object, glm::vec3 position) {
  if (engine::RectTransform* rect = engine::RectTransform::Of(object)) {
    rect->SetScreenPosition({position.x, position.y});
    return;
  }
  object.SetPosition(position);
}

}  // namespace entourage
