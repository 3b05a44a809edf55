/*
 * Decides which scene runs next and keeps that decision across app restarts. OnCreate builds the
 * working list and reads the preferences, OnFirstFrame loads the start-up choice, and the move
 * methods take over from there. Two positions run side by side: CurrentSceneInd counts through the
 * sequence, while LastSceneInd names the scene actually loaded. They part when the search skips a
 * used-up scene, a random pick is made or a special scene cuts in. The working list has to exist
 * before stored positions are read, because they are checked against it. Frame ticks serve the
 * scene-info file switches and the reset shortcut.
 */
#include "app/scene_manager_base.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

#include "app/nonvolatile_accessor.h"
#include "app/pref_key_manager.h"
#include "app/pref_keys.h"
#include "app/saturating_int.h"
#include "app/scene_flow_partners.h"
#include "app/screen_resolution.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_observer_args.h"
#include "foundation/c_soa.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/folders.h"

namespace entourage {
namespace {

constexpr std::string_view kCorruptedPosition = "Current Scene Ind maybe corrupted";

// A partner service of the live world, if one is there (see scene_flow_partners.h).
template <class I>
I* FindPartner(engine::World& world) {
  return world.FindObjectOfType<I>();
}

// Maps any value into 0 .. divisor - 1. C++ gives the remainder the sign of the dividend, so -1 %
// 4 is -1 and becomes 3 here. The divisor must be positive.
int PositiveMod(std::int64_t value, int divisor) {
  const std::int64_t r = value % divisor;
  return static_cast<int>(r < 0 ? r + divisor : r);
}

// percent / 100 x pixels, truncated; false when the result is not a usable size.
bool ScaledPixels(float percent, int pixels, int& out) {
  // For example, 33 percent of 1080 is 356.4 and yields 356. The range check has to come before
  // the cast, since converting NaN or an out-of-range double to int is undefined behaviour.
  const double scaled = static_cast<double>(percent) / 100.0 * pixels;
  if (!std::isfinite(scaled) || scaled < 0 || scaled > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(scaled);
  return true;
}

}  // namespace

// Configuration fields are described here. The sequence positions and counters are absent because
// they are persisted through the preferences in SaveSceneLevelInfo.
void CSceneManagerBase::Describe(engine::Fields& f) {
  f("AppVersion", AppVersion);
  f("DataFolderNameInAssets", DataFolderNameInAssets);
  f("IsRandomSceneLoadAfterLevelLoop", IsRandomSceneLoadAfterLevelLoop);
  f("EnableSaveSceneInfoToFile", EnableSaveSceneInfoToFile);
  f("DefaultSceneInfoSaveFileName", DefaultSceneInfoSaveFileName);
  f("EnableLoadSceneInfoFromFile", EnableLoadSceneInfoFromFile);
  f("DefaultSceneInfoLoadFileName", DefaultSceneInfoLoadFileName);
  f("SceneConfigEntries", SceneConfigEntries);
  f("ResolutionScaleIsActive", ResolutionScaleIsActive);
  f("ResolutionScale", ResolutionScale);
  f("AppVersionKey", AppVersionKey);
  f("SaveLoadFolderPath", SaveLoadFolderPath);
}

// ---- creation and start-up ---------------------------------------------------------------

void CSceneManagerBase::OnCreate() {
  // These sizes are the fixed base for every later percentage. Scaling from them, not from the
  // current resolution, keeps repeated calls from compounding: 50 percent set twice is still half
  // the initial size.
  if (const IScreenResolution* screen = GetWorld().GetService<IScreenResolution>()) {
    ScreenInitialWidth = screen->GetWidth();
    ScreenInitialHeight = screen->GetHeight();
  }
  if (Instance && Instance.Get() != this) {
    // The start-up scene was loaded again: the registered manager keeps the sequence, and
    // this copy must not run the start-up or the shortcuts a second time.
    engine::Log::Warning("CSceneManagerBase on \"" + GetSceneObject().GetPath() +
                         "\": a scene manager is already running; this one removes itself");
    GetWorld().Destroy(&GetSceneObject());
    return;
  }
  Instance = this;
  Registered = true;

  // Slots are counted by build-list scenes but indexed by working-list position, so readers and
  // writers check the range before they use one.
  SceneLevelCounts.assign(static_cast<size_t>(std::max(0, GetWorld().GetSceneCount())), 0);
  SortedSceneConfigEntries.clear();
  RegularSceneCount = 0;
  std::vector<CSceneConfigEntry*> specials;
  // Configured entries start, A, S (special), B become start, A, B, S with RegularSceneCount 3, so
  // the sequence runs over positions 1 and 2. An entry that is neither loadable nor special is
  // left out altogether. The pointers stay valid as long as SceneConfigEntries is not resized.
  for (size_t i = 0; i < SceneConfigEntries.size(); ++i) {
    CSceneConfigEntry& entry = SceneConfigEntries[i];
    entry.SetSceneInd(static_cast<int>(i));
    // This test sees the configured show-up counts, because the stored ones are loaded further
    // down. A scene used up in an earlier session therefore keeps its position, and the search
    // skips it later.
    if (entry.GetIsLoadable()) {
      SortedSceneConfigEntries.push_back(&entry);
      ++RegularSceneCount;
    } else if (entry.GetIsSpecialScene()) {
      specials.push_back(&entry);
    }
  }
  SortedSceneConfigEntries.insert(SortedSceneConfigEntries.end(), specials.begin(), specials.end());
  // Must follow the building of the list: it checks the stored positions against RegularSceneCount
  // and the list size, and loads the counters of each listed entry.
  LoadSceneLevelInfo();
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

void CSceneManagerBase::OnFirstFrame() {
  if (!Registered) return;
  WithdrawRemoteConfigPublishing();
  LoadStartupScene();
  // Applies the configured scale after the start-up scene has been requested. With the scale
  // inactive, this leaves the screen's resolution alone.
  SetScreenResolutionScale(ResolutionScaleIsActive, ResolutionScale);
  if (ISceneAnalytics* analytics = FindPartner<ISceneAnalytics>(GetWorld()))
    analytics->LogAppLaunched();
  InitSaveLoadFolderPath();
  LoadAppVersion(0);
}

void CSceneManagerBase::LoadStartupScene() {
  // A special scene left during play comes back, as a regular one does; once finished, the
  // regular scene it interrupted comes next (step 2 below, which does not advance after one).
  const CSceneConfigEntry* left = GetSortedEntry(LastSceneInd);
  // All three conditions are needed. The flag and the stored position are separate preferences, so
  // the entry itself is asked too whether it is special.
  if (IsPreviousSceneSpecialScene && !IsPreviousLevelCompleted && left &&
      left->GetIsSpecialScene()) {
    LoadSceneAt(LastSceneInd);
    SaveSceneLevelInfo();
    return;
  }
  const CSceneConfigEntry* current = GetSortedEntry(CurrentSceneInd);
  if (!current || !current->GetIsLoadable()) {
    // The stored position can be unusable because its scene has reached MaxShowupCount. Both
    // positions are then set to the replacement, so the counter and the loaded scene agree again.
    bool is_found = false;
    int position = FindNextScene(CurrentSceneInd, is_found);
    // With nothing loadable left the app must not sit on the start-up scene for ever: load
    // what a move would, the position asked about, or the first of the sequence.
    if (!is_found) position = GetSortedEntry(CurrentSceneInd) ? CurrentSceneInd : 1;
    CurrentSceneInd = position;
    LastSceneInd = position;
    LoadSceneAt(position);
    SaveSceneLevelInfo();
    return;
  }
  if (IsPreviousLevelCompleted) {
    // The app was left on a result screen: that level counts as done.
    LoadNextScene();
  } else {
    LastSceneInd = CurrentSceneInd;
    LoadSceneAt(LastSceneInd);
  }
  SetIsPreviousLevelCompleted(false);
}

// ---- the frame ---------------------------------------------------------------------------

void CSceneManagerBase::OnFrameTick() {
  if (!Registered) return;
  HandleSaveSceneInfoToFile();
  HandleLoadSceneInfoFromFile();
  const engine::Input& input = GetWorld().GetInput();
  if (input.IsHeld(engine::Key::LeftShift) && input.WasPressed(engine::Key::Backspace))
    ResetProgress();
}

// Returns the positions and counters to their first-run values and saves them before telling the
// subscribers. Attempt counts, level counts and the running scene are not touched by this method.
void CSceneManagerBase::ResetProgress() {
  TotalUniqueLevelPlayed = 0;
  LastSceneInd = 1;
  CurrentSceneInd = 1;
  LoopCount = 0;
  LastFoundSceneInd = 1;
  for (CSceneConfigEntry* entry : SortedSceneConfigEntries) entry->CurrentShowupCount = 0;
  SaveSceneLevelInfo();
  // An exception from publishing is logged and stops here, so it cannot escape into the frame
  // tick. The sequence state has already been saved by then.
  try {
    CSOA::Publish(CGameSubjects::ResetAllNonvolatileData, std::make_shared<CObserverArgs>());
  } catch (const std::exception& e) {
    engine::Log::Error(
        std::string("CSceneManagerBase: publishing ResetAllNonvolatileData failed: ") + e.what());
  }
}

// ---- persisted state ---------------------------------------------------------------------

void CSceneManagerBase::LoadSceneLevelInfo() {
  IsPreviousLevelCompleted = CPrefKeyManager::GetKeyBool(pref_keys::kIsPreviousLevelCompleted);
  LoopCount = CPrefKeyManager::GetIntOr(pref_keys::kLoopCount, 0);
  LastSceneInd = CPrefKeyManager::GetIntOr(pref_keys::kLastSceneInd, 1);
  LastFoundSceneInd = CPrefKeyManager::GetIntOr(pref_keys::kLastFoundSceneInd, 1);
  TotalUniqueLevelPlayed = CPrefKeyManager::GetIntOr(pref_keys::kTotalUniqueLevelPlayed, 0);
  IsPreviousSceneSpecialScene =
      CPrefKeyManager::GetKeyBool(pref_keys::kIsPreviousSceneSpecialScene);
  for (size_t i = 0; i < SceneLevelCounts.size(); ++i)
    SceneLevelCounts[i] =
        CPrefKeyManager::GetIntOr(pref_keys::SceneLevelCounts(static_cast<int>(i)), 0);
  // The presence of this key tells a first run from a later one. Without it, the state is written
  // out once the positions have been checked.
  const bool has_position =
      CPrefKeyManager::GetKeyVal(pref_keys::kCurrentSceneInd, CurrentSceneInd);
  if (!has_position) CurrentSceneInd = 1;
  CheckStoredPositions();
  if (!has_position) SaveSceneLevelInfo();
  // On a first run the save above has already written the configured counters, so this reads those
  // back instead of replacing them with 0.
  for (CSceneConfigEntry* entry : SortedSceneConfigEntries) entry->Load();
}

void CSceneManagerBase::CheckStoredPositions() {
  // The store is outside input: every position indexes the working list, so each must lie
  // in its range. Position 1 is always accepted, even by a sequence with no levels.
  auto check = [](int& position, bool valid) {
    if (valid || position == 1) return;
    engine::Log::Error(std::string(kCorruptedPosition));
    position = 1;
  };
  check(CurrentSceneInd, IsInSequence(CurrentSceneInd));
  check(LastFoundSceneInd, IsInSequence(LastFoundSceneInd));
  // LastSceneInd may lie beyond the sequence, because a special scene sits behind it in the list.
  // With RegularSceneCount 3 and four entries, 3 is valid here but would be reset to 1 for the
  // other two positions.
  check(LastSceneInd,
        LastSceneInd >= 0 && LastSceneInd < static_cast<int>(SortedSceneConfigEntries.size()));
}

// Writes everything LoadSceneLevelInfo reads except IsPreviousLevelCompleted, which its own setter
// stores at each change. A new persisted field has to be added to both methods.
void CSceneManagerBase::SaveSceneLevelInfo() {
  CPrefKeyManager::SetKeyVal(pref_keys::kCurrentSceneInd, CurrentSceneInd);
  CPrefKeyManager::SetKeyVal(pref_keys::kLoopCount, LoopCount);
  CPrefKeyManager::SetKeyVal(pref_keys::kLastSceneInd, LastSceneInd);
  CPrefKeyManager::SetKeyVal(pref_keys::kLastFoundSceneInd, LastFoundSceneInd);
  CPrefKeyManager::SetKeyVal(pref_keys::kTotalUniqueLevelPlayed, TotalUniqueLevelPlayed);
  CPrefKeyManager::SetKeyBool(pref_keys::kIsPreviousSceneSpecialScene, IsPreviousSceneSpecialScene);
  for (size_t i = 0; i < SceneLevelCounts.size(); ++i)
    CPrefKeyManager::SetKeyVal(pref_keys::SceneLevelCounts(static_cast<int>(i)),
                               SceneLevelCounts[i]);
  for (const CSceneConfigEntry* entry : SortedSceneConfigEntries) entry->Save();
}

void CSceneManagerBase::SetIsPreviousLevelCompleted(bool val) {
  IsPreviousLevelCompleted = val;
  CPrefKeyManager::SetKeyBool(pref_keys::kIsPreviousLevelCompleted, val);
}

void CSceneManagerBase::SetCurrentSceneLevelCount(int level) {
  if (CurrentSceneInd < 0 || CurrentSceneInd >= static_cast<int>(SceneLevelCounts.size())) {
    engine::Log::Error("CSceneManagerBase: SetCurrentSceneLevelCount: position " +
                       std::to_string(CurrentSceneInd) + " has no level-count slot (" +
                       std::to_string(SceneLevelCounts.size()) + " slots)");
    return;
  }
  // Changes memory only; the count reaches the preferences with the next SaveSceneLevelInfo.
  SceneLevelCounts[static_cast<size_t>(CurrentSceneInd)] = level;
}

// ---- the search and the moves ------------------------------------------------------------

CSceneConfigEntry* CSceneManagerBase::GetSortedEntry(int position) const {
  if (position < 0 || position >= static_cast<int>(SortedSceneConfigEntries.size())) return nullptr;
  return SortedSceneConfigEntries[static_cast<size_t>(position)];
}

// Requests name a scene by its place in the configured array, while the list has the special
// entries moved to the end. The -1 for an unknown index can be passed on to GetSortedEntry, which
// answers null.
int CSceneManagerBase::ToSortedIndex(int index) const {
  for (size_t i = 0; i < SortedSceneConfigEntries.size(); ++i)
    if (SortedSceneConfigEntries[i]->GetSceneInd() == index) return static_cast<int>(i);
  return -1;
}

// Finds the first loadable scene, starting just after the one found last, and remembers it in
// LastFoundSceneInd. `scene_ind` is the starting point in random mode only; otherwise it is merely
// the answer when nothing is found.
int CSceneManagerBase::FindNextScene(int scene_ind, bool& is_found) {
  is_found = true;
  if (SortedSceneConfigEntries.empty()) return scene_ind;
  // After a special scene the search starts at the last found position itself, so the interrupted
  // scene is considered again before the one behind it.
  int start = IsPreviousSceneSpecialScene ? LastFoundSceneInd : SaturatingAdd(LastFoundSceneInd, 1);
  if (start >= RegularSceneCount) start = 1;
  if (IsRandomSceneLoadAfterLevelLoop) start = scene_ind;
  // The walk wraps over the sequence positions only, never through the special entries
  // that follow them in the working list.
  const int span = RegularSceneCount - 1;
  // With RegularSceneCount 5, span is 4 and a start of 3 visits 3, 4, 1, 2: each position once.
  // With a span of 0 or less the loop does not run, so PositiveMod never divides by zero.
  for (int i = 0; i < span; ++i) {
    const int position = 1 + PositiveMod(static_cast<std::int64_t>(start) - 1 + i, span);
    if (GetSortedEntry(position)->GetIsLoadable()) {
      LastFoundSceneInd = position;
      return position;
    }
  }
  engine::Log::Error("No more level to to load, just picked next one");
  is_found = false;
  return scene_ind;
}

bool CSceneManagerBase::LoadSceneAt(int position) {
  const CSceneConfigEntry* entry = GetSortedEntry(position);
  if (!entry) {
    engine::Log::Error(
        "CSceneManagerBase: no scene at sequence position " + std::to_string(position) + " (" +
        std::to_string(SortedSceneConfigEntries.size()) + " entries); nothing is loaded");
    return false;
  }
  // The flags are stored before the load is requested, so a quit during the new level already
  // finds them describing that level.
  EnterLevel(*entry);
  GetWorld().LoadScene(entry->SceneName);
  return true;
}

void CSceneManagerBase::EnterLevel(const CSceneConfigEntry& entry) {
  // However a level is entered (a move, a restart, the start-up), it is not finished yet, and
  // it is special only if its entry is: a quit during it must bring the same level back.
  SetIsPreviousLevelCompleted(false);
  IsPreviousSceneSpecialScene = entry.GetIsSpecialScene();
  CPrefKeyManager::SetKeyBool(pref_keys::kIsPreviousSceneSpecialScene, IsPreviousSceneSpecialScene);
}

void CSceneManagerBase::WithdrawRemoteConfigPublishing() {
  if (auto* remote = FindPartner<IRemoteConfigPublishing>(GetWorld()))
    remote->SetCanPublishRemoteConfigData(false);
}

void CSceneManagerBase::LoadNextScene() {
  SetIsPreviousLevelCompleted(false);
  // The attempts belong to the scene being left, so they are cleared while LastSceneInd still
  // points to it.
  if (CSceneConfigEntry* left = GetSortedEntry(LastSceneInd)) left->AttemptCount = 0;
  if (auto* performance = FindPartner<IPerformanceMeasuring>(GetWorld()))
    performance->SetStartPerformanceMeasure(false);
  WithdrawRemoteConfigPublishing();

  // A pending special request takes the place of the normal move. Returning here leaves
  // CurrentSceneInd, LoopCount and both played-level totals as they were.
  if (LoadSpecialLevel()) return;

  ShouldStartGamePlayImmediate = false;
  TotalUniqueLevelPlayed = SaturatingAdd(TotalUniqueLevelPlayed, 1);
  // After a special scene the counter stays, so the regular scene it interrupted comes again.
  if (!IsPreviousSceneSpecialScene) CurrentSceneInd = SaturatingAdd(CurrentSceneInd, 1);
  // With RegularSceneCount 5 the last position is 4; moving on from it gives 5, which wraps to 1
  // and counts one more loop. Position 0, the start-up scene, is not part of the wrap.
  if (CurrentSceneInd >= RegularSceneCount) {
    CurrentSceneInd = 1;
    LoopCount = SaturatingAdd(LoopCount, 1);
  }
  bool is_found = false;
  int position = FindNextScene(CurrentSceneInd, is_found);
  // Random order begins after the first full pass. The search has still run before it, and its
  // result stands when no candidate can be drawn.
  if (is_found && LoopCount > 0 && IsRandomSceneLoadAfterLevelLoop) {
    RandomCandidates.clear();
    for (int j = 1; j < RegularSceneCount; ++j)
      if (GetSortedEntry(j)->GetIsLoadable()) RandomCandidates.push_back(j);
    // The scene just played is taken out only while another candidate remains. With a single
    // loadable scene left, it is simply repeated.
    if (RandomCandidates.size() > 1) {
      auto just_played = std::find(RandomCandidates.begin(), RandomCandidates.end(), LastSceneInd);
      if (just_played != RandomCandidates.end()) RandomCandidates.erase(just_played);
    }
    if (!RandomCandidates.empty()) {
      // The pick is used directly as an index, so the upper bound passed here has to be exclusive.
      const int pick =
          GetWorld().GetRandom().RangeInt(0, static_cast<int>(RandomCandidates.size()));
      position = RandomCandidates[static_cast<size_t>(pick)];
      LastFoundSceneInd = position;
    }
  }
  // LastSceneInd takes the scene really chosen while CurrentSceneInd keeps its count. If the
  // counter says 2 but scene 2 is used up, the search may give 3, and the two differ from here on.
  LastSceneInd = position;
  if (CSceneConfigEntry* next = GetSortedEntry(position))
    next->CurrentShowupCount = SaturatingAdd(next->CurrentShowupCount, 1);
  // Cleared only now, because both the counter step and FindNextScene above still needed to know
  // whether a special scene was left.
  IsPreviousSceneSpecialScene = false;
  LoadSceneAt(position);
  SaveSceneLevelInfo();
  TotalLevelPlayedInSession = SaturatingAdd(TotalLevelPlayedInSession, 1);
}

// Serves a pending request and returns whether it loaded a scene. False lets LoadNextScene carry
// on with the sequence.
bool CSceneManagerBase::LoadSpecialLevel() {
  if (!LoadSpecialScene) return false;
  // The request is copied and cleared before it is examined, so a bad index is reported once and
  // does not block later moves.
  const int requested = SpecialSceneIndex;
  const int position = ToSortedIndex(requested);
  LoadSpecialScene = false;
  SpecialSceneIndex = -1;
  CSceneConfigEntry* entry = GetSortedEntry(position);
  if (!entry) {
    engine::Log::Error("CSceneManagerBase: special scene request for configured entry " +
                       std::to_string(requested) +
                       ", which is not in the working list; the sequence goes on");
    return false;
  }
  LoadSceneAt(position);
  entry->CurrentShowupCount = SaturatingAdd(entry->CurrentShowupCount, 1);
  // Set whatever the entry's type is, after EnterLevel has derived the flag from the entry.
  // CurrentSceneInd is left alone, so the next normal move returns to the interrupted position.
  IsPreviousSceneSpecialScene = true;
  LastSceneInd = position;
  SaveSceneLevelInfo();
  if (ISceneAnalytics* analytics = FindPartner<ISceneAnalytics>(GetWorld()))
    analytics->LogSpecialLevelStart(entry->SceneName);
  return true;
}

// Restarts the scene being played and counts the attempt, which stays until LoadNextScene leaves
// the scene. `restart_imm` tells the reloaded scene whether to skip the menu.
void CSceneManagerBase::ReloadCurrentScene(bool restart_imm) {
  WithdrawRemoteConfigPublishing();
  ShouldStartGamePlayImmediate = restart_imm;
  LoadSceneAt(LastSceneInd);
  if (CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd))
    entry->AttemptCount = SaturatingAdd(entry->AttemptCount, 1);
  SaveSceneLevelInfo();
  TotalLevelPlayedInSession = SaturatingAdd(TotalLevelPlayedInSession, 1);
}

// Loads the same scene as ReloadCurrentScene, but counts no attempt and keeps
// ShouldStartGamePlayImmediate as it is. The argument is ignored.
void CSceneManagerBase::ReloadScene(int /*level_index*/) {
  WithdrawRemoteConfigPublishing();
  LoadSceneAt(LastSceneInd);
  SaveSceneLevelInfo();
  TotalLevelPlayedInSession = SaturatingAdd(TotalLevelPlayedInSession, 1);
}

void CSceneManagerBase::LoadPreviousScene() {
  WithdrawRemoteConfigPublishing();
  // Steps back from the sequence counter, not from the scene being played: a counter of 3 gives
  // position 2. Both positions are then set to the result.
  const int position = CurrentSceneInd >= 2 ? CurrentSceneInd - 1
                                            : static_cast<int>(SortedSceneConfigEntries.size()) - 1;
  LastSceneInd = position;
  CurrentSceneInd = position;
  LoadSceneAt(position);
}

void CSceneManagerBase::LoadSpecificScene(int scene_ind) {
  // The argument is a build number; the sequence positions follow the entry of that scene.
  const std::vector<std::string>& build = GetWorld().GetContent().GetBuildList();
  int position = -1;
  if (scene_ind >= 0 && scene_ind < static_cast<int>(build.size())) {
    // Build numbers and working-list positions are different numberings, so the scene name links
    // them. If a name is listed twice, the first position wins.
    for (size_t i = 0; i < SortedSceneConfigEntries.size(); ++i)
      if (SortedSceneConfigEntries[i]->SceneName == build[static_cast<size_t>(scene_ind)]) {
        position = static_cast<int>(i);
        break;
      }
  }
  if (position < 0) {
    engine::Log::Error("CSceneManagerBase: LoadSpecificScene: build number " +
                       std::to_string(scene_ind) +
                       " is no scene of the sequence; the sequence position stays");
  } else {
    LastSceneInd = position;
    CurrentSceneInd = position;
    // The load below goes by build number and bypasses LoadSceneAt, so the level flags have to be
    // set here.
    EnterLevel(*SortedSceneConfigEntries[static_cast<size_t>(position)]);
  }
  GetWorld().LoadScene(scene_ind);
}

void CSceneManagerBase::SetSpecialSceneLoadRequestParams(bool enable_special_level_load,
                                                         int special_level_ind) {
  LoadSpecialScene = enable_special_level_load;
  SpecialSceneIndex = special_level_ind;
}

void CSceneManagerBase::GetSpecialLevelLoadRequestParams(bool& enable_special_level_load,
                                                         int& special_level_ind) const {
  enable_special_level_load = LoadSpecialScene;
  special_level_ind = SpecialSceneIndex;
}

// ---- queries -----------------------------------------------------------------------------

bool CSceneManagerBase::GetIsLevelFailableOrWinable() const {
  // The queries here all go by LastSceneInd, the scene really loaded. A position without an entry
  // gives false, an empty string or 0 instead of a null access.
  const CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd);
  return entry && entry->GetIsRegularScene();
}

bool CSceneManagerBase::GetIsCurrentSceneSpecialLevel() const {
  const CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd);
  return entry && entry->GetIsSpecialScene();
}

