// One character look: the clothing it wears, its dominant trait (which variant of the
// animations it plays) and the pheromone strength it emits. A data asset
// (content/assets/<name>.json, "type": "CCharacterSO"), loaded once per run and shared by
// every recipe and scene that names it: a change made at run time lasts for the run and is
// never saved.
#pragma once

#include <vector>

#include "gameplay/character_vocabulary.h"
#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/fields.h"

namespace entourage {

class CCharacterSO : public engine::DataAsset {
  ENGINE_TYPE(CCharacterSO)
 public:
  std::vector<EClothingPieces> EquipedItems;
  EItemType DominantTrait = EItemType::Money;
  float FeromenStrength = 0.6f;

  void Describe(engine::Fields& f) override;

  EItemType GetDominantType() const { return DominantTrait; }
  float GetFeromenStrength() const { return FeromenStrength; }
  void SetFeromenStrength(float strength) { FeromenStrength = strength; }
  const std::vector<EClothingPieces>& GetEquippedItems() const { return EquipedItems; }
  void SetEquippedItems(std::vector<EClothingPieces> items) { EquipedItems = std::move(items); }
  void AddToEquippedItemsList(EClothingPieces piece) { EquipedItems.push_back(piece); }
  // Removes the first occurrence, if any.
  void RemoveFromEquippedItemList(EClothingPieces piece);
};

}  // namespace entourage
