/*
 * Classifies a key by exact name first, then by the patterns of the composed keys, whose variable
 * part cannot be listed.
 */
#include "app/pref_keys.h"

namespace entourage::pref_keys {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}
bool EndsWith(std::string_view s, std::string_view suffix) {
  // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
  // substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
bool AllDigits(std::string_view s) {
  // Without this the bare prefix, with no index after it, would pass as a key.
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

engine::PrefKind CatalogueKind(std::string_view key) {
  if (key == kAppVersionKey) return engine::PrefKind::Text;
  for (std::string_view k :
       {kIsInit, kTotalCoins, kVibrationOff, kAdsOff, kSoundFx, kLevelFailCount, kAppRatedKey,
        kCurrentSceneInd, kLoopCount, kLastSceneInd, kLastFoundSceneInd, kTotalUniqueLevelPlayed,
        kIsPreviousSceneSpecialScene, kIsPreviousLevelCompleted})
    if (key == k) return engine::PrefKind::Int;
  // "SceneLevelCounts3" leaves "3" and is an Int; "SceneLevelCountsX" leaves "X" and falls through
  // to None.
  if (StartsWith(key, kSceneLevelCountsPrefix) &&
      AllDigits(key.substr(kSceneLevelCountsPrefix.size())))
    return engine::PrefKind::Int;
  if (StartsWith(key, "scene_name_") &&
      (EndsWith(key, "_CurrentShowupCount") || EndsWith(key, "_AttemptCount")))
    return engine::PrefKind::Int;
  if (StartsWith(key, "pub:") && EndsWith(key, ":currlevel")) return engine::PrefKind::Int;
  return engine::PrefKind::None;
}

}  // namespace entourage::pref_keys
