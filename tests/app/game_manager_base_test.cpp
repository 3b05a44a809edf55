/*
 * Drives the game manager frame by frame through the FlowTest fixture and checks its phases, swipe
 * detection, camera set-up, HUD indicators and outcome records. A test builds a scene, loads a
 * level, which connects the manager to that level's processor and camera rig, then starts the
 * level and steps the clock or moves the pointer. Small fake components record what the manager
 * sends out, so that the tests can compare call lists, not just final state. Time moves only when
 * a test steps it, so the expected durations translate into frame counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/flow_fixture.h"
#include "effects/i_camera_shaker.h"
#include "platform/engine/operations.h"
#include "platform/engine/screen.h"
#include "platform/ui/virtual_joystick.h"

namespace entourage {
namespace {

using test::FlowLevel;
using test::FlowOptions;
using test::FlowTest;
using test::LogCapture;

// One decimal hides the rounding of the angle calculation, so swipe calls can be compared as exact
// strings: 106.699 becomes "Swipe 106.7".
std::string Angle(const char* what, float angle) {
  char text[48];
  std::snprintf(text, sizeof text, "%s %.1f", what, static_cast<double>(angle));
  return text;
}

// Records the three swipe callbacks in one list, so a test sees their order as well as their
// angles. The general callback and the up or down one can both fire for the same release.
class CSwipeProbeGameManager : public CGameManagerBase {
  ENGINE_TYPE(CSwipeProbeGameManager)
 public:
  std::vector<std::string> Calls;
  void OnSwipe(float angle) override { Calls.push_back(Angle("Swipe", angle)); }
  void OnSwipeUp(float angle) override { Calls.push_back(Angle("Up", angle)); }
  void OnSwipeDown(float angle) override { Calls.push_back(Angle("Down", angle)); }
};

// Keeps the keys of the bus messages it receives in arrival order. The tests subscribe it by hand
// to the subjects they want to count.
class CBusProbe : public engine::Component, public IObserver {
  ENGINE_TYPE(CBusProbe)
 public:
  std::vector<int> Keys;
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& args) override {
    // A message without arguments is still recorded, as key 0, so the list length matches the
    // number of notifications.
    Keys.push_back(args ? args->GetKey() : 0);
  }
  int Count(int key) const {
    int n = 0;
    for (int k : Keys) n += k == key ? 1 : 0;
    return n;
  }
};

// Stands on the virtual camera's object in place of a real shaker and turns each request into
// text.
class CFakeShaker : public engine::Component, public ICameraShaker {
  ENGINE_TYPE(CFakeShaker)
 public:
  std::vector<std::string> Shakes;
  void Shake(float amp, float freq, float duration) override {
    char text[64];
    // %g drops trailing zeros and float noise: 10, 15 and 0.5 come out as "10 15 0.5", and 0.05f
    // as "0.05".
    std::snprintf(text, sizeof text, "%g %g %g", static_cast<double>(amp),
                  static_cast<double>(freq), static_cast<double>(duration));
    Shakes.push_back(text);
  }
};

// Collects the fail reasons with the time passed alongside them. The manager can fail a level with
// or without such a component in the scene, and the outcome test covers both.
class CFakeFailReasons : public engine::Component, public IFlowLevelFailReasons {
  ENGINE_TYPE(CFakeFailReasons)
 public:
  std::vector<std::pair<int, float>> Reasons;
  int Sends = 0;
  void AddLevelFailReason(int reason, float seconds) override {
    Reasons.emplace_back(reason, seconds);
  }
  void SendFailReasonsToAnalyticsAndResetFailReasonList() override { ++Sends; }
};

// Created after the application root: hides the joystick graphics in its own frame tick, as
// the player controller does while the character cannot move.
class CJoystickHider : public engine::Component {
  ENGINE_TYPE(CJoystickHider)
 public:
  engine::Ref<engine::VirtualJoystick> Joystick;
  void OnFrameTick() override {
    if (Joystick) Joystick->SetGraphicsVisible(false);
  }
};

// Holds the two sequences most tests share: bringing a level to the Run phase, and performing one
// complete touch.
class GameManagerTest : public FlowTest {
 protected:
  // Late-load, started directly (the app stays in its menu): the level is shown and the game runs.
  void StartGame() {
    // The level is loaded before it is started, so the manager already has its processor and
    // camera. StartLevel leaves the manager in Init; the first of the two steps below takes it to
    // Prerun and the second to Run.
    Step();
    S.Levels->LoadLevel();
    S.Game->StartLevel();
    Step(2);
    ASSERT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);
  }
  // The recorder of the level built first. With a single level in the scene it is also the active
  // one.
  test::CRecordingProcessor& Processor() { return *S.Processors[0]; }
  // A press at `from`, held `frames` frames, released `delta` away; then one idle frame.
  void Gesture(glm::vec2 from, glm::vec2 delta, int frames) {
    // The pointer stays at the starting point while held and moves only in the release frame, so
    // the whole displacement is seen at the release.
    Run->Input.SetPointer(true, from);
    Step();
    // Starts at 1 because the press frame above already counts as held: 10 frames means one step
    // there and nine here.
    for (int i = 1; i < frames; ++i) Step();
    Run->Input.SetPointer(false, from + delta);
    Step();
    Step();
  }
};

TEST_F(GameManagerTest, AGameRunsThroughItsPhasesAndEndsStrictlyAfterTheEndingInterval) {
  FlowOptions options;
  options.Configure = [](CProductSpecificApp&, CGameManagerBase& game, CGameplayUIBase&) {
    // Keeps the manager from applying its own target frame rate, so the 64 set below stays in
    // force.
    game.TargetFrameRateEnable = false;
  };
  Build(options);
  Run->World.GetTime().SetTargetFrameRate(64);  // 1/64 s frames: the clock adds up exactly
  auto* bus = Run->Make("Bus probe")->AddComponent<CBusProbe>();
  CSOA::Subscribe(CGameSubjects::GameStarted, *bus, true);
  CSOA::Subscribe(CGameSubjects::GamePreRunOnce, *bus, true);
  Step();
  S.Levels->LoadLevel();
  // Leaves stale values from an imagined earlier game, so the checks after StartLevel prove that
  // it resets them and not just that they begin at zero.
  S.Game->SetCoinCollected(4);
  S.Game->SetProgressPercent(30);
  S.Game->SetEndGameState(EEndGameState::Fail);
  S.Game->StartLevel();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Init);
  EXPECT_EQ(S.Game->GetEndGameState(), EEndGameState::YetUndetermined);
  EXPECT_EQ(S.Game->GetCoinCollected(), 0);
  EXPECT_EQ(S.Game->GetProgressPercent(), 0);
  EXPECT_EQ(S.Game->GetWinParticlesPosition(), glm::vec3(0, 4, -9));
  // GameStarted goes out inside StartLevel itself, before any frame has passed.
  EXPECT_EQ(bus->Count(CGameSubjects::GameStarted), 1);
  Step();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Prerun);
  Step();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);
  EXPECT_EQ(bus->Count(CGameSubjects::GamePreRunOnce), 1);
  // The step that switched to Run made no RunLevel call, so three more steps give exactly three.
  Step(3);
  EXPECT_EQ(Processor().RunLevelCount, 3);
  EXPECT_TRUE(S.Game->GetIsGameRunning());

  // A request only: the state changes in the next frame. The 0.5 s interval is then 32 frames of
  // 1/64 s, and because the comparison is strict the game ends in frame 33.
  S.Game->EndLevelRequest();
  Step();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ending);
  Step(32);  // exactly 0.5 s: not yet
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ending);
  EXPECT_EQ(Processor().Count("EndLevel"), 0);
  Step();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ended);
  Step(5);
  // The five extra frames in Ended add no second EndLevel. The per-frame RunLevel calls are kept
  // in a counter, outside this list.
  EXPECT_EQ(Processor().Calls, (std::vector<std::string>{"StartLevel", "PrerunOnce",
                                                         "LevelEndingStarted", "EndLevel"}));
  EXPECT_EQ(bus->Count(CGameSubjects::GamePreRunOnce), 1);
}

TEST_F(GameManagerTest, ImmediateEndDuringRunEndsTheGameOnceAndStaysEnded) {
  Build();
  StartGame();
  // Goes from Run to Ended within the call, without a frame in Ending.
  S.Game->ImmadiateEndLevel();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ended);
  // 40 frames are 0.8 s, longer than the 0.5 s ending interval, so a leftover ending timer would
  // show up as a second EndLevel.
  Step(40);
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Ended);
  EXPECT_EQ(Processor().Count("EndLevel"), 1);
}

TEST_F(GameManagerTest, InstantLoadGameWaitsForTheTapBehindTheMenuAndReportsMenuTouches) {
  FlowOptions options;
  // In this mode the level is loaded and started without a call from the test, and the manager
  // then holds in its waiting state.
  options.Mode = EAppLaunchMode::InstantGameplayLoad;
  options.WithAnalytics = true;
  Build(options);
  Step(3);
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::WaitTabToStartInInstantMode);
  EXPECT_GE(Processor().WaitTickCount, 2);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::RunModeAddOns));
  // A full touch while waiting is reported as a menu touch and does not start the game by itself;
  // that takes the explicit notification further down.
  Run->Input.SetPointer(true, {100, 100});
  Step();
  Run->Input.SetPointer(false, {100, 100});
  Step();
  EXPECT_EQ(S.Analytics->Count("MenuTouchStart 7"), 1);
  EXPECT_EQ(S.Analytics->Count("MenuTouchEnd 7"), 1);

  S.Game->NotifyInstantModeTabToStartReceived();
  // The notification changes the state and shows the run-mode HUD at once; Run follows one frame
  // later.
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Prerun);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::RunModeAddOns));
  Step();
  EXPECT_EQ(S.Game->GetGameManagerState(), EGameManagerState::Run);
  // The same touch again: now that the game runs, it is reported under the play names.
  Run->Input.SetPointer(true, {100, 100});
  Step();
  Run->Input.SetPointer(false, {100, 100});
  Step();
  EXPECT_EQ(S.Analytics->Count("PlayTouchStart 7"), 1);
  EXPECT_EQ(S.Analytics->Count("PlayTouchEnd 7"), 1);
}

TEST_F(GameManagerTest, ReleasesAreClassifiedIntoSwipesWithTheFixedThresholds) {
  // One touch and the callbacks it should cause. The delta is in screen pixels with y pointing up.
  struct Case {
    const char* Name;
    int Frames;  // 50 frames a second
    glm::vec2 Delta;
    std::vector<std::string> Calls;
  };
  // Angles run clockwise from straight up: right is 90, down 180, left 270. For {100, -30} the
  // angle is 90 + atan(30/100) = 106.7, too steep for the sideways callback, while {100, -20}
  // gives 101.3 and still counts as sideways. Sideways swipes arrive through OnSwipeUp with the
  // angle snapped to 90, or to 270 or -90 for left. Duration matters too: 15 frames are 0.3 s and
  // give nothing, 10 frames are 0.2 s. A move of length 50 such as {30, 40} gets only the general
  // callback.
  const Case cases[] = {
      {"too slow", 15, {100, 0}, {}},
      {"right", 10, {100, 0}, {"Swipe 90.0", "Up 90.0"}},
      {"left", 10, {-100, 0}, {"Swipe 270.0", "Up 270.0"}},
      {"down", 10, {0, -80}, {"Swipe 180.0", "Down 180.0"}},
      {"up", 10, {0, 80}, {"Swipe 0.0", "Up 0.0"}},
      {"right and a little down", 10, {100, -30}, {"Swipe 106.7"}},
      {"right and less down", 10, {100, -20}, {"Swipe 101.3", "Up 90.0"}},
      {"left and a little down", 10, {-100, -20}, {"Swipe 258.7", "Up -90.0"}},
      {"tap", 5, {0, 0}, {"Swipe 90.0"}},
      {"short move", 10, {30, 40}, {"Swipe 36.9"}},
  };
  Build<CSwipeProbeGameManager>();
  auto* game = static_cast<CSwipeProbeGameManager*>(S.Game);
  StartGame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both lists must be emptied for each case: the probe keeps the previous swipe, and the
    // processor already holds StartLevel and PrerunOnce, which would break the check on the first
    // call.
    game->Calls.clear();
    Processor().Calls.clear();
    Gesture({500, 800}, c.Delta, c.Frames);
    EXPECT_EQ(game->Calls, c.Calls);
    ASSERT_FALSE(Processor().Calls.empty());
    EXPECT_EQ(Processor().Calls.front(), "OnMouseDownStart");
    EXPECT_EQ(Processor().Calls.back(), "OnMouseUp");
    EXPECT_EQ(Processor().Count("OnMouseUp"), 1);
    // The press frame produces OnMouseDownStart and OnMouseDown, so the number of OnMouseDown
    // calls equals the number of held frames.
    EXPECT_EQ(Processor().Count("OnMouseDown"), c.Frames);
    EXPECT_EQ(S.Game->GetMouseState(), EMouseState::Idle);
  }
}

TEST_F(GameManagerTest, CameraRigInstallationAdaptsTheFieldOfViewToTheScreen) {
  struct Case {
    const char* Name;
    int Width;
    int Height;
    ECamAdjusterMode Mode;
    bool Band;  // 2.0 .. 2.2 gives 70 degrees
    bool Orthographic;
    bool Enabled;
    float Fov;
  };
  // The unadjusted angle is 60. Taller than the reference gives 60 * 2340 / 1920 = 73.125; only
  // width gives 60 * 1080 / 1440 = 45 and stays at 60 when the width matches. A 1080 x 2340 screen
  // has the ratio 2.167, inside the 2.0 to 2.2 band, so the band's 70 replaces the calculated
  // value. An orthographic camera skips the calculation but still takes a band, and a disabled
  // adjuster leaves 60 even with one.
  const Case cases[] = {
      {"taller than the reference", 1080, 2340, ECamAdjusterMode::WidthAndHeightRef, false, false,
       true, 73.125f},
      {"only width, same width", 1080, 2340, ECamAdjusterMode::OnlyWidth, false, false, true, 60},
      {"only width, wider", 1440, 2560, ECamAdjusterMode::OnlyWidth, false, false, true, 45},
      {"only height", 1080, 2340, ECamAdjusterMode::OnlyHeight, false, false, true, 60},
      {"a band matches", 1080, 2340, ECamAdjusterMode::WidthAndHeightRef, true, false, true, 70},
      {"orthographic without a band", 1080, 2340, ECamAdjusterMode::WidthAndHeightRef, false, true,
       true, 60},
      {"orthographic with a band", 1080, 2340, ECamAdjusterMode::WidthAndHeightRef, true, true,
       true, 70},
      {"switched off", 1080, 2340, ECamAdjusterMode::WidthAndHeightRef, true, false, false, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Has to come before LoadLevel, which installs the rig and adapts the angle to the size the
    // screen has then.
    engine::Screen::Get().SetSize(c.Width, c.Height);
    FlowOptions options;
    options.Configure = [](CProductSpecificApp&, CGameManagerBase& game, CGameplayUIBase&) {
      game.OverrideCameraFarNearPlaneDistance = true;
      game.NearClipDistanceMeter = 0.5f;
      game.FarClipDistanceMeter = 250;
    };
    Build(options);
    CCamRatioAdjuster& adjuster = *CCamRatioAdjuster::Instance;
    // The adjuster and camera are set after Build and before LoadLevel, because loading is the
    // moment at which their values are read.
    adjuster.CamAdjusterMode = c.Mode;
    adjuster.EnableAdjuster = c.Enabled;
    if (c.Band) adjuster.OverridedAspectRatioEntities.push_back({70, 2.0f, 2.2f});
    S.Camera->Orthographic = c.Orthographic;
    S.Levels->LoadLevel();
    engine::VirtualCamera* cam = S.Game->GetVirtualCamera();
    ASSERT_EQ(cam, S.Rigs[0]);
    EXPECT_NEAR(cam->GetFieldOfView(), c.Fov, 1e-3f);
    EXPECT_EQ(cam->Lens.NearClipPlane, 0.5f);
    EXPECT_EQ(cam->Lens.FarClipPlane, 250.0f);
    // The follow stage and the level processor are picked up in the same load as the camera.
    EXPECT_EQ(S.Game->GetFollowBody(), &cam->GetFollowStage());
    EXPECT_EQ(S.Game->LevelProcessor.Get(), S.Processors[0]);
  }
  // Undoes the sizes set in the loop, as the screen is a global object and not part of the built
  // scene.
  engine::Screen::Get().Reset();
}

TEST_F(GameManagerTest, MissingAdjusterVirtualCameraOrRigAreSkippedWithoutACrash) {
  FlowOptions no_adjuster;
  // Without an adjuster the rig is still installed and keeps its 60 degrees.
  no_adjuster.WithAdjuster = false;
  Build(no_adjuster);
  S.Levels->LoadLevel();
  EXPECT_EQ(S.Game->GetVirtualCamera(), S.Rigs[0]);
  EXPECT_FLOAT_EQ(S.Rigs[0]->GetFieldOfView(), 60);

  LogCapture log;
  Build();
  // The band from 0 to 100 takes in any ordinary screen ratio, so the missing camera is the reason
  // nothing is adjusted, and it is logged once.
  CCamRatioAdjuster::Instance->OverridedAspectRatioEntities.push_back({70, 0, 100});
  CCamRatioAdjuster::Instance->AdjustCamRatio(nullptr);
  EXPECT_EQ(log.Count("Cannot find virtual camera"), 1);

  FlowOptions no_rig;
  no_rig.Levels = {FlowLevel{"Level 1", false, /*WithRig=*/false}};
  Build(no_rig);
  S.Levels->LoadLevel();
  // A missing rig is reported in the log, and loading continues far enough to connect the
  // processor.
  EXPECT_TRUE(log.Contains("no active descendant tagged \"CMCamera\""));
  EXPECT_EQ(S.Game->GetVirtualCamera(), nullptr);
  EXPECT_EQ(S.Game->LevelProcessor.Get(), S.Processors[0]);
  // With no camera these calls must do nothing. The 40 frames give a timed offset change, if one
  // had started, more than its 0.5 s to run.
  S.Game->ShakeCameraStrong();
  S.Game->SetCameraFollowOffset({1, 2, 3});
  S.Game->AdjustCameraFollowOffsetTimed({1, 2, 3}, 0.5f);
  S.Game->SetCameraTarget(S.LevelRoots[0]);
  Step(40);
  EXPECT_EQ(S.Game->GetCameraFollowOffset(), glm::vec3(0, 0, 0));
}

