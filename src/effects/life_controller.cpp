#include "effects/life_controller.h"

#include <algorithm>

#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CLifeController::Describe(engine::Fields& f) {
  f("DestroyObjectWhenFinished", DestroyObjectWhenFinished);
  f("LifeTimeSec", LifeTimeSec);
  f("ScaleTimeSec", ScaleTimeSec);
  f("StartScale", StartScale);
  f("EndScale", EndScale);
  f("UseObjectPoolingSystem", UseObjectPoolingSystem);
}

// The owner sets the fields right after adding the component, so the count starts here.
void CLifeController::OnFirstFrame() { Timer.Start(GetWorld().GetTime()); }

void CLifeController::OnFrameTick() {
  const float t = Timer.Tock();
  if (t >= LifeTimeSec) {
    EndLife();
    return;
  }
  if (ScaleTimeSec > 0)
    GetSceneObject().SetLocalScale(StartScale + (EndScale - StartScale) *
                                                    std::clamp(t / ScaleTimeSec, 0.0f, 1.0f));
}

void CLifeController::EndLife() {
  engine::SceneObject& self = GetSceneObject();
  if (LifeTimeNotifier) LifeTimeNotifier(self);
  if (DestroyObjectWhenFinished) {
    if (UseObjectPoolingSystem) {
      // Deactivated and queued in the pool's discard list; destroyed outright without a pool.
      CCloneHelpers::Destroy(&self, CObjectPoolingSystem::Instance.Get());
    } else {
      GetWorld().Destroy(&self);
    }
    return;
  }
  if (ScaleTimeSec > 0) self.SetLocalScale(EndScale);
  GetWorld().Destroy(this);
}

}  // namespace entourage
