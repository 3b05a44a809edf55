/*
 * Runs one level's session: a state machine stepped once per frame tick carries the game from its
 * start through the pre-run and the run to a timed ending. StartLevel resets the session and arms
 * the machine, and the level processor, when there is one, has the phases and pointer events
 * forwarded to it. During the run, pointer input is read first and turned into touch and swipe
 * calls, then the level itself is stepped. The outcome and the collected coins are kept here for
 * others to read, beside the link to the virtual camera rig and the timed tutorial indicators.
 */
#include "app/game_manager_base.h"

#include <cmath>
#include <exception>
#include <memory>

#include "app/app_base.h"
#include "app/app_flow_partners.h"
#include "app/cam_ratio_adjuster.h"
#include "app/level_processor_base.h"
#include "app/saturating_int.h"
#include "app/scene_manager_base.h"
#include "app/user_persistent_data.h"
#include "effects/i_camera_shaker.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/virtual_joystick.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {
namespace {

constexpr float kRadToDeg = 57.29578f;

// Looked up anew at each use and null when there is no HUD, so callers test the result every time.
CGameplayUIBase* Hud() { return CGameplayUIBase::Instance.Get(); }

}  // namespace

void CGameManagerBase::Describe(engine::Fields& f) {
  f("Joystick", Joystick);
  f("ShowJoystickGraphics", ShowJoystickGraphics);
  f("GamePlayTouchAnalyticsLogEnabled", GamePlayTouchAnalyticsLogEnabled);
  f("MainMenuTouchAnalyticsLogEnabled", MainMenuTouchAnalyticsLogEnabled);
  f("GameEndingIntervalSec", GameEndingIntervalSec);
  f("TargetFrameRate", TargetFrameRate);
  f("TargetFrameRateEnable", TargetFrameRateEnable);
  f("OverrideCameraFarNearPlaneDistance", OverrideCameraFarNearPlaneDistance);
  f("NearClipDistanceMeter", NearClipDistanceMeter);
  f("FarClipDistanceMeter", FarClipDistanceMeter);
}

// ---- lifecycle -----------------------------------------------------------------------------

void CGameManagerBase::OnCreate() {
  EndGameTimer = CTickTock(GetWorld().GetTime());
  Cam = GetSceneObject().GetComponentInChildren<engine::Camera>(true);
  // Must sit on this same scene object; without it the coin total reads 0 and credits are dropped.
  UserPersistentData = GetComponent<CUserPersistentData>();
  if (TargetFrameRateEnable) GetWorld().GetTime().SetTargetFrameRate(TargetFrameRate);
  Instance = this;
}

void CGameManagerBase::OnFirstFrame() { ApplyJoystickGraphics(); }

engine::Camera* CGameManagerBase::GetCam() const { return Cam.Get(); }

void CGameManagerBase::OnDestroy() {
  // Another manager may have registered itself since, and its registration must survive this one's
  // end.
  if (Instance == this) Instance = nullptr;
}

void CGameManagerBase::OnFrameTick() { GameManagerStateMachine(); }

// ---- the game ------------------------------------------------------------------------------

void CGameManagerBase::StartLevel() {
  EndGameTimer = CTickTock(GetWorld().GetTime());
  // StartGame leaves the machine in Wait, so Init has to be set after it or the level would never
  // begin to run. EndGameState is also cleared afterwards, which discards an outcome written by a
  // GameStarted listener or by the processor's StartLevel.
  StartGame();
  GameManagerState = EGameManagerState::Init;
  EndGameState = EEndGameState::YetUndetermined;
  // Zero point for the seconds that SetEndGameStateFailWithReason reports.
  GameStartTimeSec = CTime::GetTimeFromStartup(GetWorld().GetTime());
}

void CGameManagerBase::StartGame() {
  ApplyJoystickGraphics();
  CoinCollected = 0;
  FeverModePercent = 0;
  ProgressPercent = 0;
  ItemCount = 0;
  // Without a camera the position keeps its previous value.
  if (const engine::Camera* cam = Cam.Get())
    WinParticlesPosition = cam->GetSceneObject().GetPosition();
  MouseState = EMouseState::Idle;
  GameManagerState = EGameManagerState::Wait;
  AdjustCam();
  // Listeners hear of the start after the counters are reset and before the processor starts its
  // level.
  PublishPlain(CGameSubjects::GameStarted);
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->StartLevel();
}