TEST_F(GameManagerTest, ShakePresetsReachTheShakerOnTheVirtualCamera) {
  FlowOptions options;
  // Runs during Build, when the rigs exist but no level is loaded, so the shaker is in place
  // before LoadLevel looks for it.
  options.Configure = [this](CProductSpecificApp&, CGameManagerBase&, CGameplayUIBase&) {
    S.Rigs[0]->GetSceneObject().AddComponent<CFakeShaker>();
  };
  Build(options);
  S.Levels->LoadLevel();
  auto* shaker = S.Rigs[0]->GetComponent<CFakeShaker>();
  ASSERT_EQ(S.Game->GetCameraShaker(), static_cast<ICameraShaker*>(shaker));
  // Each preset is a fixed triple of amplitude, frequency and duration; the custom call passes its
  // three numbers through unchanged.
  S.Game->ShakeCameraWeak();
  S.Game->ShakeCameraStrong();
  S.Game->ShakeSmall();
  S.Game->CameraShakeCustom(1, 2, 3);
  EXPECT_EQ(shaker->Shakes,
            (std::vector<std::string>{"3 10 0.5", "10 15 0.5", "0.5 20 0.05", "1 2 3"}));
}

TEST_F(GameManagerTest, FollowOffsetGlidesOverTheDurationAndAZeroDurationJumps) {
  Build();
  S.Levels->LoadLevel();
  S.Game->SetCameraFollowOffset({0, 0, -10});
  S.Game->AdjustCameraFollowOffsetTimed({0, 5, -5}, 0.5f);
  StepSeconds(0.25);
  // Half of the 0.5 s has passed, so y is near 2.5. One frame moves it by 5 * 0.02 / 0.5 = 0.2,
  // and the 0.3 tolerance allows for one frame more or less.
  const glm::vec3 half = S.Game->GetCameraFollowOffset();
  EXPECT_NEAR(half.y, 2.5f, 0.3f);
  StepSeconds(0.4);
  const glm::vec3 end = S.Game->GetCameraFollowOffset();
  // t is not clamped: the last frame may pass the target by up to one frame of motion.
  EXPECT_GE(end.y, 5.0f - 1e-4f);
  EXPECT_LE(end.y, 5.0f + 5.0f * 0.02f / 0.5f + 1e-4f);
  // Once the glide is over, nothing may move the offset any more.
  Step(10);
  EXPECT_EQ(S.Game->GetCameraFollowOffset(), end);

  // Zero and negative durations apply the target inside the call.
  for (float duration : {0.0f, -1.0f}) {
    S.Game->AdjustCameraFollowOffsetTimed({1, 2, 3}, duration);
    EXPECT_EQ(S.Game->GetCameraFollowOffset(), glm::vec3(1, 2, 3));
    // Sets another value and lets a frame pass: had the jump left a routine running, it would
    // overwrite this one.
    S.Game->SetCameraFollowOffset({0, 0, 0});
    Step();
    EXPECT_EQ(S.Game->GetCameraFollowOffset(), glm::vec3(0, 0, 0));
  }
}

