/*
 * Drives a scene's application flow as a state machine that the frame tick steps through loading,
 * menu, play, end-of-level ad, result, and next level or restart. Elapsed time, button handlers
 * and ad statuses from the observer bus move it, all by writing the shared AppState or flags that
 * the machine reads on its next run. The level, game, UI and user data components come from the
 * same scene object in OnCreate, while services such as ads and analytics are looked up when
 * needed and their step is left out if absent. Two launch modes shape the paths: instant mode
 * loads and starts the level behind the menu and a tap releases it, otherwise the level loads when
 * play starts.
 */
#include "app/app_base.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "app/ads_observer_args.h"
#include "app/app_flow_partners.h"
#include "app/game_manager_base.h"
#include "app/level_manager_base.h"
#include "app/pref_key_manager.h"
#include "app/pref_keys.h"
#include "app/saturating_int.h"
#include "app/scene_flow_partners.h"
#include "app/scene_manager_base.h"
#include "app/user_persistent_data.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/c_time.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/world.h"
#include "ui/gameplay_ui_base.h"
#include "ui/lang_model.h"

namespace entourage {
namespace {

// Restart, ad, analytics and reward waits run on this clock; loading, play time and the heartbeat
// run on RealClock. A reference time must be compared with the clock it was taken from.
float GameClock(const engine::Component& self) { return CTime::GetTime(self.GetWorld().GetTime()); }
float RealClock(const engine::Component& self) {
  return CTime::GetTimeFromStartup(self.GetWorld().GetTime());
}

// The multiplier truncated toward zero; a value no int can hold reads as 0 (no extra coins).
int TruncatedMultiplier(float multiplier) {
  // The range test has to come before the cast, because converting an out-of-range float to int is
  // undefined behaviour. 2147483648.0f is 2^31, one past the largest int, and a float holds it
  // exactly.
  if (!std::isfinite(multiplier) || multiplier >= 2147483648.0f || multiplier <= -2147483649.0f)
    return 0;
  // Drops the fraction, so 2.9 counts as 2 and 0.9 as 0.
  return static_cast<int>(multiplier);
}

}  // namespace

// Hands the engine the settings under text names. Members that are not listed, such as AppState
// and the reference times, are runtime state and stay out.
void CAppBase::Describe(engine::Fields& f) {
  f("StartMode", StartMode);
  f("AppLaunchMode", AppLaunchMode);
  f("SkipButtonDisplayPolicy", SkipButtonDisplayPolicy);
  f("SuccessiveFailCountLimitValueToShowSkipButtonDisplay",
    SuccessiveFailCountLimitValueToShowSkipButtonDisplay);
  f("EnablePerformanceAnalyzier", EnablePerformanceAnalyzier);
  f("EnableAppReview", EnableAppReview);
  f("LogSystemStatusEnabled", LogSystemStatusEnabled);
  f("SystemStatusLogIntervalSec", SystemStatusLogIntervalSec);
  f("InitialSoundFxOnStatus", InitialSoundFxOnStatus);
  f("InitialVibrationOnStatus", InitialVibrationOnStatus);
  // Honoured at a session start; a scene entered later in the session goes straight to Init, as
  // OnCreate decides.
  f("LoadingScreenEnabled", LoadingScreenEnabled);
  f("MaxLoadingDurationSec", MaxLoadingDurationSec);
  f("AutoRestartDelay", AutoRestartDelay);
  f("AdsShowupTimeAfterAdRequest", AdsShowupTimeAfterAdRequest);
  f("LevelFailCountKey", LevelFailCountKey);
  f("MaxLevelEndAdShowupWaitDurationSec", MaxLevelEndAdShowupWaitDurationSec);
  f("RewardedCoinMultiplier", RewardedCoinMultiplier);
}

// Reads the static instance on each call instead of keeping a handle. The result can be null, so
// each caller checks it and has its own fallback.
CSceneManagerBase* CAppBase::SceneManager() { return CSceneManagerBase::Instance.Get(); }

// ---- lifecycle -----------------------------------------------------------------------------

void CAppBase::OnCreate() {
  Instance = this;
  LoadRefTimeSec = RealClock(*this);
  engine::SceneObject& root = GetSceneObject();
  LevelManager = root.GetComponent<CLevelManagerBase>();
  GameManager = root.GetComponent<CGameManagerBase>();
  GameplayUI = root.GetComponent<CGameplayUIBase>();
  UserPersistentData = root.GetComponent<CUserPersistentData>();
  // A missing component is reported here but does not stop the flow, because later uses check the
  // handle again. The loss can still hold a state: without a game manager, WaitLevelFinish never
  // sees the level end.
  const std::string where = "CAppBase on \"" + root.GetPath() + "\": ";
  if (!LevelManager)
    engine::Log::Error(where + "LevelManager: no CLevelManagerBase on this object");
  if (!GameManager) engine::Log::Error(where + "GameManager: no CGameManagerBase on this object");
  if (!GameplayUI) engine::Log::Error(where + "GameplayUI: no CGameplayUIBase on this object");
  if (!UserPersistentData)
    engine::Log::Error(where + "UserPersistentData: no CUserPersistentData on this object");
  LevelFinishAdClosed = false;
  const CSceneManagerBase* scenes = SceneManager();
  // Without a scene manager the scene counts as a session start, so the loading screen is still
  // shown when it is enabled.
  const bool session_start = !scenes || scenes->GetIsSessionStart();
  AppState = session_start && LoadingScreenEnabled ? EAppState::LoadingMenuEnter : EAppState::Init;
}

void CAppBase::OnFirstFrame() {
  SubscribeToBus();
  ApplySoundSwitch();
  ApplyVibrationSwitch();
}

void CAppBase::OnDestroy() {
  // Another flow object may have taken Instance since this one was created; clearing it
  // unconditionally would drop the newer one.
  if (Instance == this) Instance = nullptr;
  CSOA::OnSceneDestroyed();
}

void CAppBase::SubscribeToBus() {
  // A failed subscription is logged and the app runs on. If the first call throws, the second is
  // skipped too. Without AdsStatus, the waits for an ad to show up end by their time limits.
  try {
    CSOA::Subscribe(CGameSubjects::AdsStatus, *this, true);
    CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, *this, true);
  } catch (const std::exception& e) {
    engine::Log::Error(
        "CAppBase on \"" + GetSceneObject().GetPath() +
        "\": cannot listen to the observer bus (is the subject creator in the start-up scene?): " +
        e.what());
  }
}

