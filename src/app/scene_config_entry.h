// One configured scene of the level sequence, and the scene-info file's root record.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"

namespace entourage {

// Regular: an ordinary level that can be won or failed. Special: never part of the
// sequence, loaded only on request. Bonus: in the sequence, cannot be failed, shown by its
// human-readable name.
ENGINE_ENUM(ESceneType, Regular = 0, Special = 1, Bonus = 2)

class CSceneConfigEntry {
 public:
  static constexpr std::string_view kTypeName = "CSceneConfigEntry";

  // Described (and written to the scene-info file) in this order.
  std::string SceneName;  // the scene's name in the build list; also the key of its preferences
  ESceneType SceneType = ESceneType::Regular;
  int MaxShowupCount = INT_MAX;   // how often the scene may be loaded in the sequence
  int CurrentShowupCount = 0;     // how often it has been loaded
  std::string HumanReadableName;  // title shown instead of the level number (special, bonus)
  int AttemptCount = 0;           // restarts since the scene was last left
  // Position in the configured array, set at creation; not part of any file.
  int SceneInd = 0;

  void Describe(engine::Fields& f);

  // The entry's two preference entries: "scene_name_<name>_CurrentShowupCount" and
  // "scene_name_<name>_AttemptCount" (0 when missing).
  void Load();
  void Save() const;

  void SetSceneInd(int ind) { SceneInd = ind; }
  int GetSceneInd() const { return SceneInd; }
  bool GetIsRegularScene() const { return SceneType == ESceneType::Regular; }
  bool GetIsSpecialScene() const { return SceneType == ESceneType::Special; }
  bool GetIsBonusScene() const { return SceneType == ESceneType::Bonus; }
  // Not special, and shown fewer than MaxShowupCount times.
  bool GetIsLoadable() const { return CurrentShowupCount < MaxShowupCount && !GetIsSpecialScene(); }
  // Takes SceneName, MaxShowupCount, CurrentShowupCount and SceneType; the rest stays.
  void CopyFrom(const CSceneConfigEntry& loaded_entry);
};

// The root record of "sceneinfo.xml".
class CSceneInfoData {
 public:
  static constexpr std::string_view kTypeName = "CSceneInfoData";

  std::vector<CSceneConfigEntry> SceneConfigEntries;

  void Describe(engine::Fields& f) { f("SceneConfigEntries", SceneConfigEntries); }
};

}  // namespace entourage