void CGameManagerBase::GameManagerStateMachine() {
  // One state is handled per call, so with a late-load launch the first tick after StartLevel does
  // Init, the second the pre-run, and the third is the first to run the game.
  switch (GameManagerState) {
    case EGameManagerState::Wait:
      break;
    case EGameManagerState::Init:
      InitStateHandler();
      // Chosen after InitStateHandler, so a state set inside that handler does not last. In
      // instant mode the machine stays in the waiting state until
      // NotifyInstantModeTabToStartReceived.
      GameManagerState = IsInstantLaunchMode() ? EGameManagerState::WaitTabToStartInInstantMode
                                               : EGameManagerState::Prerun;
      break;
    case EGameManagerState::WaitTabToStartInInstantMode:
      RunGameWhileWaitingTabToStart();
      break;
    case EGameManagerState::Prerun:
      // Set first, so a request made by a pre-run listener is not overwritten.
      GameManagerState = EGameManagerState::Run;
      PrerunOnce();
      break;
    case EGameManagerState::Run:
      RunGame();
      break;
    case EGameManagerState::EndRequest:
      GameManagerState = EGameManagerState::Ending;
      GameEndingStarted();
      // Starts the interval that the Ending state measures with Tock, so the time spent in
      // GameEndingStarted is not part of the reference.
      EndGameTimer.Tick();
      break;
    case EGameManagerState::Ending:
      // Strictly more than the interval.
      if (EndGameTimer.Tock() > GameEndingIntervalSec) {
        // Set before EndGame, so EndGame runs once per ending and a state requested from inside it
        // is kept.
        GameManagerState = EGameManagerState::Ended;
        EndGame();
      }
      break;
    case EGameManagerState::Ended:
      break;
    default:
      // Reached only by a value outside the handled states, for example one cast from an integer.
      // The state is left alone, so the message repeats each tick.
      engine::Log::Error(
          "CGameManagerBase on \"" + GetSceneObject().GetPath() + "\": GameManagerState " +
          std::to_string(static_cast<int>(GameManagerState)) + " is not a state; nothing done");
      break;
  }
  // Reapplied in every state, so a change of ShowJoystickGraphics shows by the next tick, even
  // while waiting.
  ApplyJoystickGraphics();
}

void CGameManagerBase::RunGameWhileWaitingTabToStart() {
  // GetInputs is not called here, so touches behind the menu produce no mouse or swipe calls; they
  // can only be logged.
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->RunLevelAtTabToStartWait();
  if (MainMenuTouchAnalyticsLogEnabled) LogTouches(true);
}

void CGameManagerBase::PrerunOnce() {
  PublishPlain(CGameSubjects::GamePreRunOnce);
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->PrerunOnce();
}

void CGameManagerBase::RunGame() {
  // Input comes first so that the processor has its pointer events before RunLevel of the same
  // frame.
  GetInputs();
  AdjustCam();
  ProcessFeverMode();
  AdjustFog();
  ApplyJoystickGraphics();
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->RunLevel();
  if (GamePlayTouchAnalyticsLogEnabled) LogTouches(false);
}

void CGameManagerBase::GameEndingStarted() {
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->LevelEndingStarted();
}

void CGameManagerBase::EndGame() {
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->EndLevel();
}

void CGameManagerBase::NotifyInstantModeTabToStartReceived() {
  if (CGameplayUIBase* hud = Hud()) hud->ShowGamePlayRunModeAddOnUIs(true);
  // The current state is not checked: callers should use this only while the machine waits for the
  // first tap, since in a running game it would repeat the pre-run step.
  GameManagerState = EGameManagerState::Prerun;
}

void CGameManagerBase::ImmadiateEndLevel() {
  // Skips both LevelEndingStarted and the ending interval. Ended is set last here, unlike in the
  // timed ending, so it overrides any state set during EndGame.
  EndGame();
  GameManagerState = EGameManagerState::Ended;
}

void CGameManagerBase::ReturnedToMainMenu() {
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->ReturnedToMainMenu();
}

void CGameManagerBase::OnRestartEntered() {
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->OnRestartEntered();
}

void CGameManagerBase::OnLevelSkipped() {
  // Zero means no drag indicator is running. A stopped routine never reaches its own hide call or
  // handle reset, so both are done here.
  if (HorizontalDragIndicatorCrHandle != 0) {
    StopRoutine(HorizontalDragIndicatorCrHandle);
    HorizontalDragIndicatorCrHandle = 0;
    if (CGameplayUIBase* hud = Hud()) hud->HideHorizontalDragIndicator();
  }
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->OnLevelSkipped();
}