// The stored switch wins; InitialSoundFxOnStatus counts only while the key does not exist yet, and
// is then written so that the next start finds it. The key holds 0 for off, which is the reverse
// of the pause flag passed to the audio service.
void CAppBase::ApplySoundSwitch() {
  IGlobalAudioPause* audio = GetWorld().GetService<IGlobalAudioPause>();
  int stored = 0;
  if (CPrefKeyManager::GetKeyVal(pref_keys::kSoundFx, stored)) {
    if (audio) audio->SetGlobalAudioPause(stored == 0);
    return;
  }
  if (!InitialSoundFxOnStatus && audio) audio->SetGlobalAudioPause(true);
  CPrefKeyManager::SetKeyVal(pref_keys::kSoundFx, InitialSoundFxOnStatus ? 1 : 0);
}

// This key has the opposite sense to the sound key: 1 means off, and any other stored value means
// on. The initial setting is therefore inverted before it is stored on the first run.
void CAppBase::ApplyVibrationSwitch() {
  int stored = 0;
  bool off = !InitialVibrationOnStatus;
  if (CPrefKeyManager::GetKeyVal(pref_keys::kVibrationOff, stored)) {
    off = stored == 1;
  } else {
    CPrefKeyManager::SetKeyVal(pref_keys::kVibrationOff, off ? 1 : 0);
  }
  // Without a manager, or one with no implementor, there is nothing to switch; the key stays.
  IFlowVibration* vibration = FindFlowPartner<IFlowVibration>(GetWorld());
  if (vibration && vibration->HasVibrationImplementor()) vibration->SetVibrationOff(off);
}

void CAppBase::OnFrameTick() {
  // Several runs in one tick let states that need no waiting follow each other without a frame
  // between them. Timed states compare clocks, so extra runs do not shorten them, but a step that
  // may happen only once must leave its state on the same run or carry its own guard.
  for (int run = 0; run < kStateMachineRunsPerTick; ++run) AppStateMachine();
  CheckKeyboardCommands();
  LogSystemStatus();
}

// ---- the state machine ---------------------------------------------------------------------