TEST_F(GameManagerTest, DragIndicatorChecksEveryHalfSecondAndASkipStopsIt) {
  Build();
  StartGame();
  // The second argument allows an early exit when the pointer is pressed. The indicator appears
  // during the call, and a nonzero handle marks its routine as running.
  S.Game->StartHorizontalDragIndicator(10, true);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::HorizontalDragIndicator));
  EXPECT_NE(S.Game->GetHorizontalDragIndicatorHandle(), 0u);
  Run->Input.SetPointer(true, {10, 10});
  Step();
  EXPECT_TRUE(
      S.Ui->IsShown(EHudElement::HorizontalDragIndicator));  // no check before the first wait
  StepSeconds(0.5);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::HorizontalDragIndicator));
  EXPECT_EQ(S.Game->GetHorizontalDragIndicatorHandle(), 0u);
  Run->Input.SetPointer(false, {10, 10});
  Step(2);

  // Without the early exit it ends at the first check past its duration.
  S.Game->StartHorizontalDragIndicator(1.2f, false);
  StepSeconds(1.4);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::HorizontalDragIndicator));
  StepSeconds(0.2);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::HorizontalDragIndicator));

  // A skip must stop the routine, hide the indicator, clear the handle and pass the skip on to the
  // level's processor.
  S.Game->StartHorizontalDragIndicator(10, false);
  S.Game->OnLevelSkipped();
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::HorizontalDragIndicator));
  EXPECT_EQ(S.Game->GetHorizontalDragIndicatorHandle(), 0u);
  EXPECT_EQ(Processor().Count("OnLevelSkipped"), 1);
  // Shown by hand this time. 11 s is longer than the 10 s the stopped routine was given, so a
  // survivor would have hidden it by now.
  S.Ui->ShowHorizontalDragIndicator();
  StepSeconds(11);
  EXPECT_TRUE(
      S.Ui->IsShown(EHudElement::HorizontalDragIndicator));  // the stopped routine hides nothing
}

