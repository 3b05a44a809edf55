// The application component of a level scene: the life of the app from the loading screen
// through the main menu, the start of a level, the wait for its end, the end-of-level
// analytics and interstitial, the rewarded video that multiplies the collected coins, the
// result screen, and the move to the next level or a restart.
//
// One state machine (EAppState) stepped three times per frame tick, so up to three
// transitions happen in one tick; then the development shortcuts, then the heartbeat. The
// result and menu buttons call the public operations. A fresh component exists for every
// loaded level scene; moving between the levels of one scene keeps it.
//
// Optional services (analytics hub, ads manager, remote config, app review, error manager,
// performance analyzer, vibration manager, text manager) are looked up at the moment of each
// call and skipped when absent.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "foundation/c_observer_args.h"
#include "foundation/i_observer.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"

namespace entourage {

class CGameManagerBase;
class CGameplayUIBase;
class CLevelManagerBase;
class CSceneManagerBase;
class CUserPersistentData;

class CAppBase : public engine::Component, public IObserver {
  ENGINE_TYPE(CAppBase)
 public:
  static constexpr int kStateMachineRunsPerTick = 3;
  static constexpr float kRestartExitDelaySec = 0.5f;
  static constexpr float kGameEndAnalyticsWaitSec = 0.025f;
  static constexpr float kLevelEndAdWaitSec = 2.101f;
  static constexpr float kRewardedCoinDeliveryWaitSec = 3.0f;
  static constexpr float kBannerDelaySec = 1.0f;

  // Design-time fields, in order.
  EStartMode StartMode = EStartMode::TabAndReleaseToStart;
  static inline engine::Ref<CAppBase> Instance;
  EAppLaunchMode AppLaunchMode = EAppLaunchMode::LateGameplayLoad;
  ESkipButtonDisplayPolicy SkipButtonDisplayPolicy = ESkipButtonDisplayPolicy::AlwaysShow;
  int SuccessiveFailCountLimitValueToShowSkipButtonDisplay = 0;
  bool EnablePerformanceAnalyzier = false;
  bool EnableAppReview = false;
  bool LogSystemStatusEnabled = false;
  float SystemStatusLogIntervalSec = 5;
  bool InitialSoundFxOnStatus = true;
  bool InitialVibrationOnStatus = true;
  bool LoadingScreenEnabled = false;
  float MaxLoadingDurationSec = 5;
  float AutoRestartDelay = 0.5f;
  float AdsShowupTimeAfterAdRequest = 3;
  std::string LevelFailCountKey = "LevelFailCount";
  float MaxLevelEndAdShowupWaitDurationSec = 2;
  float RewardedCoinMultiplier = 3;

  void Describe(engine::Fields& f) override;

  // Overridable operations, in slot order.
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& args) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  virtual void InitApp();
  virtual void EnterMainMenu();
  virtual void EnterRestartMenu();
  virtual void StartLevel();
  virtual void RestartLevel();
  virtual void OnRestartClicked();
  virtual void OnNextLevelWithWithMultipliedCoinClicked();
  virtual void OnReceivedRewardedCoin(int coin);
  virtual void DeliverRewardedCoins();
  virtual EAppState ProcessesRewardCollect(bool deliver_rewarded_coins);
  virtual void OnNextLevelClicked();
  virtual void OnWatchVideoAndGetRewardClicked() {}
  virtual void PassLevel();
  virtual void EndLevel();
  virtual void EndLevelImmadiate();
  virtual void GamePlayPeriodicUpdates();
  virtual void GamePlayEntryUpdate();
  virtual void DisplayGameResult();
  virtual void StartPlay();
  virtual void StartPerformanceMeasure();
  virtual void StopPerformanceMeasure();
  virtual void AppStateMachine();
  virtual void OnReviveClicked() {}
  virtual int GetScore() const;
  void OnFrameTick() override;
  virtual std::string GetRewardVideoAnalyticsPlacementId(int placement) const;

  void OnDestroy() override;
  static void Operations(engine::OpTable& ops);