void CAppBase::AppStateMachine() {
  CGameManagerBase* game = GameManager.Get();
  CGameplayUIBase* ui = GameplayUI.Get();
  CSceneManagerBase* scenes = SceneManager();
  switch (AppState) {
    case EAppState::Init:
      if (auto* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld()))
        analytics->LogLevelLoaded();
      InitApp();
      // An immediate start skips the main menu: the restart menu is shown for AutoRestartDelay and
      // play then begins without a tap.
      if (scenes && scenes->GetShouldStartGamePlayImmediate()) {
        EnterRestartMenu();
        AutoRestartTimeRefSec = GameClock(*this);
        AppState = EAppState::AutoRestart;
      } else {
        AppState = EAppState::MainMenu;
      }
      break;

    case EAppState::MainMenu:
      if (GetIsLaunchModeInstantGameplayLoad() && ui) ui->ShowGamePlayRunModeAddOnUIs(false);
      // This may load and start a level, so the state is left on the same run and the waiting is
      // done in MainMenuEntered.
      EnterMainMenu();
      AppState = EAppState::MainMenuEntered;
      break;

    case EAppState::MainMenuAfterSkip:
      // The short menu entry: it loads no level and schedules no banner. ProcessesRewardCollect
      // picks it when a scene load is on its way or there is no level manager.
      if (ui) ui->EnterMainMenu();
      AppState = EAppState::MainMenuEntered;
      break;

    case EAppState::MainMenuEntered:
      // Repeats on each run while the menu is open, as does the coin total, so a balance that
      // changes meanwhile is shown.
      StartPerformanceMeasure();
      if (ui) ui->SetMainMenuTotalCoins(TotalCoins());
      // In late-load mode only StartPlay() leaves the menu.
      if (GetIsLaunchModeInstantGameplayLoad() && IsFirstTabReceived)
        AppState = EAppState::StartLevel;
      break;

    case EAppState::RestartEnter:
      EnterRestartMenu();
      // RestartLevel stamped RestartRefTime, so the restart menu stays up for more than
      // kRestartExitDelaySec of game time.
      if (GameClock(*this) - RestartRefTime > kRestartExitDelaySec)
        AppState = EAppState::RestartExit;
      break;

    case EAppState::RestartExit:
      RestartExitStep();
      break;

    case EAppState::AutoRestart:
      if (GameClock(*this) - AutoRestartTimeRefSec > AutoRestartDelay) {
        // The other launch mode needs no preparation here, since its StartLevel loads the level
        // and starts the game itself.
        if (GetIsLaunchModeInstantGameplayLoad()) {
          if (ui) {
            ui->EnterMainMenuInstantGameplayMode();
            ui->SetMainMenuTotalCoins(TotalCoins());
          }
          // The level must be loaded and its game started before the tap releases it.
          StartLevelBehindMenu();
        }
        StartPlay();
      }
      break;

    case EAppState::StartLevel:
      StartLevel();
      GamePlayEntryUpdate();
      AppState = EAppState::WaitLevelFinish;
      break;

    case EAppState::WaitLevelFinish:
      if (game && game->GetIsGameEnded()) {
        if (scenes) scenes->SetIsPreviousLevelCompleted(true);
        StopPerformanceMeasure();
        // On a level that cannot be failed, a failed flag is treated like a win and clears the
        // streak. DisplayGameResult applies the same rule, and the two must agree or the streak
        // and the screen would tell different stories.
        const bool failable = !scenes || scenes->GetIsLevelFailableOrWinable();
        if (game->GetIsLevelFailed() && failable) {
          IncreaseLevelFailCount();
          SendLevelFailResons();
        } else {
          ResetLevelFailCount();
        }
        AppState = EAppState::SendGameEndAnalytics;
      }
      GamePlayPeriodicUpdates();
      break;

    case EAppState::SendGameEndAnalytics:
      // SendGameEndAnalytics has no guard against repeats; leaving the state on this run is what
      // keeps one level from being reported twice.
      SendGameEndAnalytics();
      GamePlayPeriodicUpdates();
      GameEndAnalyticsTimeRefSec = GameClock(*this);
      AppState = EAppState::WaitGameEndAnalyticsToBeSend;
      break;

    case EAppState::WaitGameEndAnalyticsToBeSend:
      // The play UI keeps following the game through the end states, so coins or progress that
      // change after the end still appear.
      GamePlayPeriodicUpdates();
      if (GameClock(*this) - GameEndAnalyticsTimeRefSec > kGameEndAnalyticsWaitSec)
        AppState = EAppState::StartPostGameEndProcesses;
      break;

    case EAppState::StartPostGameEndProcesses: {
      // Asked once and before EndLevel, so that the reference time and the next state rest on the
      // same answer.
      const bool show = ShouldDisplayEndLevelAd();
      EndLevel();
      if (show) LevelEndAdDisplayRefTimeSec = GameClock(*this);
      GamePlayPeriodicUpdates();
      AppState = show ? EAppState::WaitLevelFinishAd : EAppState::ResultDisplay;
      break;
    }

    case EAppState::WaitLevelFinishAd:
      // The ad waits until the game says it is ready for it, but no longer than
      // kLevelEndAdWaitSec.
      if ((game && game->GetGameIsReadyToShowInterstitialAd()) ||
          GameClock(*this) - LevelEndAdDisplayRefTimeSec >= kLevelEndAdWaitSec) {
        // Read before the request, because showing the ad may change the answer. With no ad ready
        // the result follows at once, as there would be no closing to wait for.
        const bool ready = GetIsLevelEndIntersitialReady();
        // Requested whether or not an ad is ready.
        ShowLevelEndAd();
        if (ready) LevelEndAdShowupRequestTimeRefSec = GameClock(*this);
        AppState = ready ? EAppState::WaitLevelFinishAdClose : EAppState::ResultDisplay;
      }
      break;

    case EAppState::WaitLevelFinishAdClose:
      // Closed is tested before showed because an ad that was displayed and then hidden has both
      // flags set; the other order would wait forever. A failed ad also sets the closed flag and
      // ends the wait.
      if (LevelFinishAdClosed) {
        AppState = EAppState::ResultDisplay;
      } else if (LevelFinishAdShowed) {
        // On screen: wait for it to close, without a limit.
      } else if (GameClock(*this) - LevelEndAdShowupRequestTimeRefSec >
                 MaxLevelEndAdShowupWaitDurationSec) {
        AppState = EAppState::ResultDisplay;
      }
      break;

    case EAppState::WaitForRewardedAdShowUp:
      // Limits only the time until the video appears: a Displayed status moves on to
      // WaitRewardedVideoClose, where this clock no longer counts.
      if (GameClock(*this) - RewardedAdShowupRefTimeSec > AdsShowupTimeAfterAdRequest)
        AppState = EAppState::RewardedAdShowUpTimeout;
      break;

    // Nothing is timed here, since a video may run for any length. HandleAdsStatus moves the flow
    // on when the video is delivered or fails.
    case EAppState::WaitRewardedVideoClose:
      break;

    case EAppState::RewardedAdCompleteRewardReceived:
      // Pays on the run that leaves this state, so the coins are given once; the next state then
      // leaves time for the reward popup before the menu comes.
      DeliverRewardedCoins();
      RewardedAdCoinDeliveryRefTimeSec = GameClock(*this);
      AppState = EAppState::RewardedAdDeliverRewardedCoins;
      break;

    case EAppState::RewardedAdDeliverRewardedCoins:
      // False because the coins were paid on entering this state; true would pay them a second
      // time.
      if (GameClock(*this) - RewardedAdCoinDeliveryRefTimeSec >= kRewardedCoinDeliveryWaitSec)
        AppState = ProcessesRewardCollect(false);
      break;

    case EAppState::RewardedAdFailed:
    case EAppState::RewardedAdShowUpTimeout:
      // The result screen stays up; its plain next-level button moves on.
      break;

    case EAppState::ResultDisplay:
      DisplayGameResult();
      AppState = EAppState::Wait;
      break;

    // Both states idle. Wait ends when a button handler writes a new state, while WaitLevelSwitch
    // is for a scene load that replaces this object.
    case EAppState::WaitLevelSwitch:
    case EAppState::Wait:
      break;

    case EAppState::LoadingMenuEnter:
      LoadingMenuTimeRef = RealClock(*this);
      if (ui) ui->ShowLoadingMenu();
      AppState = EAppState::LoadingMenuWait;
      break;

    case EAppState::LoadingMenuWait:
      LoadingMenuWaitStep();
      break;

    // Loaded or timed out, the app starts the same way; ads that are late do not keep the player
    // out.
    case EAppState::LoadingMenuComplete:
    case EAppState::LoadingMenuTimeout:
      if (ui) ui->HideLoadingMenu();
      AppState = EAppState::Init;
      break;

    default:
      engine::Log::Error("CAppBase on \"" + GetSceneObject().GetPath() + "\": AppState " +
                         std::to_string(static_cast<int>(AppState)) +
                         " is not a state; nothing done");
      break;
  }
}

