/*
 * Takes a snapshot of the character-creation stage for the bot to plan from. The props are read
 * first, and the rest follows only if at least one of them can be pressed, so a view that is not
 * waiting is empty. The station's contents, the bystanders and the emitter then come from the live
 * game objects. The view holds plain pointers to the recipes and does not own them.
 */
#include "autoplay/creation_view.h"

#include "autoplay/level_view.h"
#include "autoplay/scene_lists.h"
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
  // A prop without renderers has nothing to hide, so it counts as shown.
  if (renderers.empty()) return true;
  for (const engine::Renderer* renderer : renderers)
    if (renderer->IsEnabled()) return true;
  return false;
}

void ReadProps(engine::World& world, SCreationView& view) {
  for (const CCombinableItem* item : SceneComponents<CCombinableItem>(world)) {
    if (!item->IsActiveAndEnabled()) continue;
    const engine::SceneObject& prop = item->GetSceneObject();
    // The press reaches the components of the collider's own object.
    const engine::Collider* collider = prop.GetComponent<engine::Collider>();
    if (!collider || !collider->IsActiveAndEnabled() || !IsShown(prop)) continue;
    // A prop with no reachable point on the screen is left out, since the bot could not tap it.
    const std::optional<glm::vec2> point = FindPressPoint(world, *collider);
    if (!point) continue;
    const engine::SceneObject* group = prop.GetParent();
    // The parent's id marks the group; a prop without a parent forms a group of its own. Both
    // lists grow together, after every check has passed, so the same index means the same prop in
    // each.
    view.Props.push_back({prop.GetId(), group ? group->GetId() : prop.GetId(), item->GetItemId()});
    view.PressPoints.push_back(*point);
  }
}

bool IsWithin(const engine::SceneObject& object, const engine::SceneObject& area) {
  return &object == &area || object.IsDescendantOf(&area);
}

bool InScene(engine::World& world, const engine::SceneObject& object) {
  return IsWithin(object, world.GetSceneRoot()) || IsWithin(object, world.GetPersistentRoot());
}

void ReadEmitter(SCreationView& view) {
  const CPlayerController* shown = CCharacterCreator::PlayerController.Get();
  const auto* emitter =
      shown ? dynamic_cast<const CFeromenSupplier*>(shown->FeromenSupplier.Get()) : nullptr;
  // A missing controller or a supplier of another type leaves the view's default emitter in place.
  if (emitter) view.Emitter = {emitter->IgnoreGender, emitter->GetGender()};
}

}  // namespace

void ReadCreation(engine::World& world, SCreationView& view) {
  view = SCreationView{};
  const CFuser* fuser = CFuser::Instance.Get();
  // Once something is fused the view stays cleared, with Waiting false, even if props are still on
  // the screen.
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
  const std::span<CSolutionAssigner* const> assigners =
      SceneComponents<CSolutionAssigner>(world, true);
  // A play area that hangs under neither the scene root nor the persistent root is searched
  // through its own children, instead of through the scene-wide list. Passing true includes
  // components that are not active yet.
  if (play && !InScene(world, *play)) {
    for (const CFeromenFollower* follower : play->GetComponentsInChildren<CFeromenFollower>(true))
      view.Bystanders.push_back(ViewOfBystander(assigners, *follower));
  } else {
    // The play area's bystanders, in scene order: those of the whole scene below it.
    for (const CFeromenFollower* follower : SceneComponents<CFeromenFollower>(world, true))
      if (!play || IsWithin(follower->GetSceneObject(), *play))
        view.Bystanders.push_back(ViewOfBystander(assigners, *follower));
  }
  ReadEmitter(view);
}

}  // namespace entourage
