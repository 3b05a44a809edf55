/*
 * Binds a character look's data fields to their names and takes one clothing piece out of its
 * list, leaving further duplicates in place.
 */
#include "gameplay/character_so.h"

#include <algorithm>

namespace entourage {

void CCharacterSO::Describe(engine::Fields& f) {
  f("EquipedItems", EquipedItems);
  f("DominantTrait", DominantTrait);
  f("FeromenStrength", FeromenStrength);
}

void CCharacterSO::RemoveFromEquippedItemList(EClothingPieces piece) {
  auto it = std::find(EquipedItems.begin(), EquipedItems.end(), piece);
  if (it != EquipedItems.end()) EquipedItems.erase(it);
}

}  // namespace entourage