void CAppBase::RestartExitStep() {
  CLevelManagerBase* levels = LevelManager.Get();
  // A reload in instant mode returns without StartPlay, because the flow object of the reloaded
  // scene carries on. The other restarts stay in this scene and fall through to StartPlay below.
  if (levels && levels->ShouldReleadSceneAtRestart()) {
    if (GetIsLaunchModeInstantGameplayLoad()) {
      // Asked once: the reload replaces this scene at the end of the frame, and every further
      // request would count another attempt and another level played.
      if (!ReloadRequested) {
        ReloadRequested = true;
        if (CSceneManagerBase* scenes = SceneManager()) {
          scenes->ReloadCurrentScene(false);
        } else {
          engine::Log::Error("CAppBase on \"" + GetSceneObject().GetPath() +
                             "\": no scene manager to reload the scene for the restart");
        }
      }
      return;
    }
    if (!ReloadMisconfigReported) {
      ReloadMisconfigReported = true;
      engine::Log::Error(
          "CAppBase on \"" + GetSceneObject().GetPath() +
          "\": AppLaunchMode: a scene reload at restart needs InstantGameplayLoad, and the level "
          "asks for one (RequireSceneReloadAtRestart); restarting without a reload");
    }
  }
  // In instant mode StartLevel merely passes on the tap, so the level has to be loaded and its
  // game started before StartPlay.
  if (GetIsLaunchModeInstantGameplayLoad()) {
    StartLevelBehindMenu();
  } else if (levels) {
    levels->LoadLevel();
  }
  StartPlay();
}

void CAppBase::LoadingMenuWaitStep() {
  CGameplayUIBase* ui = GameplayUI.Get();
  IFlowAds* ads = FindFlowPartner<IFlowAds>(GetWorld());
  // With no ads partner there is nothing to wait for, so the loading menu closes at once.
  if (!ads) {
    if (ui) ui->HideLoadingMenu();
    AppState = EAppState::Init;
    return;
  }
  if (ads->GetIsAdsLoaded()) {
    if (ui) ui->SetLoadingProgressPercent(100);
    AppState = EAppState::LoadingMenuComplete;
    return;
  }
  const float elapsed = RealClock(*this) - LoadingMenuTimeRef;
  if (elapsed > MaxLoadingDurationSec) {
    AppState = EAppState::LoadingMenuTimeout;
    return;
  }
  // The timeout check above keeps elapsed within the limit, so the value stays between 0 and 100:
  // 2 seconds of 8 show 25. The test for a positive limit avoids a division by zero.
  if (ui && MaxLoadingDurationSec > 0)
    ui->SetLoadingProgressPercent(elapsed / MaxLoadingDurationSec * 100);
}

// ---- operations --------------------------------------------------------------------------

void CAppBase::InitApp() {
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->Init();
  if (auto* remote = FindFlowPartner<IRemoteConfigPublishing>(GetWorld()))
    remote->SetCanPublishRemoteConfigData(true);
}

void CAppBase::EnterMainMenu() {
  CGameplayUIBase* ui = GameplayUI.Get();
  if (GetIsLaunchModeInstantGameplayLoad()) {
    if (ui) {
      ui->EnterMainMenuInstantGameplayMode();
      ui->SetMainMenuTotalCoins(TotalCoins());
    }
    StartLevelBehindMenu();
  } else if (ui) {
    ui->EnterMainMenu();
    ui->SetMainMenuTotalCoins(TotalCoins());
  }
  // Runs as a routine so that the menu does not wait for the banner delay.
  StartRoutine(ShowBannerLater());
  // Clears what the previous level's ad left behind; a stale true would end the next
  // WaitLevelFinishAdClose before its ad had been seen.
  LevelFinishAdClosed = false;
}

// The order matters: the level is loaded before its game starts, and the level text is written
// after the UI reset so that the reset cannot wipe it.
void CAppBase::StartLevelBehindMenu() {
  if (CLevelManagerBase* levels = LevelManager.Get()) levels->LoadLevel();
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->Reset();
  SetLevelText();
  if (CGameManagerBase* game = GameManager.Get()) game->StartLevel();
}

engine::Routine CAppBase::ShowBannerLater() {
  co_await engine::Wait(kBannerDelaySec);
  // Looked up after the wait, not before it, because the ads partner may have changed or gone in
  // the meantime.
  if (auto* ads = FindFlowPartner<IFlowAds>(GetWorld())) ads->ShowGenericBannerAd();
}

// RestartLevel calls this once and RestartEnter calls it again on each run, so both calls below
// must tolerate repetition.
void CAppBase::EnterRestartMenu() {
  if (CGameManagerBase* game = GameManager.Get()) game->OnRestartCompleted();
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->EnterRestartMenu();
}

void CAppBase::StartLevel() {
  CGameManagerBase* game = GameManager.Get();
  if (GetIsLaunchModeInstantGameplayLoad()) {
    // The level was loaded and started behind the menu; loading it again here would throw that
    // running game away.
    if (game) game->NotifyInstantModeTabToStartReceived();
  } else {
    if (CLevelManagerBase* levels = LevelManager.Get()) levels->LoadLevel();
    if (CGameplayUIBase* ui = GameplayUI.Get()) ui->Reset();
    SetLevelText();
    if (game) game->StartLevel();
  }
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->ShowGamePlayUIs();

  IFlowAnalytics* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld());
  CSceneManagerBase* scenes = SceneManager();
  // An immediate start is reported as a restart but leaves the scene manager's restart flag alone.
  // An ordinary restart clears the flag, so that the next level is reported as started, not
  // restarted.
  if (scenes && scenes->GetShouldStartGamePlayImmediate()) {
    if (analytics) analytics->OnLevelRestarted();
  } else if (scenes && scenes->GetIsRestart()) {
    if (analytics) analytics->OnLevelRestarted();
    scenes->SetIsRestart(false);
  } else if (analytics) {
    analytics->OnLevelStarted();
  }
  // Play time counts from here, which in instant mode is the tap and not the moment the level was
  // loaded behind the menu.
  LevelStartTimeRefSec = RealClock(*this);
}