TEST_F(GameManagerTest, SwipeAndTapIndicatorsExitOnTheirGestureFromTheNextFrame) {
  Build();
  StartGame();
  Gesture({10, 10}, {0, 0}, 1);  // the last completed touch was as short as a swipe
  S.Game->StartHorizontalSwipeIndicator(5, true);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::HorizontalSwipeIndicator));
  Step();
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::HorizontalSwipeIndicator));

  // Without the early exit only the duration counts, and it is checked each frame, not every half
  // second: shown at 0.45 s, gone at 0.55 s.
  S.Game->StartHorizontalSwipeIndicator(0.5f, false);
  StepSeconds(0.45);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::HorizontalSwipeIndicator));
  StepSeconds(0.1);
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::HorizontalSwipeIndicator));

  // This indicator reacts to a pointer that is held down, so the press comes first; the indicator
  // still appears and goes one frame later.
  Run->Input.SetPointer(true, {10, 10});
  Step();
  S.Game->StartTapAndDragIndicator(5, true);
  EXPECT_TRUE(S.Ui->IsShown(EHudElement::TapAndDragIndicator));
  Step();
  EXPECT_FALSE(S.Ui->IsShown(EHudElement::TapAndDragIndicator));
}

TEST_F(GameManagerTest, CountDownShowsThreeTwoOneStartThenCompletes) {
  Build();
  auto* game = static_cast<CProductSpecificGameManager*>(S.Game);
  EXPECT_EQ(CProductSpecificGameManager::ProductSpecificGameManagerInstance.Get(), game);
  Step();
  game->StartCountDown();
  const double start = Run->World.GetTime().GetTime();
  // Steps whole frames until the given time is reached. The small margin keeps accumulated
  // rounding from costing an extra frame.
  auto step_to = [&](double since_start) {
    while (Run->World.GetTime().GetTime() < start + since_start - 1e-9) Step();
  };
  EXPECT_EQ(S.Ui->GetAchivementText(), "3");
  // 0.75 s apiece, each wait counted from the frame the last one ended in.
  const std::pair<double, const char*> checks[] = {{0.7, "3"}, {0.8, "2"}, {1.45, "2"},
                                                   {1.6, "1"}, {2.2, "1"}, {2.4, "Start"}};
  // At 0.02 s a frame, a 0.75 s wait ends after 38 frames, or 0.76 s, so the texts change near
  // 0.76, 1.52 and 2.28 s. The times checked lie on both sides of these changes.
  for (const auto& [at, text] : checks) {
    step_to(at);
    EXPECT_EQ(S.Ui->GetAchivementText(), text) << "at " << at;
  }
  // The flag comes well after "Start" appears: still clear at 3.2 s, set by 3.45 s.
  step_to(3.2);
  EXPECT_FALSE(game->CountDownComplete);
  step_to(3.45);
  EXPECT_TRUE(game->CountDownComplete);
  // The count-down can also be started by its operation name, and a second start begins again at
  // "3".
  EXPECT_TRUE(engine::CallOperation(*game, "StartCountDown"));
  EXPECT_EQ(S.Ui->GetAchivementText(), "3");
}

