#include "gameplay/pickable_coin.h"

#include <glm/vec3.hpp>

#include "app/game_manager_base.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"

namespace entourage {

void CPickableCoin::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& coin = GetSceneObject();
  // A player carrying two volumes may touch the coin twice in one physics step.
  if (!coin.IsActiveSelf() || !other.GetSceneObject().CompareTag("Player")) return;
  if (CGameManagerBase* manager = CGameManagerBase::Instance.Get())
    manager->CollectReward(coin.GetPosition(), kPoints, glm::vec3(0, 0, 0), true);
  coin.SetActive(false);
}

}  // namespace entourage