void CAppBase::SetLevelText() {
  CGameplayUIBase* ui = GameplayUI.Get();
  if (!ui) return;
  const CSceneManagerBase* scenes = SceneManager();
  // Special and bonus scenes show their name in place of a level number.
  if (scenes &&
      (scenes->GetIsCurrentSceneSpecialLevel() || scenes->GetIsCurrentSceneBonusLevel())) {
    const std::string name = scenes->GetCurrentSceneHumanReadableName();
    ui->SetLevel(CTextManager::GetText(name));
    return;
  }
  std::string prefix(CTextManager::GetText("LV. "));
  if (auto* texts = FindFlowPartner<IFlowTextLocalizer>(GetWorld())) {
    // The localizer gets the prefix that CTextManager has already translated, and an empty answer
    // keeps that one. The trailing space belongs to the prefix, since the number is appended
    // directly.
    std::string localized = texts->GetLocalizedText(prefix);
    if (!localized.empty()) prefix = std::move(localized);
  }
  int level = 1;
  if (scenes) {
    level = scenes->GetLevelIndex();
  } else if (const CLevelManagerBase* levels = LevelManager.Get()) {
    // The level in the scene counts from 0, so index 0 shows as 1. This is the fallback without a
    // scene manager, whose own index is shown unchanged.
    level = levels->GetLevelInScene() + 1;
  }
  ui->SetLevel(prefix + std::to_string(level));
}

// Sets the state and shows the play UI; the level itself starts when the machine next runs
// StartLevel. That makes it fit both as a button handler and as the last step of a restart.
void CAppBase::StartPlay() {
  AppState = EAppState::StartLevel;
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->ShowGamePlayUIs();
}

void CAppBase::GamePlayEntryUpdate() {
  CGameplayUIBase* ui = GameplayUI.Get();
  if (!ui) return;
  if (const CGameManagerBase* game = GameManager.Get()) ui->SetItemName(game->GetItemName());
  ui->SetMainMenuTotalCoins(TotalCoins());
}

void CAppBase::GamePlayPeriodicUpdates() {
  CGameplayUIBase* ui = GameplayUI.Get();
  const CGameManagerBase* game = GameManager.Get();
  if (!ui || !game) return;
  ui->SetFeverModePercent(game->GetFeverModePercent());
  ui->SetProgressPercent(game->GetProgressPercent());
  ui->SetItemCount(game->GetItemCount());
  ui->SetCoinCollected(game->GetCoinCollected());
  ui->UpdateTotalCoins();
}

void CAppBase::SendGameEndAnalytics() {
  // Taken first, so that the time spent in the calls below is not counted as play time.
  const float now = RealClock(*this);
  const CGameManagerBase* game = GameManager.Get();
  IFlowAnalytics* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld());
  if (!game || !analytics) return;
  const float elapsed = now - LevelStartTimeRefSec;
  // Goes by the end state and not by GetIsLevelFailed, so whether the level can be failed plays no
  // part here. An end state other than Win or Fail sends nothing.
  if (game->GetEndGameState() == EEndGameState::Win) {
    analytics->OnLevelCompleted();
    analytics->LogPlayTime(true, elapsed);
  } else if (game->GetEndGameState() == EEndGameState::Fail) {
    analytics->OnLevelFailed();
    analytics->LogPlayTime(false, elapsed);
  }
}

// ---- successive fails ----------------------------------------------------------------------

void CAppBase::IncreaseLevelFailCount() {
  int stored = 0;
  // The streak lives in the preferences and so survives a scene reload. A missing key makes this
  // the first fail, a stored 2 becomes 3, and at the largest int the count stays there instead of
  // wrapping.
  const int count =
      CPrefKeyManager::GetKeyVal(LevelFailCountKey, stored) ? SaturatingAdd(stored, 1) : 1;
  CPrefKeyManager::SetKeyVal(LevelFailCountKey, count);
  SuccessiveLevelFailCount = count;
}

void CAppBase::SendLevelFailResons() {
  if (auto* reasons = FindFlowPartner<IFlowLevelFailReasons>(GetWorld()))
    reasons->SendFailReasonsToAnalyticsAndResetFailReasonList();
}

// Clears the member and the stored copy together. A level end not counted as a fail, the
// next-level button, a skip and a wipe of the stored data all come through here.
void CAppBase::ResetLevelFailCount() {
  SuccessiveLevelFailCount = 0;
  CPrefKeyManager::SetKeyVal(LevelFailCountKey, 0);
}

// ---- the end-level ad ----------------------------------------------------------------------

bool CAppBase::ShouldDisplayEndLevelAd() const {
  // Asks whether ads are enabled, not whether one is loaded. That is asked later in
  // WaitLevelFinishAd, so an ad can still arrive during the wait.
  const IFlowAds* ads = FindFlowPartner<IFlowAds>(GetWorld());
  return ads && ads->GetIsAdsEnabled();
}

bool CAppBase::GetIsLevelEndIntersitialReady() const {
  IFlowAds* ads = FindFlowPartner<IFlowAds>(GetWorld());
  return ads && ads->GetHasIntersitialAd();
}

void CAppBase::ShowLevelEndAd() {
  if (auto* ads = FindFlowPartner<IFlowAds>(GetWorld()))
    ads->ShowIntersitialAds(EPlacementId::LevelEndIntersitial);
}

void CAppBase::EndLevel() {
  if (CGameManagerBase* game = GameManager.Get()) game->EndLevelRequest();
}

