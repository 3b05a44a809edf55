// A recipe: the list of items a character is fused from and the look it produces. The first
// item picks the character's body; the whole list is what the attraction rule compares
// between the player and a bystander. A data asset (content/assets/<name>.json,
// "type": "CRecipeSO"), loaded once per run and shared by every scene that names it.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "gameplay/character_so.h"
#include "gameplay/character_vocabulary.h"
#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

class CBaseCharacterController;

class CRecipeSO : public engine::DataAsset {
  ENGINE_TYPE(CRecipeSO)
 public:
  engine::Ref<CCharacterSO> CharacterInfo;
  std::vector<EItemType> Ingredients;  // [0] selects the body

  void Describe(engine::Fields& f) override;

  // Whether the given items satisfy the recipe: as many items as the recipe has, and every
  // given item type occurs somewhere in the recipe. Membership, not count, and order never
  // matters: Money, Money, Book accepts Book, Money, Book.
  bool EvaluateRecipe(std::span<const EItemType> ingredients) const;

  const std::vector<EItemType>& GetIngredients() const { return Ingredients; }
  CCharacterSO* GetCharacterData() const { return CharacterInfo.Get(); }
  // The body a character of this recipe wears: the first ingredient, when there is one and
  // it names an item.
  std::optional<EItemType> GetBodyType() const;
  // Dresses `player` in the look's clothing list.
  void SetClothes(CBaseCharacterController& player) const;
};

}  // namespace entourage
