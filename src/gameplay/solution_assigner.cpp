/*
 * Runs once, at the first frame: it takes the recipe from the default entry of the character data,
 * shows the desk whose index equals the recipe's first ingredient, and hands that same recipe to
 * the followers. Without a usable recipe the setup ends there; without a matching desk it logs the
 * gap and still serves the followers.
 */
#include "gameplay/solution_assigner.h"

#include <string>

#include "gameplay/ai_controller.h"
#include "gameplay/character_data.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/log.h"

namespace entourage {

void CSolutionAssigner::Describe(engine::Fields& f) {
  f("Desks", Desks);
  f("Followers", Followers);
  f("CharacterData", CharacterData);
}

void CSolutionAssigner::ReportField(std::string_view field, std::string_view message) const {
  engine::Log::Error("CSolutionAssigner on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(message));
}

void CSolutionAssigner::OnFirstFrame() {
  const CCreatedCharacterDataHolderSO* characters = CharacterData.Get();
  if (!characters) {
    ReportField("CharacterData", "not set; no bystander gets the player's recipe");
    return;
  }
  CRecipeSO* recipe = characters->GetDefaultCharacterData().Recipe.Get();
  if (!recipe || recipe->Ingredients.empty()) {
    ReportField("CharacterData",
                "entry 0 has no recipe with ingredients; no bystander gets the player's recipe");
    return;
  }
  // The ingredient's value is the index into Desks. A negative value would become a huge size_t,
  // so the single bound check below turns it away too.
  const size_t desk = static_cast<size_t>(recipe->Ingredients[0]);
  if (engine::SceneObject* shown = desk < Desks.size() ? Desks[desk].Get() : nullptr) {
    shown->SetActive(true);
  } else {
    ReportField("Desks", "no desk at index " + std::to_string(desk) + "; none is shown");
  }
  for (const engine::Ref<CAIController>& follower : Followers) {
    CAIController* character = follower.Get();
    // An empty slot is skipped without a log.
    if (!character) continue;
    character->SetRecipe(recipe);
    character->ChangeAtSpawn();
  }
}

}  // namespace entourage
