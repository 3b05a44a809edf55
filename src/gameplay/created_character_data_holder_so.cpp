/*
 * Keeps the list of created characters behind range checks. Reading and replacing by index test
 * the bounds first and log a bad index under the asset's label, while removal looks for an equal
 * entry instead of an index.
 */
#include "gameplay/created_character_data_holder_so.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace entourage {

void CCreatedCharacterDataHolderSO::Describe(engine::Fields& f) {
  f("PlayerCharacters", PlayerCharacters);
}

std::string CCreatedCharacterDataHolderSO::Label() const {
  return GetAssetName().empty() ? std::string("CCreatedCharacterDataHolderSO")
                                : "assets/" + GetAssetName() + ".json";
}

SCharacterData CCreatedCharacterDataHolderSO::GetCharacterAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= PlayerCharacters.size()) {
    engine::Log::Error(Label() + ": field \"PlayerCharacters\": no created character at index " +
                       std::to_string(index) + " (the list holds " +
                       std::to_string(PlayerCharacters.size()) + ")");
    return {};
  }
  // Returned by value: changing the result does not change the list.
  return PlayerCharacters[static_cast<size_t>(index)];
}

void CCreatedCharacterDataHolderSO::AddToCharactersListAt(SCharacterData data, int index) {
  const size_t count = PlayerCharacters.size();
  // With two entries, index 0 or 1 replaces, 2 appends, and 3 or -1 is logged, so the list gets no
  // gaps.
  if (index >= 0 && static_cast<size_t>(index) < count) {
    PlayerCharacters[static_cast<size_t>(index)] = std::move(data);
  } else if (index >= 0 && static_cast<size_t>(index) == count) {
    PlayerCharacters.push_back(std::move(data));
  } else {
    engine::Log::Error(Label() + ": field \"PlayerCharacters\": cannot put a character at index " +
                       std::to_string(index) + " of a list of " + std::to_string(count) +
                       "; list unchanged");
  }
}

void CCreatedCharacterDataHolderSO::RemoveFromCharacterList(const SCharacterData& data) {
  // Equality needs both references to match, so an entry with the same template but another recipe
  // stays.
  auto it = std::find(PlayerCharacters.begin(), PlayerCharacters.end(), data);
  if (it != PlayerCharacters.end()) PlayerCharacters.erase(it);
}

}  // namespace entourage