bool CSceneManagerBase::GetIsCurrentSceneBonusLevel() const {
  const CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd);
  return entry && entry->GetIsBonusScene();
}

std::string CSceneManagerBase::GetCurrentLevelName() const {
  const CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd);
  return entry ? entry->SceneName : std::string();
}

std::string CSceneManagerBase::GetCurrentSceneHumanReadableName() const {
  const CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd);
  return entry ? entry->HumanReadableName : std::string();
}

int CSceneManagerBase::GetLevelAttemptCount() const {
  const CSceneConfigEntry* entry = GetSortedEntry(LastSceneInd);
  return entry ? entry->AttemptCount : 0;
}

int CSceneManagerBase::LevelCountOrOne(int position) const {
  const int count = position >= 0 && position < static_cast<int>(SceneLevelCounts.size())
                        ? SceneLevelCounts[static_cast<size_t>(position)]
                        : 0;
  // A scene whose level count has not been reported yet counts as one level, so it still moves the
  // level number forward.
  return count == 0 ? 1 : count;
}

// Adds the levels of finished loops, those before the current position, and the place inside the
// scene. Say positions 1 to 3 have counts 2, 0 and 3, LoopCount is 1, CurrentSceneInd is 2 and the
// scene is at its first level: a loop is 2 + 1 + 3 = 6, before is 2, in_scene is 1, and the result
// is 9.
int CSceneManagerBase::GetLevelIndex() const {
  std::int64_t per_loop = 0;
  if (LoopCount > 0)
    for (int j = 1; j < RegularSceneCount; ++j)
      if (GetSortedEntry(j)->GetIsLoadable()) per_loop += LevelCountOrOne(j);
  std::int64_t before = 0;
  for (int j = 1; j < CurrentSceneInd; ++j)
    if (const CSceneConfigEntry* entry = GetSortedEntry(j); entry && entry->GetIsLoadable())
      before += LevelCountOrOne(j);
  const auto* level_manager = GetWorld().FindObjectOfType<ILevelInSceneProvider>();
  // GetLevelInScene starts at 0, hence the + 1. It is widened before the addition so that the
  // largest int does not overflow.
  const std::int64_t in_scene =
      level_manager ? static_cast<std::int64_t>(level_manager->GetLevelInScene()) + 1 : 1;
  return SaturateToInt(before + in_scene + per_loop * LoopCount);
}