  // Queries.
  bool GetIsLaunchModeInstantGameplayLoad() const {
    return AppLaunchMode == EAppLaunchMode::InstantGameplayLoad;
  }
  bool GetIsLaunchModeLateGameplayLoad() const {
    return AppLaunchMode == EAppLaunchMode::LateGameplayLoad;
  }
  CLevelManagerBase* GetLevelManager() const;
  CGameManagerBase* GetGameManager() const;
  CUserPersistentData* GetUserPersistentData() const;
  float GetTimeSinceLevelLoad() const;
  float GetCurrentLevelPlayTime() const;
  EAppState GetAppState() const { return AppState; }
  float GetLoadRefTimeSec() const { return LoadRefTimeSec; }
  // Puts the machine in `state` as it stands, without a transition's work: tests and
  // development tools drive the state table from any row with it.
  void SetAppState(EAppState state) { AppState = state; }
  bool GetIsFirstTabReceived() const { return IsFirstTabReceived; }
  int GetSuccessiveLevelFailCount() const { return SuccessiveLevelFailCount; }
  float GetLoadingMenuTimeRef() const { return LoadingMenuTimeRef; }  // real clock
  // What the level-end interstitial reported since it was asked for.
  bool GetLevelFinishAdClosed() const { return LevelFinishAdClosed; }
  bool GetLevelFinishAdShowed() const { return LevelFinishAdShowed; }

  // Bound to UI buttons.
  void OnShowInventoryClicked();
  void OnInventoryCloseClicked();
  void SetSpecialSceneLoadRequest(int level_ind);

  // From other components.
  void OnScreenTab();
  void OnScreenTouch();
  void OnGameEndWithSuccessAnimationFinished();

  // Development: N selects the next level of this scene, B the previous one (wrapping).
  void ChangeNextLevel();

  // Successive fails ("LevelFailCount").
  void IncreaseLevelFailCount();
  void SendLevelFailResons();
  void ResetLevelFailCount();
  void ResetAppData() { ResetLevelFailCount(); }

 protected:
  void SetLevelText();
  void SendGameEndAnalytics();
  bool ShouldDisplayEndLevelAd() const;
  bool GetIsLevelEndIntersitialReady() const;
  void ShowLevelEndAd();
  void CheckKeyboardCommands();
  void LogSystemStatus();
  int TotalCoins() const;
  static CSceneManagerBase* SceneManager();

 private:
  // Run time, in order.
  EAppState AppState = EAppState::Init;
  float LoadingMenuTimeRef = 0;
  engine::Ref<CLevelManagerBase> LevelManager;
  engine::Ref<CGameManagerBase> GameManager;
  engine::Ref<CGameplayUIBase> GameplayUI;
  engine::Ref<CUserPersistentData> UserPersistentData;
  float AutoRestartTimeRefSec = 0;
  float RestartRefTime = 0;
  bool IsFirstTabReceived = false;
  float RewardedAdShowupRefTimeSec = 0;
  float LevelEndAdDisplayRefTimeSec = 0;
  float RewardedAdCoinDeliveryRefTimeSec = 0;
  int SuccessiveLevelFailCount = 0;
  bool NextLevelWithWithMultipliedCoinClicked = false;
  float GameEndAnalyticsTimeRefSec = 0;
  float LoadRefTimeSec = 0;
  float LastHeartBeatTimeSec = 0;
  float LevelStartTimeRefSec = 0;
  bool LevelFinishAdClosed = false;
  bool LevelFinishAdShowed = false;
  float LevelEndAdShowupRequestTimeRefSec = 0;

  // The instant-load level start that EnterMainMenu runs: the level is loaded and its game
  // started behind the menu, waiting for the first tap.
  void StartLevelBehindMenu();
  void RestartExitStep();
  void LoadingMenuWaitStep();
  void ApplySoundSwitch();
  void ApplyVibrationSwitch();
  void SubscribeToBus();
  void HandleAdsStatus(const CObserverArgs& args);
  engine::Routine ShowBannerLater();

  bool ReloadRequested = false;          // the restart reload was asked for once in this scene
  bool ReloadMisconfigReported = false;  // the late-load reload misconfiguration was logged
};

}  // namespace entourage