void CAppBase::EndLevelImmadiate() {
  if (CGameManagerBase* game = GameManager.Get()) game->ImmadiateEndLevel();
}

// ---- result --------------------------------------------------------------------------------

void CAppBase::DisplayGameResult() {
  CGameplayUIBase* ui = GameplayUI.Get();
  const CGameManagerBase* game = GameManager.Get();
  const CSceneManagerBase* scenes = SceneManager();
  if (ui && game) {
    const bool failable = !scenes || scenes->GetIsLevelFailableOrWinable();
    ui->SetGameResultText(CTextManager::GetText(game->GetGameResultText()));
    if (game->GetIsLevelFailed() && failable) {
      ui->ShowFailUIs();
      ui->SetCoinCollected(game->GetCoinCollected());
      if (SkipButtonDisplayPolicy == ESkipButtonDisplayPolicy::ShowAfterSuccessiveFail) {
        // With a limit of 3, streaks of 1 and 2 hide the button and the third fail in a row shows
        // it.
        const bool hide =
            SuccessiveLevelFailCount < SuccessiveFailCountLimitValueToShowSkipButtonDisplay;
        ui->SetSkipButtonHideEnabled(hide);
        // The late tick only ever hides the button; without a scene reload between fails
        // nothing else would bring it back.
        if (!hide) ui->ShowSkipButton();
      }
    } else {
      // The position is set first, so that the win UI finds it when it is shown.
      ui->SetWinParticlesPosition(game->GetWinParticlesPosition());
      ui->ShowWinUIs();
      ui->SetCoinCollected(game->GetCoinCollected());
    }
  }
  // Stands outside the UI block, so progress is saved even when there is no UI or game manager to
  // show a result.
  if (CUserPersistentData* user = UserPersistentData.Get()) user->Save();
}

// ---- buttons -------------------------------------------------------------------------------

void CAppBase::OnRestartClicked() {
  if (auto* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld())) {
    const CGameManagerBase* game = GameManager.Get();
    // Read before RestartLevel, which tells the game it is back at the menu and could change the
    // answer.
    const bool ended = game && game->GetIsGameEnded();
    analytics->LogButtonClick(ended ? "restartaftergamelay" : "restartongamelay");
  }
  RestartLevel();
}

void CAppBase::RestartLevel() {
  // StartLevel reads this flag later to report a restart instead of a fresh start, and clears it
  // then.
  if (CSceneManagerBase* scenes = SceneManager()) scenes->SetIsRestart(true);
  AppState = EAppState::RestartEnter;
  CGameManagerBase* game = GameManager.Get();
  if (game) game->ReturnedToMainMenu();
  EnterRestartMenu();
  // Starts the delay that RestartEnter measures; it must be set before the machine runs again, or
  // an older time would cut the restart menu short.
  RestartRefTime = GameClock(*this);
  if (game) game->OnRestartEntered();
}

void CAppBase::OnNextLevelClicked() {
  ResetLevelFailCount();
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->DestroyWinParticles();
  if (GetIsLaunchModeLateGameplayLoad()) {
    if (CGameManagerBase* game = GameManager.Get()) game->ReturnedToMainMenu();
    AppState = EAppState::MainMenu;
  } else {
    // Assumes that a scene load follows; the check after NextLevel corrects this when the next
    // level is in the same scene.
    AppState = EAppState::WaitLevelSwitch;
  }
  CLevelManagerBase* levels = LevelManager.Get();
  const bool scene_requested = levels && levels->NextLevel();
  // Another level of this scene comes next and no scene load will end the wait: the main
  // menu loads it and starts its game behind the menu.
  if (GetIsLaunchModeInstantGameplayLoad() && levels && !scene_requested)
    AppState = EAppState::MainMenu;
}

void CAppBase::PassLevel() {
  IFlowAnalytics* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld());
  if (analytics) {
    const CGameManagerBase* game = GameManager.Get();
    // The button label depends on whether the game had ended, so it is read before
    // EndLevelImmadiate ends it.
    const bool ended = game && game->GetIsGameEnded();
    analytics->LogButtonClick(ended ? "skipaftergamelay" : "skipongamelay");
    analytics->OnLevelSkipped();
  }
  if (CGameManagerBase* game = GameManager.Get()) game->OnLevelSkipped();
  EndLevelImmadiate();
  // Moves on as the next-level button does, which also clears the fail streak. The state leaves
  // WaitLevelFinish this way, so a level skipped during play is not reported as completed or
  // failed too.
  OnNextLevelClicked();
}

void CAppBase::OnNextLevelWithWithMultipliedCoinClicked() {
  // A second click must not request another video or advance another level.
  if (NextLevelWithWithMultipliedCoinClicked) return;
  IFlowAds* ads = FindFlowPartner<IFlowAds>(GetWorld());
  if (ads && ads->GetIsAdsEnabled()) {
    ads->ShowRewardedVideoAds(EPlacementId::CoinMultiplierRewardedVideo, 0);
    AppState = EAppState::WaitForRewardedAdShowUp;
    RewardedAdShowupRefTimeSec = GameClock(*this);
  } else {
    // Without ads there is no video to earn the extra coins, so the player moves on without them.
    AppState = ProcessesRewardCollect(false);
  }
  NextLevelWithWithMultipliedCoinClicked = true;
}

void CAppBase::DeliverRewardedCoins() {
  CGameManagerBase* game = GameManager.Get();
  if (!game) return;
  // Only the part beyond the collected coins is paid: 50 coins at 3.7 give 50 * (3 - 1) = 100. The
  // product of two ints fits in 64 bits; 2000000000 coins at 3 make 4000000000, which
  // SaturateToInt then limits to the largest int.
  const std::int64_t extra64 =
      static_cast<std::int64_t>(game->GetCoinCollected()) *
      (static_cast<std::int64_t>(TruncatedMultiplier(RewardedCoinMultiplier)) - 1);
  const int extra = SaturateToInt(extra64);
  // The balance is credited before the popup is requested, so the payment does not depend on the
  // popup finishing.
  if (CUserPersistentData* user = game->GetUserPersistentData()) user->AddCoins(extra);
  OnReceivedRewardedCoin(extra);
}

