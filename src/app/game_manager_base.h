// One attempt at a level, a game: started by the application, held behind the main menu in
// instant-load mode, run every frame tick, ended with a short ending interval. It owns the
// outcome (EndGameState, written by gameplay and polled by the application) and the running
// figures the HUD shows; it turns the primary pointer into taps and swipes, holds the level's
// camera rig with its shake presets, and runs the tutorial-indicator routines. Every phase
// and input event is forwarded to the installed level processor.
//
// The state machine steps once per frame tick. It sits on the application's root object,
// which is created before the level's gameplay objects, so in every frame it ticks before
// them: a gameplay component that hides the joystick graphics has the last word.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "app/end_game_state.h"
#include "app/game_manager_state.h"
#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_object.h"
#include "ui/hud_coin_account.h"

namespace engine {
class Camera;
class VirtualCamera;
class VirtualJoystick;
struct FollowStage;
struct AimStage;
}  // namespace engine

namespace entourage {

class CLevelProcessorBase;
class CUserPersistentData;
class ICameraShaker;

class CGameManagerBase : public engine::Component, public IHudCoinAccount {
  ENGINE_TYPE(CGameManagerBase)
 public:
  // Gesture thresholds (fixed).
  static constexpr float kMinSwipeDurationSec = 0.001f;
  static constexpr float kMaxSwipeDurationSec = 0.25f;
  static constexpr float kSwipeTravelPixels = 50;
  static constexpr float kDragIndicatorCheckPeriodSec = 0.5f;

  static inline engine::Ref<CGameManagerBase> Instance;

  // Design-time fields, in order.
  engine::Ref<CLevelProcessorBase> LevelProcessor;  // installed by the active level
  engine::Ref<engine::VirtualJoystick> Joystick;
  bool ShowJoystickGraphics = true;
  bool GamePlayTouchAnalyticsLogEnabled = true;
  bool MainMenuTouchAnalyticsLogEnabled = true;
  float GameEndingIntervalSec = 0.5f;
  int TargetFrameRate = 50;
  bool TargetFrameRateEnable = true;
  bool OverrideCameraFarNearPlaneDistance = false;
  float NearClipDistanceMeter = 0.3f;
  float FarClipDistanceMeter = 1000;

  void Describe(engine::Fields& f) override;

  // Overridable steps, in slot order.
  void OnCreate() override;
  virtual void OnRestartCompleted() {}
  void OnFirstFrame() override;
  virtual void AdjustFog() {}
  virtual std::string GetGameResultText() const;
  virtual void ReturnedToMainMenu();
  virtual void StartGame();
  virtual void AdjustCam() {}
  virtual void OnMouseDownStart();
  virtual void OnMouseDown();
  virtual void OnMouseUp();
  virtual void OnTurnRight() {}
  virtual void OnTurnLeft() {}
  virtual void OnSwipe(float /*angle*/) {}
  virtual void OnSwipeUp(float /*angle*/) {}
  virtual void OnSwipeDown(float /*angle*/) {}
  virtual void GetInputs();
  virtual void ProcessFeverMode() {}
  virtual void UpdateGameState() {}
  virtual void InitStateHandler() {}
  virtual void RunGameWhileWaitingTabToStart();
  virtual void PrerunOnce();
  virtual void RunGame();
  virtual void GameEndingStarted();
  virtual void EndGame();
  virtual void NotifyInstantModeTabToStartReceived();
  virtual void GameManagerStateMachine();
  void OnFrameTick() override;
  virtual void OnRestartEntered();
  virtual void OnLevelSkipped();
  virtual bool GetGameIsReadyToShowInterstitialAd() const { return false; }

  void OnDestroy() override;

  // From the application.
  void StartLevel();  // a new game: figures, outcome and ending timer start afresh
  void EndLevelRequest() { GameManagerState = EGameManagerState::EndRequest; }
  void ImmadiateEndLevel();

  // Outcome.
  void SetEndGameState(EEndGameState val) { EndGameState = val; }
  void SetEndGameStateFailWithReason(EEndGameState val, int fail_reason);
  EEndGameState GetEndGameState() const { return EndGameState; }
  bool GetIsGameEnded() const { return EndGameState != EEndGameState::YetUndetermined; }
  bool GetIsLevelFailed() const { return EndGameState == EEndGameState::Fail; }
  bool GetIsLevelWin() const { return EndGameState == EEndGameState::Win; }
  bool GetIsGameRunning() const { return GameManagerState == EGameManagerState::Run; }
  bool GetIsInFeverMode() const { return IsInFeverMode; }
  EGameManagerState GetGameManagerState() const { return GameManagerState; }
  // Puts the machine in `state` as it stands (tests drive the state table from any row).
  void SetGameManagerState(EGameManagerState state) { GameManagerState = state; }
  EMouseState GetMouseState() const { return MouseState; }

