// The characters created in this run, oldest first; entry 0 is the default character, the
// one a level spawns and whose recipe its bystanders receive. Character creation writes it,
// level spawning reads it. A data asset (content/assets/<name>.json,
// "type": "CCreatedCharacterDataHolderSO") with one identity for the run: every scene that
// names it shares the same list, which lives in memory and is never saved.
#pragma once

#include <vector>

#include "gameplay/character_data.h"
#include "platform/engine/component.h"
#include "platform/engine/content.h"
#include "platform/engine/fields.h"

namespace entourage {

class CCreatedCharacterDataHolderSO : public engine::DataAsset {
  ENGINE_TYPE(CCreatedCharacterDataHolderSO)
 public:
  std::vector<SCharacterData> PlayerCharacters;

  void Describe(engine::Fields& f) override;

  // Entry 0. An index outside the list is the caller's data error: it is logged and an empty
  // record (both references none) comes back; the list is not changed.
  SCharacterData GetDefaultCharacterData() const { return GetCharacterAt(0); }
  SCharacterData GetCharacterAt(int index) const;
  const std::vector<SCharacterData>& GetCharacters() const { return PlayerCharacters; }

  void AddToCharactersList(SCharacterData data) { PlayerCharacters.push_back(std::move(data)); }
  // Replaces the entry at `index` when there is one, appends when `index` is the count (so
  // an empty list gets its first entry at 0); any other index is logged and changes nothing.
  void AddToCharactersListAt(SCharacterData data, int index);
  // Removes the first equal entry, if any.
  void RemoveFromCharacterList(const SCharacterData& data);
  void ResetCharacterList() { PlayerCharacters.clear(); }

 private:
  std::string Label() const;
};

}  // namespace entourage