TEST_F(GameManagerTest, JoystickGraphicsAreLeftToGameplayComponentsCreatedAfterTheApplicationRoot) {
  engine::VirtualJoystick* joystick = nullptr;
  FlowOptions options;
  // The callback runs inside Build, so the local pointer it fills through the reference is valid
  // once Build returns.
  options.Configure = [&](CProductSpecificApp& app, CGameManagerBase& game, CGameplayUIBase&) {
    joystick = app.GetSceneObject().AddComponent<engine::VirtualJoystick>();
    game.Joystick = joystick;
  };
  Build(options);
  StartGame();
  joystick->SetGraphicsVisible(false);
  Step();
  EXPECT_TRUE(joystick->AreGraphicsVisible());  // the manager shows them every frame tick

  // A gameplay object (the player, spawned later) ticks after the manager and has the last word.
  Run->Make("Player")->AddComponent<CJoystickHider>()->Joystick = joystick;
  Step();
  EXPECT_FALSE(joystick->AreGraphicsVisible());
  // The order holds in later frames as well: the manager shows the graphics and the hider, ticking
  // after it, hides them again.
  Step(3);
  EXPECT_FALSE(joystick->AreGraphicsVisible());
}

TEST_F(GameManagerTest, CollectedRewardsGrowTheSessionCountAndAskTheHudForPopups) {
  Build();
  StartGame();
  // The session count grows at the call itself, even when the popup is marked to credit on
  // landing.
  S.Game->CollectReward({1, 2, 3}, 5, {0, 10, 0}, true);
  EXPECT_EQ(S.Game->GetCoinCollected(), 5);
  EXPECT_EQ(S.Ui->GetLastCollectPopup().Kind, ECollectPopupKind::Point);
  EXPECT_EQ(S.Ui->GetLastCollectPopup().Reward, 5);
  EXPECT_TRUE(S.Ui->GetLastCollectPopup().CreditOnLanding);
  S.Game->CollectRewardVeryImportant({0, 0, 0}, 20, {0, 0, 0}, 0.4f);
  EXPECT_EQ(S.Game->GetCoinCollected(), 25);
  EXPECT_EQ(S.Ui->GetLastCollectPopup().Kind, ECollectPopupKind::PointVeryImportant);
  EXPECT_FLOAT_EQ(S.Ui->GetLastCollectPopup().MidDelay, 0.4f);
  // The count is already 25, so a plain addition would overflow a 32-bit int; it stops at the
  // largest value.
  S.Game->CollectReward({0, 0, 0}, 2147483647, {0, 0, 0}, false);
  EXPECT_EQ(S.Game->GetCoinCollected(), 2147483647);  // saturates
  S.Game->SetCoinCollected(3);
  // Takes no number: the HUD text follows the manager's session count, here the 3 just set.
  S.Ui->SetCoinCollected();
  EXPECT_EQ(S.Ui->GetCollectedCoinsText(), "3");
}