// ---- resolution --------------------------------------------------------------------------

void CSceneManagerBase::SetScreenResolutionScale(bool en, float percent) {
  ResolutionScaleIsActive = en;
  ResolutionScale = percent;
  if (en) SetScreenResolutionPercent(percent);
}

void CSceneManagerBase::SetScreenResolutionPercent(float val_percent) {
  ResolutionScale = val_percent;
  IScreenResolution* screen = GetWorld().GetService<IScreenResolution>();
  if (!screen) return;
  int width = 0, height = 0;
  // Both sides must scale to a usable size before anything is set, so the screen never gets a new
  // width with an old height.
  if (!ScaledPixels(val_percent, ScreenInitialWidth, width) ||
      !ScaledPixels(val_percent, ScreenInitialHeight, height)) {
    engine::Log::Error("CSceneManagerBase: ResolutionScale " + std::to_string(val_percent) +
                       " gives no usable resolution; the resolution stays");
    return;
  }
  screen->SetResolution(width, height, true);
}

// ---- version and the scene-info file -------------------------------------------------------

void CSceneManagerBase::LoadAppVersion(int /*level*/) {
  std::string stored;
  const bool has_version = CPrefKeyManager::GetKeyVal(AppVersionKey, stored);
  if (has_version && stored == AppVersion) return;
  // The hook runs for a stored version that differs, not on a first run. It is called before the
  // new version is written, so the preference still holds the previous one during the call.
  if (has_version) HandleDifferentAppVersion(AppVersion, stored);
  CPrefKeyManager::SetKeyVal(AppVersionKey, std::string_view(AppVersion));
}