// ---- outcome and figures -------------------------------------------------------------------

void CGameManagerBase::SetEndGameStateFailWithReason(EEndGameState val, int fail_reason) {
  // The value is stored as given and a reason is recorded whatever it is, so callers pass Fail
  // themselves. The state machine is not moved by this call.
  EndGameState = val;
  if (auto* reasons = FindFlowPartner<IFlowLevelFailReasons>(GetWorld()))
    reasons->AddLevelFailReason(fail_reason,
                                CTime::GetTimeFromStartup(GetWorld().GetTime()) - GameStartTimeSec);
}

std::string CGameManagerBase::GetGameResultText() const {
  const CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  // In a scene that can be neither won nor failed the text is "Completed" whatever the outcome,
  // even an undetermined one. Without a scene manager the outcome decides.
  if (scenes && !scenes->GetIsLevelFailableOrWinable()) return "Completed";
  switch (EndGameState) {
    case EEndGameState::Win:
      return "Completed";
    case EEndGameState::Fail:
      return "Failed";
    default:
      return "";
  }
}

CUserPersistentData* CGameManagerBase::GetUserPersistentData() const {
  return UserPersistentData.Get();
}

int CGameManagerBase::GetHudTotalCoins() const {
  const CUserPersistentData* user = UserPersistentData.Get();
  return user ? user->GetTotalCoins() : 0;
}

void CGameManagerBase::CreditHudCoins(int coins) {
  if (CUserPersistentData* user = UserPersistentData.Get()) user->AddCoins(coins);
}

void CGameManagerBase::CollectReward(glm::vec3 position, int point, glm::vec3 screen_offset,
                                     bool play_reward_sound, bool credit_on_landing) {
  // The HUD only plays the collection and is told whether to credit on landing. CoinCollected, the
  // session's own count, grows at once and also when there is no HUD; the persistent total is not
  // touched here.
  if (CGameplayUIBase* hud = Hud())
    hud->StartPointCollectAnim(position, point, screen_offset, play_reward_sound,
                               credit_on_landing);
  CoinCollected = SaturatingAdd(CoinCollected, point);
}

void CGameManagerBase::CollectRewardVeryImportant(glm::vec3 position, int point,
                                                  glm::vec3 screen_offset) {
  if (CGameplayUIBase* hud = Hud())
    hud->StartPointCollectAnimVeryImportant(position, point, screen_offset);
  CoinCollected = SaturatingAdd(CoinCollected, point);
}

void CGameManagerBase::CollectRewardVeryImportant(glm::vec3 position, int point,
                                                  glm::vec3 screen_offset, float mid_delay) {
  if (CGameplayUIBase* hud = Hud())
    hud->StartPointCollectAnimVeryImportant(position, point, screen_offset, mid_delay);
  CoinCollected = SaturatingAdd(CoinCollected, point);
}

// ---- pointer input -------------------------------------------------------------------------

void CGameManagerBase::GetInputs() {
  const engine::Input& input = GetWorld().GetInput();
  // A touch pressed in one frame, held for two more and released in the next gives
  // OnMouseDownStart once, OnMouseDown three times and OnMouseUp once. The release frame does not
  // call OnMouseDown.
  switch (MouseState) {
    case EMouseState::Idle:
      if (input.WasPointerPressed()) {
        OnMouseDownStart();
        OnMouseDown();
        MouseState = EMouseState::Down;
      }
      break;
    case EMouseState::Down:
      if (input.WasPointerReleased()) {
        OnMouseUp();
        MouseState = EMouseState::Up;
      } else {
        OnMouseDown();
      }
      break;
    case EMouseState::Up:
      MouseState = EMouseState::Idle;
      break;
  }
}

void CGameManagerBase::OnMouseDownStart() {
  // Time and place are stored before the processor is told, so its handler can rely on them. The
  // pair is later compared with TouchEnd.
  TouchStart = {CTime::GetTime(GetWorld().GetTime()), PointerPosition()};
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->OnMouseDownStart();
}

void CGameManagerBase::OnMouseDown() {
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->OnMouseDown();
}