  // Figures.
  float GetFeverModePercent() const { return FeverModePercent; }
  void SetFeverModePercent(float val) { FeverModePercent = val; }
  float GetProgressPercent() const { return ProgressPercent; }
  void SetProgressPercent(float val) { ProgressPercent = val; }
  int GetItemCount() const { return ItemCount; }
  void SetItemCount(int val) { ItemCount = val; }
  const std::string& GetItemName() const { return ItemName; }
  void SetItemName(std::string_view val) { ItemName.assign(val); }
  int GetCoinCollected() const { return CoinCollected; }
  void SetCoinCollected(int val) { CoinCollected = val; }
  glm::vec3 GetWinParticlesPosition() const { return WinParticlesPosition; }
  void SetWinParticlesPosition(glm::vec3 val) { WinParticlesPosition = val; }
  int GetStage() const { return Stage; }
  void SetStage(int val) { Stage = val; }
  CUserPersistentData* GetUserPersistentData() const;

  // Collect popups; the session count grows by `point` at once. `credit_on_landing` false:
  // the coins are already in the balance, and the popup only shows them.
  virtual void CollectReward(glm::vec3 position, int point, glm::vec3 screen_offset,
                             bool play_reward_sound, bool credit_on_landing = true);
  virtual void CollectRewardVeryImportant(glm::vec3 position, int point, glm::vec3 screen_offset);
  void CollectRewardVeryImportant(glm::vec3 position, int point, glm::vec3 screen_offset,
                                  float mid_delay);

  // Camera.
  engine::Camera* GetCam() const;
  // Finds the rig's virtual camera and the shaker beside it.
  void SetCameraRig(engine::SceneObject* rig);
  // A shaker of its own (an ICameraShaker component) instead of the one on the rig.
  void SetCameraShaker(engine::Component* shaker) { CameraShaker = shaker; }
  void SetCameraTarget(engine::SceneObject* target);
  engine::VirtualCamera* GetVirtualCamera() const;
  engine::FollowStage* GetFollowBody() const;
  engine::AimStage* GetAimComposer() const;
  ICameraShaker* GetCameraShaker() const;
  glm::vec3 GetCameraFollowOffset() const;
  void SetCameraFollowOffset(glm::vec3 offset);
  // Glides the follow offset to `to` over `duration_sec` (t is not clamped: the last frame may
  // pass `to` by up to one frame of motion). A duration of 0 or less sets `to` at once.
  void AdjustCameraFollowOffsetTimed(glm::vec3 to, float duration_sec);
  void ShakeCameraWeak();
  void ShakeCameraStrong();
  void ShakeSmall();
  void CameraShakeCustom(float amp, float freq, float duration);

  // Tutorial indicators.
  void StartHorizontalDragIndicator(float duration_sec, bool exit_first_drag);
  void StartHorizontalSwipeIndicator(float duration_sec, bool exit_first_drag);
  void StartTapAndDragIndicator(float duration_sec, bool exit_first_drag);
  // The running drag indicator's routine, 0 when none runs.
  engine::RoutineHandle GetHorizontalDragIndicatorHandle() const {
    return HorizontalDragIndicatorCrHandle;
  }

  // The joystick graphics per ShowJoystickGraphics.
  void ApplyJoystickGraphics();

  // The HUD's coin account.
  int GetHudTotalCoins() const override;
  int GetHudSessionCoins() const override { return CoinCollected; }
  void CreditHudCoins(int coins) override;

  // Swipe bearing of a release: clockwise from screen-up, 0 up, 90 right, 180 down, 270 left.
  static float SwipeAngle(float dx, float dy);
  static bool IsSwipeDuration(float duration_sec);

 protected:
  bool IsInstantLaunchMode() const;
  void PublishPlain(int subject_key);
  void LogTouches(bool main_menu);

 private:
  // Run time.
  engine::Ref<engine::Camera> Cam;
  EGameManagerState GameManagerState = EGameManagerState::Wait;
  EEndGameState EndGameState = EEndGameState::YetUndetermined;
  engine::Ref<CUserPersistentData> UserPersistentData;
  CTickTock EndGameTimer;
  bool IsInFeverMode = false;
  EMouseState MouseState = EMouseState::Idle;
  int CoinCollected = 0;
  float FeverModePercent = 0;
  float ProgressPercent = 0;
  int ItemCount = 0;
  std::string ItemName;
  glm::vec3 WinParticlesPosition{0, 0, 0};
  engine::Ref<engine::Component> CameraShaker;  // implements ICameraShaker
  engine::Ref<engine::SceneObject> CameraRig;
  engine::Ref<engine::VirtualCamera> mVirtualCamera;
  SMouseData TouchStart;
  SMouseData TouchEnd;
  engine::RoutineHandle HorizontalDragIndicatorCrHandle = 0;
  float GameStartTimeSec = 0;
  int Stage = 0;

  void ClassifyRelease();
  engine::Routine FollowOffsetGlide(glm::vec3 to, float duration_sec);
  engine::Routine HorizontalDragIndicatorRoutine(float duration_sec, bool exit_first_drag);
  engine::Routine HorizontalSwipeIndicatorRoutine(float duration_sec, bool exit_first_drag);
  engine::Routine TapAndDragIndicatorRoutine(float duration_sec, bool exit_first_drag);
  bool IsPointerHeld() const;
  glm::vec3 PointerPosition() const;
};

}  // namespace entourage