void CSceneManagerBase::InitSaveLoadFolderPath() {
  // The scene-info file lives in the persistent data folder.
  if (SaveLoadFolderPath.empty()) SaveLoadFolderPath = engine::Folders::Global().GetDataFolder();
}

std::string CSceneManagerBase::GetSceneInfoSavePath() const {
  // With the default names this gives "<base>/AppData/sceneinfo.xml". The base must have been set
  // by InitSaveLoadFolderPath.
  return SaveLoadFolderPath + "/" + DataFolderNameInAssets + "/" + DefaultSceneInfoSaveFileName;
}

std::string CSceneManagerBase::GetSceneInfoLoadPath() const {
  return SaveLoadFolderPath + "/" + DataFolderNameInAssets + "/" + DefaultSceneInfoLoadFileName;
}

void CSceneManagerBase::HandleSaveSceneInfoToFile() {
  if (!EnableSaveSceneInfoToFile) return;
  // The switch is turned off before the write, so one request makes one attempt, even if that
  // attempt fails.
  EnableSaveSceneInfoToFile = false;
  InitSaveLoadFolderPath();
  const std::string path = GetSceneInfoSavePath();
  CSceneInfoData data;
  data.SceneConfigEntries = SceneConfigEntries;  // the configured array, not the working list
  CNonvolatileAccessor<CSceneInfoData>().WriteAbsolute(data, path);
  engine::Log::Debug("SaveSceneInfoToFile Write Attempt: " + path);
}