void CGameManagerBase::OnMouseUp() {
  TouchEnd = {CTime::GetTime(GetWorld().GetTime()), PointerPosition()};
  // Needs TouchEnd from the line above. Swipe calls therefore arrive before the processor's
  // OnMouseUp for the same release.
  ClassifyRelease();
  if (CLevelProcessorBase* processor = LevelProcessor.Get()) processor->OnMouseUp();
}

float CGameManagerBase::SwipeAngle(float dx, float dy) {
  // Turns the counterclockwise angle from the x axis into a clockwise one from straight up,
  // between 0 and 360. Right gives atan2 0, a = -90 and the result 90; down gives 180; left gives
  // atan2 180, a = 90 and the result 270.
  const float a = std::atan2(dy, dx) * kRadToDeg - 90.0f;
  // + 0: a straight-up swipe reads 0, not -0.
  return (a > 0 ? 360.0f - a : -a) + 0.0f;
}

bool CGameManagerBase::IsSwipeDuration(float duration_sec) {
  // The lower limit is exclusive and the upper one inclusive.
  return duration_sec > kMinSwipeDurationSec && duration_sec <= kMaxSwipeDurationSec;
}

void CGameManagerBase::ClassifyRelease() {
  if (!IsSwipeDuration(TouchEnd.Time - TouchStart.Time)) return;
  const float dx = TouchEnd.Position.x - TouchStart.Position.x;
  const float dy = TouchEnd.Position.y - TouchStart.Position.y;
  const float angle = SwipeAngle(dx, dy);
  // Called before the travel tests, so a release within the duration range reaches OnSwipe however
  // short its travel.
  OnSwipe(angle);
  // Vertical travel is tested first and alone: once it passes the threshold, the swipe counts as
  // up or down even if the horizontal travel is larger.
  if (dy > kSwipeTravelPixels) {
    OnSwipeUp(angle);
  } else if (dy < -kSwipeTravelPixels) {
    // What is left has little vertical travel, so passing the straight-line distance means the
    // movement was mainly sideways.
    OnSwipeDown(angle);
  } else if (std::sqrt(dx * dx + dy * dy) > kSwipeTravelPixels) {
    // A mostly horizontal swipe is reported as an up swipe, snapped to a side near the horizon.
    if ((angle >= 0 && angle <= 90) || (angle >= 270 && angle <= 360)) {
      OnSwipeUp(angle);
    } else if (angle >= 255 && angle < 270) {
      // Up to 15 degrees below the horizontal still counts. Travel of -100, -10 has the angle
      // 264.3 and is reported as -90, while 100, -10 has 95.7 and is reported as 90. Left swipes
      // at or above the horizontal keep their 270 to 360 angle, so OnSwipeUp must accept both
      // forms for left.
      OnSwipeUp(-90);
    } else if (angle > 90 && angle <= 105) {
      OnSwipeUp(90);
    }
  }
}

void CGameManagerBase::LogTouches(bool main_menu) {
  const engine::Input& input = GetWorld().GetInput();
  const bool pressed = input.WasPointerPressed();
  const bool released = input.WasPointerReleased();
  if (!pressed && !released) return;  // most frames: no look-up for the hub
  IFlowAnalytics* analytics = FindFlowPartner<IFlowAnalytics>(GetWorld());
  if (!analytics) return;
  const int zone = analytics->GetSceenTouchZone(PointerPosition());
  // Press and release are tested separately because both can fall in one frame; the start is then
  // logged before the end, with the same zone.
  if (pressed) {
    if (main_menu)
      analytics->LogMainMenuScreenTouchStart(zone);
    else
      analytics->LogGamePlayScreenTouchStart(zone);
  }
  if (released) {
    if (main_menu)
      analytics->LogMainMenuScreenTouchEnd(zone);
    else
      analytics->LogGamePlayScreenTouchEnd(zone);
  }
}

bool CGameManagerBase::IsPointerHeld() const { return GetWorld().GetInput().IsPointerHeld(); }

glm::vec3 CGameManagerBase::PointerPosition() const {
  const glm::vec2 p = GetWorld().GetInput().GetPointerPosition();
  return {p.x, p.y, 0};
}

// ---- camera --------------------------------------------------------------------------------

