/*
 * Gathers the tagged level roots into two parallel lists, LevelObjects and Levels, both indexed by
 * LevelInScene. OnCreate fills them through InitLevels and reports the count to the scene manager.
 * NextLevel cleans up and hides the current level and moves the index on, but shows nothing;
 * LoadLevel then activates the level at the index. An index past the end makes either of them
 * request the next scene.
 */
#include "app/level_manager_base.h"

#include <algorithm>
#include <string>

#include "app/app_flow_partners.h"
#include "app/game_manager_base.h"
#include "app/level_object.h"
#include "app/scene_manager_base.h"
#include "app/user_persistent_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace entourage {

void CLevelManagerBase::Describe(engine::Fields& f) { f("LevelTag", LevelTag); }

void CLevelManagerBase::OnCreate() {
  Instance = this;
  GameManager = GetComponent<CGameManagerBase>();
  LevelObjects.clear();
  InitLevels();
}

void CLevelManagerBase::OnDestroy() {
  // Clears the shared reference only if it still points here, so a manager created later keeps its
  // registration.
  if (Instance == this) Instance = nullptr;
}

void CLevelManagerBase::InitLevels() {
  LoadAllLevels();
  if (CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get())
    scenes->SetCurrentSceneLevelCount(static_cast<int>(LevelObjects.size()));
}

bool CLevelManagerBase::SortByName(const engine::SceneObject* a, const engine::SceneObject* b) {
  return a->GetName() < b->GetName();
}

void CLevelManagerBase::LoadAllLevels() {
  std::vector<engine::SceneObject*> roots = GetWorld().FindObjectsWithTag(LevelTag);
  // Roots with equal names keep the order in which the tag search returned them.
  std::stable_sort(roots.begin(), roots.end(), SortByName);
  LevelObjects.clear();
  Levels.clear();
  for (engine::SceneObject* root : roots) {
    if (CLevelObject* level = root->GetComponent<CLevelObject>()) {
      level->LoadLevelObjects();
      LevelObjects.emplace_back(level);
      Levels.emplace_back(root);
    } else {
      // Left out of the order, so level numbers and roots stay paired.
      engine::Log::Error("CLevelManagerBase on \"" + GetSceneObject().GetPath() +
                         "\": LevelObjects: \"" + root->GetPath() + "\" is tagged \"" + LevelTag +
                         "\" but has no CLevelObject");
    }
    // Hides skipped roots too; as they are in neither list, LoadLevel will not show them.
    root->SetActive(false);
  }
  MaxLevelCount = static_cast<int>(LevelObjects.size());
}

CLevelObject* CLevelManagerBase::GetActiveLevelObject() const {
  // With three levels, indexes 0 to 2 pass and 3 gives null, which LoadLevel takes as the end of
  // the scene's levels.
  if (LevelInScene < 0 || LevelInScene >= static_cast<int>(LevelObjects.size())) return nullptr;
  return LevelObjects[static_cast<size_t>(LevelInScene)].Get();
}

void CLevelManagerBase::LoadLevel() {
  CLevelObject* level = GetActiveLevelObject();
  if (!level) {
    RequestNextScene();
    return;
  }
  level->DisposeAllLevelSpecificGarbage();
  // The level is made active with the game manager before its root is switched on.
  level->MakeActive(GameManager.Get());
  if (engine::SceneObject* root = Levels[static_cast<size_t>(LevelInScene)].Get())
    root->SetActive(true);
}

bool CLevelManagerBase::NextLevel() {
  if (auto* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld())) {
    // The user data on this object comes first, then the shared instance; with neither, 0 coins
    // are logged.
    const CUserPersistentData* user = GetComponent<CUserPersistentData>();
    if (!user) user = CUserPersistentData::Instance.Get();
    analytics->LogIngameCurrency(user ? user->GetTotalCoins() : 0);
  }
  if (CLevelObject* level = GetActiveLevelObject()) {
    level->DisposeAllLevelSpecificGarbage();
    if (engine::SceneObject* root = Levels[static_cast<size_t>(LevelInScene)].Get())
      root->SetActive(false);
  }
  // With three levels, leaving index 2 gives 3, which reaches MaxLevelCount and requests the next
  // scene; leaving index 1 gives 2 and returns false.
  ++LevelInScene;
  if (LevelInScene >= MaxLevelCount) {
    RequestNextScene();
    return true;
  }
  return false;
}

// Moves the index only: the level now showing is not hidden, and the chosen one appears at the
// next LoadLevel. An index out of range leaves everything unchanged.
void CLevelManagerBase::ChangeLevelInScene(int level) {
  if (level < 0 || level >= static_cast<int>(Levels.size())) {
    engine::Log::Error("CLevelManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": ChangeLevelInScene: level " + std::to_string(level) +
                       " is outside 0.." + std::to_string(MaxLevelCount - 1) + "; ignored");
    return;
  }
  LevelInScene = level;
  const engine::SceneObject* root = Levels[static_cast<size_t>(level)].Get();
  engine::Log::Debug("Next Level: " + (root ? root->GetName() : std::string()) +
                     " and Level Number: " + std::to_string(level));
}

bool CLevelManagerBase::ShouldReleadSceneAtRestart() const {
  const CLevelObject* level = GetActiveLevelObject();
  return level && level->GetRequireSceneReloadAtRestart();
}

void CLevelManagerBase::RequestNextScene() {
  CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  if (!scenes) {
    engine::Log::Error("CLevelManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": no scene manager to load the next scene");
    return;
  }
  scenes->LoadNextScene();
}

}  // namespace entourage
