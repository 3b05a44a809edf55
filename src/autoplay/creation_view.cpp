#include "autoplay/creation_view.h"

#include "autoplay/level_view.h"
#include "autoplay/screen_probe.h"
#include "gameplay/character_creator.h"
#include "gameplay/combinable_item.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/fuser.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/solution_assigner.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace entourage {

namespace {

// A prop is seen while a renderer of its own shows; tapping another prop of the group turns
// them off.
bool IsShown(const engine::SceneObject& prop) {
  const std::vector<engine::Renderer*> renderers = prop.GetComponentsInChildren<engine::Renderer>();
  if (renderers.empty()) return true;
  for (const engine::Renderer* renderer : renderers)
    if (renderer->IsEnabled()) return true;
  return false;
}

void ReadProps(engine::World& world, SCreationView& view) {
  for (const CCombinableItem* item : world.FindObjectsOfType<CCombinableItem>()) {
    if (!item->IsActiveAndEnabled()) continue;
    const engine::SceneObject& prop = item->GetSceneObject();
    // The press reaches the components of the collider's own object.
    const engine::Collider* collider = prop.GetComponent<engine::Collider>();
    if (!collider || !collider->IsActiveAndEnabled() || !IsShown(prop)) continue;
    const std::optional<glm::vec2> point = FindPressPoint(world, *collider);
    if (!point) continue;
    const engine::SceneObject* group = prop.GetParent();
    view.Props.push_back({prop.GetId(), group ? group->GetId() : prop.GetId(), item->GetItemId()});
    view.PressPoints.push_back(*point);
  }
}

void ReadEmitter(SCreationView& view) {
  const CPlayerController* shown = CCharacterCreator::PlayerController.Get();
  const auto* emitter =
      shown ? dynamic_cast<const CFeromenSupplier*>(shown->FeromenSupplier.Get()) : nullptr;
  if (emitter) view.Emitter = {emitter->IgnoreGender, emitter->GetGender()};
}

}  // namespace

void ReadCreation(engine::World& world, SCreationView& view) {
  view = SCreationView{};
  const CFuser* fuser = CFuser::Instance.Get();
  if (!fuser || !fuser->IsActiveAndEnabled() || fuser->GetFuseItem()) return;
  ReadProps(world, view);
  view.Waiting = !view.Props.empty();
  if (!view.Waiting) return;
  view.Placed = fuser->GetIngredients();
  view.SlotCount = static_cast<int>(fuser->Slots.size());
  for (const engine::Ref<CRecipeSO>& recipe : fuser->Recipes) view.Recipes.push_back(recipe.Get());
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  const engine::SceneObject* play = level ? level->PlayLevel.Get() : nullptr;
  const std::vector<CFeromenFollower*> bystanders =
      play ? play->GetComponentsInChildren<CFeromenFollower>(true)
           : world.FindObjectsOfType<CFeromenFollower>(true);
  const std::vector<CSolutionAssigner*> assigners =
      world.FindObjectsOfType<CSolutionAssigner>(true);
  for (const CFeromenFollower* follower : bystanders)
    view.Bystanders.push_back(ViewOfBystander(assigners, *follower));
  ReadEmitter(view);
}

}  // namespace entourage
