#include "gameplay/slippery_floor.h"

#include <string>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CSlipperyFloor::Trigger() {
  StartIt = true;
  t = static_cast<float>(GetWorld().GetTime().GetTime());
  // Dry at once, not from this floor's next tick, so the emitter's next check already misses it.
  GetSceneObject().SetTag(std::string(kDryTag));
}

void CSlipperyFloor::OnFrameTick() {
  if (!StartIt) return;
  engine::SceneObject& floor = GetSceneObject();
  if (!floor.CompareTag(kDryTag)) floor.SetTag(std::string(kDryTag));
  if (GetWorld().GetTime().GetTime() - static_cast<double>(t) >= kDrySeconds) {
    t = 0;
    StartIt = false;
    floor.SetTag(std::string(kWetTag));
  }
}

}  // namespace entourage
