#include "gameplay/combinable_item.h"

#include <glm/vec3.hpp>
#include <string>

#include "gameplay/fuser.h"
#include "platform/engine/log.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"

namespace entourage {

void CCombinableItem::Describe(engine::Fields& f) {
  f("PutEffect", PutEffect);
  f("ItemType", ItemType);
  f("ItemBody", ItemBody);
}

void CCombinableItem::OnCreate() {
  if (!ItemBody) ItemBody = &GetSceneObject();
}

void CCombinableItem::OnPointerUp(const engine::PointerEvent&) { Drop(); }

void CCombinableItem::Drop() {
  CFuser* fuser = CFuser::Instance.Get();
  if (!fuser) {
    engine::Log::Error("CCombinableItem on \"" + GetSceneObject().GetPath() +
                       "\": there is no fusing station to drop the item into");
    return;
  }
  const glm::vec3 slot = fuser->GetPlaceableSlot();
  if (engine::SceneObject* body = ItemBody.Get()) {
    body->SetPosition(slot);
    body->SetLocalScale(glm::vec3(kPlacedScale));
  }
  if (engine::ParticleEffect* effect = PutEffect.Get()) {
    effect->GetSceneObject().SetParent(nullptr, true);  // stays where it is while the prop moves on
    effect->Play();
  }
  fuser->AddToIngredientsList(ItemType);

  // The prop's group: every other renderer under the prop's parent goes dark, the renderers on
  // the prop's own object stay.
  engine::SceneObject& own = GetSceneObject();
  if (const engine::SceneObject* group = own.GetParent())
    for (engine::Renderer* renderer : group->GetComponentsInChildren<engine::Renderer>(true))
      if (&renderer->GetSceneObject() != &own) renderer->SetEnabled(false);
}

}  // namespace entourage