TEST_F(GameManagerTest, OutcomeQueriesAndTheFailReasonRecord) {
  Build();
  StartGame();
  // An undetermined outcome gives an empty text and counts as neither ended nor failed; a win is
  // ended but not failed.
  struct Case {
    EEndGameState State;
    const char* Text;
    bool Ended;
    bool Failed;
  };
  for (const Case& c : {Case{EEndGameState::YetUndetermined, "", false, false},
                        Case{EEndGameState::Win, "Completed", true, false},
                        Case{EEndGameState::Fail, "Failed", true, true}}) {
    S.Game->SetEndGameState(c.State);
    EXPECT_EQ(S.Game->GetGameResultText(), c.Text);
    EXPECT_EQ(S.Game->GetIsGameEnded(), c.Ended);
    EXPECT_EQ(S.Game->GetIsLevelFailed(), c.Failed);
  }
  S.Game->SetEndGameStateFailWithReason(EEndGameState::Fail,
                                        3);  // no error manager: only the state
  EXPECT_TRUE(S.Game->GetIsLevelFailed());
  // Added only after the first failure, so the record below must hold reason 4 alone.
  auto* reasons = Run->Make("Errors")->AddComponent<CFakeFailReasons>();
  StepSeconds(1.0);
  S.Game->SetEndGameStateFailWithReason(EEndGameState::Fail, 4);
  ASSERT_EQ(reasons->Reasons.size(), 1u);
  EXPECT_EQ(reasons->Reasons[0].first, 4);
  // The time counts from StartLevel: two frames in StartGame, 0.04 s, plus the 1.0 s stepped
  // above.
  EXPECT_NEAR(reasons->Reasons[0].second, 1.04f, 0.03f);
}

}  // namespace
}  // namespace entourage
