/*
 * Turns a release on a prop into an ingredient for the fusing station. Drop either moves the
 * prop's body into the station's slot, hands over the item type and darkens the rest of the group,
 * or goes to Refuse when the station reports itself full. Refuse counts the tap and runs a short
 * shake as a routine, whose handle in Shake tells later taps that one is still running.
 */
#include "gameplay/combinable_item.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "gameplay/fuser.h"
#include "gameplay/gameplay_feedback.h"
#include "gameplay/player_partners.h"
#include "platform/engine/log.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"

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
  if (fuser->IsFull()) {
    Refuse();
    return;
  }
  // Asked for before the item is added below: adding may fuse at once, and a later call would
  // answer for the station's new state.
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
  if (const engine::SceneObject* group = own.GetParent()) {
    for (engine::Renderer* renderer : group->GetComponentsInChildren<engine::Renderer>(true))
      if (&renderer->GetSceneObject() != &own) renderer->SetEnabled(false);
    for (engine::Canvas* sign : group->GetComponentsInChildren<engine::Canvas>(true))
      if (!sign->IsOverlay()) sign->SetEnabled(false);
  }
}

void CCombinableItem::Refuse() {
  ++RefusedCount;
  if (ICreationFeedback* feedback = FindPlayerPartner<ICreationFeedback>(GetWorld()))
    feedback->ItemRefused();
  if (IsShaking()) return;  // one shake at a time: it ends where it began
  Shake = StartRoutine(ShakeRoutine());
}

engine::Routine CCombinableItem::ShakeRoutine() {
  engine::SceneObject* body = ItemBody.Get();
  if (!body) co_return;
  // Position and colour are captured once and written back after the loop. A second shake begun in
  // mid-swing would capture a displaced position and leave the body there.
  const glm::vec3 rest = body->GetLocalPosition();
  engine::Renderer* look = body->GetComponent<engine::Renderer>();
  const glm::vec4 colour = look ? look->GetMainColor() : glm::vec4(1);
  const glm::vec4 flash{1.0f, 0.25f, 0.2f, colour.a};
  for (float t = 0; t < kShakeSec;) {
    // With kShakeSec at 0.3, k is 0.5 at t = 0.15, so the swing reaches at most 0.125 to either
    // side and the colour is halfway to the flash.
    const float k = 1 - t / kShakeSec;  // dies away
    body->SetLocalPosition(rest + glm::vec3(0.25f * k * std::sin(t * 60.0f), 0, 0));
    if (look) look->SetMainColor(glm::mix(colour, flash, k));
    co_await engine::NextFrame();
    t += static_cast<float>(GetWorld().GetTime().GetDeltaTime());
  }
  body->SetLocalPosition(rest);
  if (look) look->SetMainColor(colour);
}

}  // namespace entourage