void CAppBase::OnReceivedRewardedCoin(int coin) {
  // Already in the balance: the popup only shows them, so its landing must not pay again.
  if (CGameManagerBase* game = GameManager.Get())
    game->CollectReward({0, 0, 0}, coin, {0, 0, 0}, true, /*credit_on_landing=*/false);
}

// Asks for the next level and returns the state to enter, leaving the assignment to the caller.
// Both calls in this code pass false: one has already paid the coins, the other has none to pay.
EAppState CAppBase::ProcessesRewardCollect(bool deliver_rewarded_coins) {
  CLevelManagerBase* levels = LevelManager.Get();
  const bool scene_requested = levels && levels->NextLevel();
  if (deliver_rewarded_coins) DeliverRewardedCoins();
  if (CGameManagerBase* game = GameManager.Get()) game->ReturnedToMainMenu();
  if (GetIsLaunchModeLateGameplayLoad()) return EAppState::MainMenu;
  // With another level of this scene next, the menu must start its game behind it; only a
  // scene load makes the plain menu entry enough.
  return scene_requested || !levels ? EAppState::MainMenuAfterSkip : EAppState::MainMenu;
}

void CAppBase::OnShowInventoryClicked() {
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->ShowWeaponInventory();
}

void CAppBase::OnInventoryCloseClicked() {
  if (CGameplayUIBase* ui = GameplayUI.Get()) ui->CloseWeaponInventory();
}

void CAppBase::SetSpecialSceneLoadRequest(int level_ind) {
  if (CSceneManagerBase* scenes = SceneManager())
    scenes->SetSpecialSceneLoadRequestParams(true, level_ind);
}

// Tab and touch may both be reported for one gesture; StartMode decides which of them counts as
// the start. The flag takes effect in MainMenuEntered, and there in instant mode.
void CAppBase::OnScreenTab() {
  if (StartMode == EStartMode::TabAndReleaseToStart) IsFirstTabReceived = true;
  engine::Log::Debug("Screen Tab ");
}

void CAppBase::OnScreenTouch() {
  if (StartMode == EStartMode::FirstTouchToStart) IsFirstTabReceived = true;
  engine::Log::Debug("Screen Touch ");
}

void CAppBase::OnGameEndWithSuccessAnimationFinished() {
  const CSceneManagerBase* scenes = SceneManager();
  // The review waits until more than one distinct level has been played: a count of 1 asks for
  // nothing, 2 does.
  if (!EnableAppReview || !scenes || scenes->GetTotalUniqueLevelPlayed() <= 1) return;
  if (auto* review = FindFlowPartner<IFlowAppReview>(GetWorld())) review->AskForReviewNow();
  if (auto* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld()))
    analytics->LogAppReviewDisplay();
}

// Measuring starts while the main menu is open and stops when WaitLevelFinish sees the game end.
// Both halves check the same setting, so it should not change in between.
void CAppBase::StartPerformanceMeasure() {
  if (!EnablePerformanceAnalyzier) return;
  if (auto* performance = FindFlowPartner<IPerformanceMeasuring>(GetWorld()))
    performance->SetStartPerformanceMeasure(true);
}

void CAppBase::StopPerformanceMeasure() {
  if (!EnablePerformanceAnalyzier) return;
  if (auto* performance = FindFlowPartner<IPerformanceMeasuring>(GetWorld()))
    performance->SetStartPerformanceMeasure(false);
}

// ---- observer ------------------------------------------------------------------------------

void CAppBase::UpdateObserver(const std::shared_ptr<CObserverArgs>& args) {
  if (!args) return;
  if (args->GetKey() == CGameSubjects::AdsStatus) {
    HandleAdsStatus(*args);
  } else if (args->GetKey() == CGameSubjects::ResetAllNonvolatileData) {
    // A wipe of the stored data must also clear the count held in this object, or
    // DisplayGameResult would go on using the old streak.
    ResetLevelFailCount();
  }
}

void CAppBase::HandleAdsStatus(const CObserverArgs& args) {
  // The key alone does not prove the record's type, so a record of another type is logged and
  // dropped.
  const auto* ads = dynamic_cast<const CAdsObserverArgs*>(&args);
  if (!ads) {
    engine::Log::Error("CAppBase on \"" + GetSceneObject().GetPath() +
                       "\": an AdsStatus publication without a CAdsObserverArgs record; ignored");
    return;
  }
  const EAdsDeliveryStatus status = ads->AdsDeliveryStatus;
  // Other rewarded videos are published under the same subject; without this test an item video
  // could move the result screen on.
  if (ads->PlacementId == EPlacementId::CoinMultiplierRewardedVideo) {
    // A status counts only while the flow is waiting for this video. One that arrives after the
    // player has restarted, say, cannot pull the flow out of its new state.
    if (AppState == EAppState::WaitForRewardedAdShowUp ||
        AppState == EAppState::WaitRewardedVideoClose) {
      if (status == EAdsDeliveryStatus::Displayed)
        AppState = EAppState::WaitRewardedVideoClose;
      else if (status == EAdsDeliveryStatus::Failed)
        AppState = EAppState::RewardedAdFailed;
      else if (status == EAdsDeliveryStatus::SuccessfullyDelivered)
        AppState = EAppState::RewardedAdCompleteRewardReceived;
    } else if (AppState == EAppState::RewardedAdShowUpTimeout) {
      // The video came after all, with the result screen still up: the player who watches it is
      // paid.
      if (status == EAdsDeliveryStatus::Displayed)
        AppState = EAppState::WaitRewardedVideoClose;
      else if (status == EAdsDeliveryStatus::SuccessfullyDelivered)
        AppState = EAppState::RewardedAdCompleteRewardReceived;
    }
  }
  // Interstitials only set flags, whatever the current state; WaitLevelFinishAdClose reads them
  // when it runs. Failed counts as closed because nothing is left to wait for, and Clicked changes
  // nothing.
  if (ads->AdType == EAdType::Intersitial) {
    if (status == EAdsDeliveryStatus::SuccessfullyDelivered ||
        status == EAdsDeliveryStatus::Failed || status == EAdsDeliveryStatus::Hidden)
      LevelFinishAdClosed = true;
    else if (status == EAdsDeliveryStatus::Displayed)
      LevelFinishAdShowed = true;
  }
}