void CGameManagerBase::SetCameraRig(engine::SceneObject* rig) {
  CameraRig = rig;
  engine::VirtualCamera* cam =
      rig ? rig->GetComponentInChildren<engine::VirtualCamera>(true) : nullptr;
  // A null rig, or one without a virtual camera, clears the link: the stage getters then return
  // null, the follow offset reads zero and the setters do nothing.
  mVirtualCamera = cam;
  CameraShaker = nullptr;
  if (cam) {
    // Only the virtual camera's own scene object is searched, and the first shaker not already
    // queued for destruction is taken. The reference is held as a component, which is why
    // GetCameraShaker casts it back to the interface.
    for (const auto& c : cam->GetSceneObject().GetComponents()) {
      if (dynamic_cast<ICameraShaker*>(c.get()) && !c->IsDestroyQueued()) {
        CameraShaker = c.get();
        break;
      }
    }
    if (OverrideCameraFarNearPlaneDistance) {
      cam->SetFarClipPlane(FarClipDistanceMeter);
      cam->SetNearClipPlane(NearClipDistanceMeter);
    }
  }
  if (CCamRatioAdjuster* adjuster = CCamRatioAdjuster::Instance.Get())
    adjuster->AdjustCamRatio(cam);
}

void CGameManagerBase::SetCameraTarget(engine::SceneObject* target) {
  // The target is not remembered, so the rig has to be set first, and a new rig needs its target
  // set again.
  if (engine::VirtualCamera* cam = mVirtualCamera.Get()) {
    cam->SetLookAt(target);
    cam->SetFollow(target);
  }
}

engine::VirtualCamera* CGameManagerBase::GetVirtualCamera() const { return mVirtualCamera.Get(); }

engine::FollowStage* CGameManagerBase::GetFollowBody() const {
  engine::VirtualCamera* cam = mVirtualCamera.Get();
  return cam ? &cam->GetFollowStage() : nullptr;
}

engine::AimStage* CGameManagerBase::GetAimComposer() const {
  engine::VirtualCamera* cam = mVirtualCamera.Get();
  return cam ? &cam->GetAimStage() : nullptr;
}

ICameraShaker* CGameManagerBase::GetCameraShaker() const {
  return dynamic_cast<ICameraShaker*>(CameraShaker.Get());
}

glm::vec3 CGameManagerBase::GetCameraFollowOffset() const {
  const engine::VirtualCamera* cam = mVirtualCamera.Get();
  return cam ? cam->GetFollowOffset() : glm::vec3{0, 0, 0};
}

void CGameManagerBase::SetCameraFollowOffset(glm::vec3 offset) {
  if (engine::VirtualCamera* cam = mVirtualCamera.Get()) cam->SetFollowOffset(offset);
}

void CGameManagerBase::AdjustCameraFollowOffsetTimed(glm::vec3 to, float duration_sec) {
  // Written as a negation so that NaN is caught along with zero and negative durations; the glide
  // divides by this value.
  if (!(duration_sec > 0)) {
    SetCameraFollowOffset(to);
    return;
  }
  StartRoutine(FollowOffsetGlide(to, duration_sec));
}

engine::Routine CGameManagerBase::FollowOffsetGlide(glm::vec3 to, float duration_sec) {
  // Read once, so the movement is linear from where the camera stood at the start. Going from 4 to
  // 8 over 2 seconds, an elapsed 0.5 gives t = 0.25 and the offset 5.
  const glm::vec3 from = GetCameraFollowOffset();
  float elapsed = 0;
  while (true) {
    elapsed += CTime::GetDeltaTime(GetWorld().GetTime());
    const float t = elapsed / duration_sec;
    SetCameraFollowOffset(from + (to - from) * t);
    if (t >= 1) co_return;
    co_await engine::NextFrame();
  }
}

void CGameManagerBase::ShakeCameraWeak() { CameraShakeCustom(3, 10, 0.5f); }
void CGameManagerBase::ShakeCameraStrong() { CameraShakeCustom(10, 15, 0.5f); }
void CGameManagerBase::ShakeSmall() { CameraShakeCustom(0.5f, 20, 0.05f); }

void CGameManagerBase::CameraShakeCustom(float amp, float freq, float duration) {
  // Without a shaker on the current rig the request is dropped silently, and so are the three
  // presets above.
  if (ICameraShaker* shaker = GetCameraShaker()) shaker->Shake(amp, freq, duration);
}

// ---- tutorial indicators -------------------------------------------------------------------

