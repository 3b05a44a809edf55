/*
 * Lists a scene entry's fields for serialization, moves its two counters to and from preferences
 * keyed by the scene name, and merges an entry read from a file.
 */
#include "app/scene_config_entry.h"

#include "app/pref_key_manager.h"
#include "app/pref_keys.h"

namespace entourage {

void CSceneConfigEntry::Describe(engine::Fields& f) {
  f("SceneName", SceneName);
  f("SceneType", SceneType);
  f("MaxShowupCount", MaxShowupCount);
  f("CurrentShowupCount", CurrentShowupCount);
  f("HumanReadableName", HumanReadableName);
  f("AttemptCount", AttemptCount);
}

// SceneName must be set first, since both keys are built from it. A missing key overwrites the
// count in memory with 0.
void CSceneConfigEntry::Load() {
  CurrentShowupCount = CPrefKeyManager::GetIntOr(pref_keys::SceneShowupCount(SceneName), 0);
  AttemptCount = CPrefKeyManager::GetIntOr(pref_keys::SceneAttemptCount(SceneName), 0);
}

void CSceneConfigEntry::Save() const {
  CPrefKeyManager::SetKeyVal(pref_keys::SceneShowupCount(SceneName), CurrentShowupCount);
  CPrefKeyManager::SetKeyVal(pref_keys::SceneAttemptCount(SceneName), AttemptCount);
}

void CSceneConfigEntry::CopyFrom(const CSceneConfigEntry& loaded_entry) {
  SceneName = loaded_entry.SceneName;
  MaxShowupCount = loaded_entry.MaxShowupCount;
  CurrentShowupCount = loaded_entry.CurrentShowupCount;
  SceneType = loaded_entry.SceneType;
}

}  // namespace entourage