// ---- development, heartbeat, queries -------------------------------------------------------

void CAppBase::CheckKeyboardCommands() {
  const engine::Input& input = GetWorld().GetInput();
  if (!input.IsHeld(engine::Key::LeftShift)) return;
  // These keys use the button handlers, so they leave the same analytics and state changes as a
  // click. Left shift must be held, while the letter counts on the frame it is pressed.
  if (input.WasPressed(engine::Key::S)) PassLevel();
  if (input.WasPressed(engine::Key::R)) OnRestartClicked();
  if (input.WasPressed(engine::Key::B)) {
    if (CSceneManagerBase* scenes = SceneManager()) scenes->LoadPreviousScene();
  }
}

void CAppBase::ChangeNextLevel() {
  CLevelManagerBase* levels = LevelManager.Get();
  // The count is the divisor below, so a scene without levels has to stop here.
  if (!levels || levels->GetMaxLevelCount() <= 0) return;
  const engine::Input& input = GetWorld().GetInput();
  const int count = levels->GetMaxLevelCount();
  if (input.WasPressed(engine::Key::N)) {
    // Both directions wrap: with 5 levels, N goes from 4 to 0 and B from 0 to 4. Stepping back
    // tests for a negative value because -1 % 5 is -1 in C++.
    levels->ChangeLevelInScene((levels->GetLevelInScene() + 1) % count);
  } else if (input.WasPressed(engine::Key::B)) {
    const int previous = levels->GetLevelInScene() - 1;
    levels->ChangeLevelInScene(previous < 0 ? count - 1 : previous);
  }
}

void CAppBase::LogSystemStatus() {
  if (!LogSystemStatusEnabled) return;
  const float now = RealClock(*this);
  if (now - LastHeartBeatTimeSec <= SystemStatusLogIntervalSec) return;
  if (auto* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld()))
    analytics->LogSystemStatus(static_cast<int>(AppState));
  // Stamped even when no analytics partner was found, so the next attempt waits a full interval.
  LastHeartBeatTimeSec = now;
}

// Missing user data reads as a balance of 0, so the menus can show a total without checking.
int CAppBase::TotalCoins() const {
  const CUserPersistentData* user = UserPersistentData.Get();
  return user ? user->GetTotalCoins() : 0;
}

CLevelManagerBase* CAppBase::GetLevelManager() const { return LevelManager.Get(); }
CGameManagerBase* CAppBase::GetGameManager() const { return GameManager.Get(); }
CUserPersistentData* CAppBase::GetUserPersistentData() const { return UserPersistentData.Get(); }

// The score is the coin balance, so it falls when coins are spent.
int CAppBase::GetScore() const { return TotalCoins(); }

float CAppBase::GetTimeSinceLevelLoad() const { return RealClock(*this) - LoadRefTimeSec; }

float CAppBase::GetCurrentLevelPlayTime() const { return RealClock(*this) - LevelStartTimeRefSec; }

// Takes an int because the value may not be a known placement. The three listed placements return
// their enumerator name and the rest their number: 40 gives CoinMultiplierRewardedVideo, 100 gives
// "100".
std::string CAppBase::GetRewardVideoAnalyticsPlacementId(int placement) const {
  switch (placement) {
    case static_cast<int>(EPlacementId::CoinMultiplierRewardedVideo):
    case static_cast<int>(EPlacementId::ItemUpgradeRewardedVideo):
    case static_cast<int>(EPlacementId::SpecialSceneRewardedVideo):
      return std::string(engine::EnumName(static_cast<EPlacementId>(placement)));
    default:
      return std::to_string(placement);
  }
}

// ---- design-time bindings ------------------------------------------------------------------

void CAppBase::Operations(engine::OpTable& ops) {
  // Design-time bindings refer to these strings, so their spelling has to stay as it is, odd ones
  // included, even if a method is renamed.
  ops("SetSpecialSceneLoadRequest", &CAppBase::SetSpecialSceneLoadRequest, {"levelInd"});
  ops("OnRestartClicked", &CAppBase::OnRestartClicked);
  ops("OnNextLevelClicked", &CAppBase::OnNextLevelClicked);
  ops("OnNextLevelWithWithMultipliedCoinClicked",
      &CAppBase::OnNextLevelWithWithMultipliedCoinClicked);
  ops("PassLevel", &CAppBase::PassLevel);
  ops("StartPlay", &CAppBase::StartPlay);
  ops("OnShowInventoryClicked", &CAppBase::OnShowInventoryClicked);
  ops("OnInventoryCloseClicked", &CAppBase::OnInventoryCloseClicked);
  ops("OnWatchVideoAndGetRewardClicked", &CAppBase::OnWatchVideoAndGetRewardClicked);
  ops("OnReviveClicked", &CAppBase::OnReviveClicked);
  ops("OnGameEndWithSuccessAnimationFinished", &CAppBase::OnGameEndWithSuccessAnimationFinished);
  ops("OnScreenTab", &CAppBase::OnScreenTab);
  ops("OnScreenTouch", &CAppBase::OnScreenTouch);
  ops("ChangeNextLevel", &CAppBase::ChangeNextLevel);
}

}  // namespace entourage
