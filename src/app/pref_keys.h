// Every preference-store key the game uses. The strings are an external interface: stored
// data of earlier versions is read back under exactly these names.
#pragma once

#include <string>
#include <string_view>

#include "platform/storage/prefs.h"

namespace entourage::pref_keys {

// Persistent user data.
inline constexpr std::string_view kIsInit =
    "IsInit";  // 1 once the first launch initialised the store
inline constexpr std::string_view kTotalCoins = "TotalCoins";      // coin balance
inline constexpr std::string_view kVibrationOff = "VibrationOff";  // 1 = vibration off
inline constexpr std::string_view kAdsOff = "AdsOff";    // 1 = ads switched off by the user
inline constexpr std::string_view kSoundFx = "SoundFx";  // 1 = sound on
inline constexpr std::string_view kLevelFailCount = "LevelFailCount";  // successive failed levels
inline constexpr std::string_view kAppRatedKey = "AppRatedKey";        // app-review state

// Level sequence position and counters.
inline constexpr std::string_view kCurrentSceneInd = "CurrentSceneInd";
inline constexpr std::string_view kLoopCount = "LoopCount";
inline constexpr std::string_view kLastSceneInd = "LastSceneInd";
inline constexpr std::string_view kLastFoundSceneInd = "LastFoundSceneInd";
inline constexpr std::string_view kTotalUniqueLevelPlayed = "TotalUniqueLevelPlayed";
inline constexpr std::string_view kIsPreviousSceneSpecialScene = "IsPreviousSceneSpecialScene";
inline constexpr std::string_view kIsPreviousLevelCompleted = "IsPreviousLevelCompleted";
inline constexpr std::string_view kSceneLevelCountsPrefix = "SceneLevelCounts";
inline constexpr std::string_view kAppVersionKey =
    "AppVersionKey";  // text: the app version last seen

// "SceneLevelCounts3": the levels inside the scene at working-list position 3.
inline std::string SceneLevelCounts(int index) {
  return std::string(kSceneLevelCountsPrefix) + std::to_string(index);
}
// "scene_name_Level1_CurrentShowupCount": how often that scene has been loaded.
inline std::string SceneShowupCount(std::string_view scene_name) {
  return "scene_name_" + std::string(scene_name) + "_CurrentShowupCount";
}
// "scene_name_Level1_AttemptCount": restarts of that scene since it was last left.
inline std::string SceneAttemptCount(std::string_view scene_name) {
  return "scene_name_" + std::string(scene_name) + "_AttemptCount";
}
// "pub:Speed:priv2:currlevel": the current upgrade level of an upgradable object.
inline std::string UpgradeLevel(std::string_view public_key, int private_index) {
  return "pub:" + std::string(public_key) + ":priv" + std::to_string(private_index) + ":currlevel";
}

// The kind the catalogue gives `key`, or PrefKind::None for a key it does not know.
engine::PrefKind CatalogueKind(std::string_view key);

}  // namespace entourage::pref_keys