void CSceneManagerBase::HandleLoadSceneInfoFromFile() {
  if (!EnableLoadSceneInfoFromFile) return;
  // Cleared first: a file that cannot be read is reported once, not every frame.
  EnableLoadSceneInfoFromFile = false;
  InitSaveLoadFolderPath();
  const std::string path = GetSceneInfoLoadPath();
  bool is_loaded = false;
  std::optional<CSceneInfoData> data =
      CNonvolatileAccessor<CSceneInfoData>().ReadAbsoulte(path, is_loaded);
  if (!is_loaded || !data) return;
  for (const CSceneConfigEntry& loaded : data->SceneConfigEntries) {
    // Entries are matched by name, so their order in the file does not matter. Unknown names are
    // logged and skipped, never added: growing the vector could invalidate the pointers in the
    // working list.
    auto match =
        std::find_if(SceneConfigEntries.begin(), SceneConfigEntries.end(),
                     [&](const CSceneConfigEntry& e) { return e.SceneName == loaded.SceneName; });
    if (match == SceneConfigEntries.end()) {
      engine::Log::Error("Scene  Loaded from file not found on CurrentList " + loaded.SceneName);
      continue;
    }
    // Updated in place, so the working list sees the new limits and counts at once. Its order and
    // RegularSceneCount stay as OnCreate built them. The loaded show-up counts reach the
    // preferences with the next SaveSceneLevelInfo.
    match->CopyFrom(loaded);
  }
  engine::Log::Debug("LoadSceneInfoFromFile Success: " + path);
}

}  // namespace entourage