void CGameManagerBase::StartHorizontalDragIndicator(float duration_sec, bool exit_first_drag) {
  // This is the one indicator whose handle is kept, because OnLevelSkipped has to be able to stop
  // it early.
  HorizontalDragIndicatorCrHandle =
      StartRoutine(HorizontalDragIndicatorRoutine(duration_sec, exit_first_drag));
}

void CGameManagerBase::StartHorizontalSwipeIndicator(float duration_sec, bool exit_first_drag) {
  // No handle is kept, so this indicator runs until its own end condition holds.
  StartRoutine(HorizontalSwipeIndicatorRoutine(duration_sec, exit_first_drag));
}

void CGameManagerBase::StartTapAndDragIndicator(float duration_sec, bool exit_first_drag) {
  StartRoutine(TapAndDragIndicatorRoutine(duration_sec, exit_first_drag));
}

engine::Routine CGameManagerBase::HorizontalDragIndicatorRoutine(float duration_sec,
                                                                 bool exit_first_drag) {
  if (CGameplayUIBase* hud = Hud()) hud->ShowHorizontalDragIndicator();
  const float ref = CTime::GetTime(GetWorld().GetTime());
  while (true) {
    // Both end conditions are looked at only once per period, so the indicator stays for at least
    // one period and a timed end falls on the first check at or after duration_sec.
    co_await engine::Wait(kDragIndicatorCheckPeriodSec);
    if (exit_first_drag && IsPointerHeld()) break;
    if (CTime::GetTime(GetWorld().GetTime()) - ref >= duration_sec) break;
  }
  // Looked up again because the HUD may have gone during the waits.
  if (CGameplayUIBase* hud = Hud()) hud->HideHorizontalDragIndicator();
  // Tells OnLevelSkipped that nothing is left to stop.
  HorizontalDragIndicatorCrHandle = 0;
}

engine::Routine CGameManagerBase::HorizontalSwipeIndicatorRoutine(float duration_sec,
                                                                  bool exit_first_drag) {
  if (CGameplayUIBase* hud = Hud()) hud->ShowHorizontalSwipeIndicator();
  const float ref = CTime::GetTime(GetWorld().GetTime());
  while (true) {
    co_await engine::NextFrame();
    // Goes by the recorded touch times, not by a held pointer: the hint ends once a touch of swipe
    // length has been released. Travel is not considered.
    if (exit_first_drag && IsSwipeDuration(TouchEnd.Time - TouchStart.Time)) break;
    if (CTime::GetTime(GetWorld().GetTime()) - ref >= duration_sec) break;
  }
  if (CGameplayUIBase* hud = Hud()) hud->HideHorizontalSwipeIndicator();
}

engine::Routine CGameManagerBase::TapAndDragIndicatorRoutine(float duration_sec,
                                                             bool exit_first_drag) {
  if (CGameplayUIBase* hud = Hud()) hud->ShowTapAndDragIndicator();
  const float ref = CTime::GetTime(GetWorld().GetTime());
  while (true) {
    co_await engine::NextFrame();
    // Holding the pointer is enough; no drag distance is required. This is checked every frame, so
    // a short touch is noticed sooner than by the periodic drag indicator.
    if (exit_first_drag && IsPointerHeld()) break;
    if (CTime::GetTime(GetWorld().GetTime()) - ref >= duration_sec) break;
  }
  if (CGameplayUIBase* hud = Hud()) hud->HideTapAndDragIndicator();
}

// ---- helpers -------------------------------------------------------------------------------

void CGameManagerBase::ApplyJoystickGraphics() {
  if (engine::VirtualJoystick* joystick = Joystick.Get())
    joystick->SetGraphicsVisible(ShowJoystickGraphics);
}

bool CGameManagerBase::IsInstantLaunchMode() const {
  const CAppBase* app = CAppBase::Instance.Get();
  // Without an app component this is false, and Init goes straight on to the pre-run.
  return app && app->GetIsLaunchModeInstantGameplayLoad();
}

void CGameManagerBase::PublishPlain(int subject_key) {
  // A listener that throws a standard exception is logged and must not stop the caller: StartGame
  // and PrerunOnce still have to reach the level processor afterwards.
  try {
    CSOA::Publish(subject_key, std::make_shared<CObserverArgs>());
  } catch (const std::exception& e) {
    engine::Log::Error("CGameManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": publishing subject " + std::to_string(subject_key) +
                       " failed: " + e.what());
  }
}

}  // namespace entourage
