// The level sequence: which scene is loaded next, where the player is in the sequence
// across app restarts, loops through it, level numbers for display and analytics, special
// scenes on request, restarts per scene, and a few development operations.
//
// It lives on an object of the start-up scene that survives every scene load; everyone
// else reaches it through Instance. At creation it builds the working list
// (SortedSceneConfigEntries) from the configured sequence: the loadable entries in
// configured order, then the special ones. Position 0 is the start-up scene; the sequence
// proper runs over positions 1 .. RegularSceneCount - 1. Every persisted position is a
// working-list position, and every move saves the state before the new scene starts.
//
// Development shortcuts (every frame tick): Left Shift + Backspace resets the progress.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/scene_config_entry.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CSceneManagerBase : public engine::Component {
  ENGINE_TYPE(CSceneManagerBase)
 public:
  static inline engine::Ref<CSceneManagerBase> Instance;

  // Design-time fields, in order.
  std::string AppVersion = "1.0.0";
  std::string DataFolderNameInAssets = "AppData";
  bool IsRandomSceneLoadAfterLevelLoop = false;
  bool EnableSaveSceneInfoToFile = false;  // one-shot switch for the scene-info write
  std::string DefaultSceneInfoSaveFileName = "sceneinfo.xml";
  bool EnableLoadSceneInfoFromFile = false;  // one-shot switch for the scene-info read
  std::string DefaultSceneInfoLoadFileName = "sceneinfo.xml";
  std::vector<CSceneConfigEntry> SceneConfigEntries;  // must not be resized after creation
  // The working list: points into SceneConfigEntries.
  std::vector<CSceneConfigEntry*> SortedSceneConfigEntries;
  bool ResolutionScaleIsActive = false;
  float ResolutionScale = 100;  // percent of the initial resolution

  // Sequence state (persisted unless noted).
  int LastSceneInd = 1;     // working-list position of the scene being played
  int CurrentSceneInd = 1;  // sequential counter: the position the sequence has reached
  int LoopCount = 0;        // completed passes through the sequence
  std::vector<int>
      SceneLevelCounts;  // levels in the scene at each position; one slot per build-list scene
  int TotalUniqueLevelPlayed = 0;             // levels moved on from, over the app's life
  bool ShouldStartGamePlayImmediate = false;  // the next scene starts its level without the menu
  bool IsRestart = false;                     // the next level start is a restart
  int LastFoundSceneInd = 1;                  // position of the last scene the search found
  std::string AppVersionKey = "AppVersionKey";
  bool IsPreviousSceneSpecialScene = false;
  bool LoadSpecialScene = false;   // a special scene is requested for the next move
  int SpecialSceneIndex = 1;       // configured-array position of the requested special scene
  std::string SaveLoadFolderPath;  // base folder of the scene-info file
  int ScreenInitialWidth = 0;
  int ScreenInitialHeight = 0;
  int RegularSceneCount = 0;          // leading working-list entries that form the sequence
  int TotalLevelPlayedInSession = 0;  // scene moves since the app started; not persisted
  bool IsPreviousLevelCompleted = false;

  void Describe(engine::Fields& f) override;

  // Overridable steps, in slot order.
  void OnCreate() override;
  virtual void LoadStartupScene();
  void OnFrameTick() override;

  void OnFirstFrame() override;

  // Queries about the scene being played (position LastSceneInd).
  bool GetIsLevelFailableOrWinable() const;
  bool GetIsCurrentSceneSpecialLevel() const;
  bool GetIsCurrentSceneBonusLevel() const;
  std::string GetCurrentLevelName() const;
  std::string GetCurrentSceneHumanReadableName() const;
  int GetLevelAttemptCount() const;
  int GetLastSceneInd() const { return LastSceneInd; }

  bool GetIsSessionStart() const { return TotalLevelPlayedInSession == 0; }
  int GetTotalLevelPlayedInSession() const { return TotalLevelPlayedInSession; }
  int GetTotalUniqueLevelPlayed() const { return TotalUniqueLevelPlayed; }
  // The level number shown to the player and sent with analytics and ads.
  int GetLevelIndex() const;
  bool GetIsRestart() const { return IsRestart; }
  void SetIsRestart(bool val) { IsRestart = val; }
  bool GetShouldStartGamePlayImmediate() const { return ShouldStartGamePlayImmediate; }
  void SetShouldStartGamePlayImmediate(bool val) { ShouldStartGamePlayImmediate = val; }
  void GetSpecialLevelLoadRequestParams(bool& enable_special_level_load,
                                        int& special_level_ind) const;

  // Moves: each loads a scene (at the end of the frame), replacing the current level scene.
  void LoadNextScene();
  void ReloadCurrentScene(bool restart_imm);
  void ReloadScene(int level_index);
  void LoadPreviousScene();
  // `scene_ind` is a build number.
  void LoadSpecificScene(int scene_ind);

  void SetIsPreviousLevelCompleted(bool val);
  void ResetIsPreviousLevelCompleted() { SetIsPreviousLevelCompleted(false); }
  // From the level manager: SceneLevelCounts[CurrentSceneInd] = level.
  void SetCurrentSceneLevelCount(int level);
  void SetSpecialSceneLoadRequestParams(bool enable_special_level_load, int special_level_ind);
  void SetScreenResolutionScale(bool en, float percent);
  void SetScreenResolutionPercent(float val_percent);
  void SaveSceneLevelInfo();
  void LoadSceneLevelInfo();
  // The working-list position of the entry configured at `index`, or -1.
  int ToSortedIndex(int index) const;
  int FindNextScene(int scene_ind, bool& is_found);
  void HandleSaveSceneInfoToFile();
  void HandleLoadSceneInfoFromFile();
  void InitSaveLoadFolderPath();
  void LoadAppVersion(int level);
  virtual void HandleDifferentAppVersion(std::string_view /*curr*/, std::string_view /*prev*/) {}
  virtual void OnSceneComplete() {}
  virtual void ComputeLevelCount() {}

  // The working-list entry at `position`, or null outside the list.
  CSceneConfigEntry* GetSortedEntry(int position) const;
  std::string GetSceneInfoSavePath() const;
  std::string GetSceneInfoLoadPath() const;
  // Whether this manager is the registered one; a duplicate does nothing and removes itself.
  bool IsRegistered() const { return Registered; }

 protected:
  // Loads the scene of the working-list entry at `position`; false (logged) when there is none.
  bool LoadSceneAt(int position);

 private:
  bool LoadSpecialLevel();
  void ResetProgress();
  void WithdrawRemoteConfigPublishing();
  void EnterLevel(const CSceneConfigEntry& entry);
  bool IsInSequence(int position) const { return position >= 1 && position < RegularSceneCount; }
  // Replaces a stored position outside its range by 1, with the corruption error.
  void CheckStoredPositions();
  int LevelCountOrOne(int position) const;

  bool Registered = false;
  std::vector<int> RandomCandidates;  // reused by every random pick
};

}  // namespace entourage
