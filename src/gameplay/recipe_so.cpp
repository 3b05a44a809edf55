/*
 * Compares a list of items with a recipe and hands the recipe's look to a character.
 * EvaluateRecipe turns both lists into bit masks through ItemSet, so order and repeats drop out
 * and only the lengths and the kinds of item count.
 */
#include "gameplay/recipe_so.h"

#include <cstdint>

#include "gameplay/base_character_controller.h"
#include "platform/engine/log.h"

namespace entourage {

namespace {
// The item types of `items` as bits; false when one is not an item type at all.
bool ItemSet(std::span<const EItemType> items, std::uint32_t& set) {
  // Bits are added to what the caller already has in `set`; a repeated item changes nothing. On
  // false the mask may be partly filled and must not be used.
  for (EItemType item : items) {
    const int value = static_cast<int>(item);
    if (!IsItemType(value)) return false;
    set |= 1u << value;
  }
  return true;
}
}  // namespace

void CRecipeSO::Describe(engine::Fields& f) {
  f("CharacterInfo", CharacterInfo);
  f("Ingredients", Ingredients);
}

bool CRecipeSO::EvaluateRecipe(std::span<const EItemType> ingredients) const {
  if (ingredients.size() != Ingredients.size()) return false;
  std::uint32_t recipe = 0;
  if (!ItemSet(Ingredients, recipe)) return false;
  // Starting from the recipe's own bits makes the test one of membership: a given item from
  // outside the recipe adds a bit and breaks the equality, while a recipe item that was not given
  // goes unnoticed. Two empty lists match.
  std::uint32_t grown = recipe;
  if (!ItemSet(ingredients, grown)) return false;
  return grown == recipe;
}

std::optional<EItemType> CRecipeSO::GetBodyType() const {
  if (Ingredients.empty() || !IsItemType(static_cast<int>(Ingredients[0]))) return std::nullopt;
  return Ingredients[0];
}

void CRecipeSO::SetClothes(CBaseCharacterController& player) const {
  if (!CharacterInfo) {
    engine::Log::Error("assets/" + GetAssetName() +
                       ".json: CRecipeSO: field \"CharacterInfo\" is not set; "
                       "no clothes to give");
    return;
  }
  player.SetEquippedItems(CharacterInfo->GetEquippedItems());
}

}  // namespace entourage
