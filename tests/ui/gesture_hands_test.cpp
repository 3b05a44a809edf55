// The tutorial hands: the tap-and-drag script and its stop, the scripted gesture with its
// loops, stops on input and instant actions, the pointer feedback and the way-point hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_particles.h"
#include "platform/ui/ui_service.h"
#include "support/test_world.h"
#include "ui/register.h"
#include "ui/touch_drag_indicator.h"
#include "ui/touch_drag_ui.h"
#include "ui/touch_gesture_ui.h"
#include "ui/touch_grab_indicator.h"

namespace entourage {
namespace {

// The literal step counts in the tests are written for this rate, such as 25 steps for half a
// second, so a change here means recounting them.
constexpr int kFps = 50;  // 0.02 s frames: the phase ends fall on whole frames
// Width and height differ, so an x and y mixed up in a conversion shows in the expected positions.
constexpr glm::vec2 kScreen{1000, 2000};

// Shared base: a test world with the UI installed at a known size and a canvas root under which
// the derived fixtures hang their indicators. Tests drive everything by stepping frames, so
// nothing here depends on real time.
class HandsTest : public testing::Test {
 protected:
  HandsTest() {
    engine::RegisterUiTypes();
    RegisterUiBaseTypes();
    W.World.GetTime().SetTargetFrameRate(kFps);
    engine::InstallUi(W.World).SetScreenSize(static_cast<int>(kScreen.x),
                                             static_cast<int>(kScreen.y));
    Root = W.Make("Canvas");
    Root->AddComponent<engine::Canvas>();
    Root->AddComponent<engine::RectTransform>();
  }
  engine::RectTransform* Widget(const char* name, engine::SceneObject* parent) {
    engine::SceneObject* o = W.Make(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({50, 50});
    return rect;
  }
  // Turns viewport fractions into pixels, axis by axis: {0.4, 0.3} becomes {400, 600}. Values
  // outside 0 to 1 are kept, so {0.9, -0.2} becomes {900, -400}, a point off the screen.
  static glm::vec2 Px(glm::vec2 viewport) { return viewport * kScreen; }
  static void ExpectAt(const engine::RectTransform& rect, glm::vec2 px) {
    EXPECT_NEAR(rect.GetScreenPosition().x, px.x, 0.01f);
    EXPECT_NEAR(rect.GetScreenPosition().y, px.y, 0.01f);
  }
  // Rounds instead of truncating, since a float product just under a whole number would otherwise
  // lose a frame. Seconds(0.6f) steps 30 frames.
  void Seconds(float s) { W.Step(static_cast<int>(std::lround(s * kFps))); }
  // Frames stepped until `done` holds (at most ten seconds' worth).
  int FramesUntil(const std::function<bool()>& done) {
    // The condition is tested before the first step, so one that already holds gives 0. One that
    // never holds gives 500 instead of hanging, which is far outside the ranges the callers
    // expect.
    int frames = 0;
    while (!done() && frames < 10 * kFps) {
      W.Step();
      ++frames;
    }
    return frames;
  }

  test::TestWorld W;
  engine::SceneObject* Root = nullptr;
};

// ---- tap and drag -------------------------------------------------------------------------

class TouchDragTest : public HandsTest {
 protected:
  void Make() {
    Indicator = W.Make("TapAndDrag", Root);
    // Switched off until the fields below are set, because activation starts the first play. Tests
    // can still change positions between Make and SetActive.
    Indicator->SetActive(false);
    Hand = Widget("Hand", Indicator);
    Drag = Indicator->AddComponent<CTouchDragUI>();
    Drag->TouchDragTransform = Hand;
    // These are viewport fractions. The start position keeps the component's default, so the tests
    // read it back from the component, and the end lies off the screen.
    Drag->TouchPosition = {0.4f, 0.3f};
    Drag->DragPosition = {0.6f, 0.5f};
    Drag->EndPosition = {0.9f, -0.2f};
  }
  engine::SceneObject* Indicator = nullptr;
  engine::RectTransform* Hand = nullptr;
  CTouchDragUI* Drag = nullptr;
};

// Each phase's end is seen on the frame after its last step: a frame or two of slack.
TEST_F(TouchDragTest, OnePlayEntersPressesDragsReleasesAndLeavesThenRepeats) {
  Make();
  Indicator->SetActive(true);  // starts the first play at once
  ExpectAt(*Hand, Px(Drag->StartPosition));
  // The entry takes one second, 50 frames. The exact comparison relies on the entry finishing with
  // a scale of 1 itself; a value merely close to it would run to the 500 frame limit and fail.
  EXPECT_NEAR(FramesUntil([&] { return Hand->GetLocalScale().x == 1; }), 50, 2);
  ExpectAt(*Hand, Px(Drag->TouchPosition));
  // Press (0.3 s) and hold (0.5 s), then the drag.
  EXPECT_NEAR(FramesUntil([&] { return Drag->IsDragging; }), 40, 3);
  EXPECT_NEAR(Hand->GetLocalScale().x, Drag->TouchScale, 1e-4f);
  W.Step(25);  // half way through the eased drag: near the middle of the segment
  // The segment runs from {400, 600} to {600, 1000}, so the middle is {500, 800}. It is about 447
  // px long and takes 50 frames, on average 9 px a frame, so the 15 px below leave room for about
  // one frame of slip.
  const glm::vec2 middle = (Px(Drag->TouchPosition) + Px(Drag->DragPosition)) * 0.5f;
  EXPECT_LT(glm::distance(Hand->GetScreenPosition(), middle), 15);
  EXPECT_NEAR(FramesUntil([&] { return !Drag->IsDragging; }), 25, 3);
  ExpectAt(*Hand, Px(Drag->DragPosition));
  // Release 0.3 s, rest 0.2 s, exit 0.5 s.
  EXPECT_NEAR(FramesUntil([&] { return Drag->GetPlaysCompleted() == 1; }), 50, 4);
  ExpectAt(*Hand, Px(Drag->EndPosition));
  EXPECT_EQ(Hand->GetLocalScale(), glm::vec3(0));
  // A second of waiting, then the next play from the start.
  EXPECT_NEAR(FramesUntil([&] { return Hand->GetLocalScale().x > 0; }), 50, 3);
  EXPECT_TRUE(Indicator->IsActiveSelf());
  // The hand is first seen with a scale above zero once it is already on its way, so it is near
  // the start and not exactly on it.
  EXPECT_LT(glm::distance(Hand->GetScreenPosition(), Px(Drag->StartPosition)), 20);
}

TEST_F(TouchDragTest, StopInTheDragFinishesThePlayBeforeSwitchingOff) {
  Make();
  Indicator->SetActive(true);
  FramesUntil([&] { return Drag->IsDragging; });
  W.Step(10);
  Drag->Stop();
  // With the 10 frames above this makes about 35 of the drag's 50, so a stop that cut the play
  // short would already have switched the indicator off.
  W.Step(25);
  EXPECT_TRUE(Indicator->IsActiveSelf()) << "the release and exit still play";
  // The frame count is dropped here, so the next line is what catches a play that never ends.
  FramesUntil([&] { return !Indicator->IsActiveSelf(); });
  EXPECT_FALSE(Indicator->IsActiveSelf());
  EXPECT_EQ(Drag->GetPlaysCompleted(), 1);
  ExpectAt(*Hand, Px(Drag->EndPosition));
  // Play again starts over.
  Drag->Play();
  // No frame is stepped after Play, so the call itself has to switch the object on and put the
  // hand back at the start.
  EXPECT_TRUE(Indicator->IsActiveSelf());
  EXPECT_LT(glm::distance(Hand->GetScreenPosition(), Px(Drag->StartPosition)), 20);
}

TEST_F(TouchDragTest, DragPositionsFromTheWorldPressAtTheTapAndShrinkAwayAtTheDragEnd) {
  engine::SceneObject* eye = W.Make("MainCamera");
  // SetDragPositions takes world points and turns them into viewport fractions, so the scene needs
  // a main camera to project with.
  eye->SetTag(std::string(engine::Camera::kMainCameraTag));
  eye->SetPosition({0, 0, -10});
  eye->AddComponent<engine::Camera>();
  Make();
  const glm::vec3 tap{-1, -2, 0}, drag_end{2, 3, 0};
  Drag->SetDragPositions(tap, drag_end);
  EXPECT_EQ(Drag->TouchPosition, WorldToViewport(W.World, tap));
  EXPECT_EQ(Drag->DragPosition, WorldToViewport(W.World, drag_end));
  EXPECT_EQ(Drag->EndPosition, Drag->DragPosition);
  // Guards the equalities above: if both points projected to the same place, the drag would have
  // no length and the later position checks would prove little.
  EXPECT_NE(Drag->TouchPosition, Drag->DragPosition);
  Indicator->SetActive(true);
  Seconds(Drag->EnterDuration);
  ExpectAt(*Hand, Px(Drag->TouchPosition));
  // ScaleDuration counts twice, once for the press and once for the release. The extra 0.02 s is
  // one frame, which carries the hand just past the rest and into the exit.
  Seconds(Drag->ScaleDuration + Drag->HoldDuration + Drag->DragDuration + Drag->ScaleDuration +
          Drag->ReleaseDuration + 0.02f);
  const glm::vec2 end = Hand->GetScreenPosition();
  ExpectAt(*Hand, Px(Drag->DragPosition));
  Seconds(Drag->ExitDuration / 2);
  ExpectAt(*Hand, end);  // leaving without moving, only shrinking
  EXPECT_LT(Hand->GetLocalScale().x, 1);
}

// ---- scripted gestures --------------------------------------------------------------------

class GestureTest : public HandsTest {
 protected:
  void Make(std::vector<CTouchGestureAction> actions) {
    Indicator = W.Make("Gesture", Root);
    // AutoPlay is set below, so activation starts the script. Staying off until then lets each
    // test set its loop limit and stop conditions first.
    Indicator->SetActive(false);
    Hand = Widget("Hand", Indicator);
    Alpha = Hand->GetSceneObject().AddComponent<engine::CanvasGroup>();
    engine::SceneObject* title = W.Make("Title", Indicator);
    title->AddComponent<engine::RectTransform>();
    Title = title->AddComponent<engine::Text>();
    Gesture = Indicator->AddComponent<CTouchGestureUI>();
    Gesture->TouchTransform = Hand;
    Gesture->TouchAlpha = Alpha;
    Gesture->Title = Title;
    Gesture->ShowTitleAtStart = true;
    Gesture->AutoPlay = true;
    Gesture->GestureActions = std::move(actions);
  }
  static CTouchGestureAction Action(int type, glm::vec2 at, float duration, float alpha = 1) {
    CTouchGestureAction a;
    a.ActionType = type;
    a.Position = at;
    a.Duration = duration;
    a.Alpha = alpha;
    return a;
  }
  bool HandShown() const { return Hand->GetSceneObject().IsActiveSelf(); }
  bool TitleShown() const { return Title->GetSceneObject().IsActiveSelf(); }

  engine::SceneObject* Indicator = nullptr;
  engine::RectTransform* Hand = nullptr;
  engine::CanvasGroup* Alpha = nullptr;
  engine::Text* Title = nullptr;
  CTouchGestureUI* Gesture = nullptr;
};

// Flags that one action can combine: kMove | kSetAlpha both moves and fades. An action without
// kMove leaves the hand where it is, whatever its Position says.
constexpr int kMove = 1, kSetAlpha = 4, kTextOff = 256;

TEST_F(GestureTest, AnAlphaOnlyActionFadesTheHandWhereItStands) {
  // The second action's {0.9, 0.9} is a decoy: without kMove it must not be used, and the hand has
  // to stay at {200, 400} px.
  Make({Action(kMove, {0.2f, 0.2f}, 0), Action(kSetAlpha, {0.9f, 0.9f}, 1, 0)});
  Indicator->SetActive(true);
  W.Step(2);
  EXPECT_TRUE(HandShown());
  ExpectAt(*Hand, Px({0.2f, 0.2f}));
  Seconds(0.5f);
  // Half a second into a one-second fade from 1 to 0. The wide tolerance takes in the frames
  // stepped before it and the start of the second action.
  EXPECT_NEAR(Alpha->GetAlpha(), 0.5f, 0.15f);
  Seconds(0.8f);
  EXPECT_LT(Alpha->GetAlpha(), 0.01f);  // no final snap follows the last step
  ExpectAt(*Hand, Px({0.2f, 0.2f}));
}

TEST_F(GestureTest, InstantActionsJumpWithoutNotANumber) {
  Make({Action(kMove, {0.1f, 0.1f}, 0), Action(kMove | kSetAlpha, {0.8f, 0.6f}, 0, 0.25f)});
  // One loop only, so the script ends on the last action and its position and alpha are still
  // there to be checked.
  Gesture->LoopLimit = 1;
  Indicator->SetActive(true);
  W.Step(3);
  ExpectAt(*Hand, Px({0.8f, 0.6f}));
  EXPECT_FLOAT_EQ(Alpha->GetAlpha(), 0.25f);
  // With a duration of zero, progress worked out as elapsed time over duration would be 0 / 0.
  // That is not a number, and it would spread into the position.
  EXPECT_FALSE(std::isnan(Hand->GetScreenPosition().x));
}

TEST_F(GestureTest, LoopsCallBackEachTimeAndAFinishedScriptWaitsForAStop) {
  Make({Action(kMove, {0.5f, 0.5f}, 0.1f), Action(kMove, {0.7f, 0.5f}, 0.1f)});
  int callbacks = 0;
  Gesture->OnTouchGestureMainLoopCompletedCallback = [&] { ++callbacks; };
  Gesture->LoopLimit = 3;
  Indicator->SetActive(true);
  // A loop is two actions of 0.1 s, so three loops need about 0.6 s. Two seconds leave time for
  // more, which shows that the limit is what ends them.
  Seconds(2);
  EXPECT_EQ(callbacks, 3);
  EXPECT_EQ(Gesture->GetLoopsCompleted(), 3);
  EXPECT_FALSE(TitleShown()) << "the title goes after the last loop";
  EXPECT_TRUE(HandShown()) << "the hand stays where the last action left it";
  Gesture->Play();
  Seconds(2);
  EXPECT_EQ(callbacks, 3) << "a finished script does not run again";
  // This is what makes the script playable again: the Play before it changed nothing, while the
  // one after it runs a full three loops and brings the count to 6. The hand is hidden at once,
  // without a frame stepped.
  Gesture->StopImmediate();
  EXPECT_FALSE(HandShown());
  Gesture->Play();
  Seconds(2);
  EXPECT_EQ(callbacks, 6);
}

TEST_F(GestureTest, ThePlayersTouchOrSwipeStopsTheHint) {
  struct Case {
    const char* Name;
    bool OnTouch;
    float SwipeLength;
    glm::vec2 Second;  // where the held pointer is on the second frame
    bool Stopped;
  };
  // The swipe length is a fraction of the screen diagonal, here about 2236 px. A limit of 0.2 is
  // about 447 px, so the swipes of 0.19 (425 px) and 0.21 (470 px) fall just either side of it. A
  // length of -1 turns the swipe check off, as the last case shows with a far longer move.
  const float diagonal = glm::length(kScreen);
  for (const Case& c : {Case{"touch", true, -1, {100, 100}, true},
                        Case{"short swipe", false, 0.2f, {100 + 0.19f * diagonal, 100}, false},
                        Case{"long swipe", false, 0.2f, {100 + 0.21f * diagonal, 100}, true},
                        Case{"neither", false, -1, {900, 1900}, false}}) {
    SCOPED_TRACE(c.Name);
    // Each action lasts a second and a case takes only a few frames, so the kTextOff action is not
    // reached. A hidden title can therefore only come from the stop.
    Make({Action(kMove, {0.5f, 0.5f}, 1), Action(kMove | kTextOff, {0.6f, 0.5f}, 1)});
    Gesture->LoopLimit = 10;
    Gesture->StopOnTouch = c.OnTouch;
    Gesture->StopOnSwipeLength = c.SwipeLength;
    Indicator->SetActive(true);
    W.Step(5);
    ASSERT_TRUE(HandShown() && TitleShown());
    // The first held frame gives the swipe its starting point and the second gives the distance
    // from it.
    W.Input.SetPointer(true, {100, 100});
    W.Step();
    W.Input.SetPointer(true, c.Second);
    W.Step();
    EXPECT_EQ(!HandShown(), c.Stopped);
    EXPECT_EQ(!TitleShown(), c.Stopped);
    EXPECT_EQ(!Gesture->IsGestureRunning(), c.Stopped);
    // The pointer is released so that the next case begins with a fresh press.
    W.Input.SetPointer(false, c.Second);
    W.Step();
    // Ends this case's gesture before Make builds another. HandShown reads the hand's own flag,
    // which switching off the parent does not change, so the component has to hide the hand
    // itself.
    Indicator->SetActive(false);
    EXPECT_FALSE(HandShown());
  }
}

// ---- pointer feedback ---------------------------------------------------------------------

class GrabTest : public HandsTest {
 protected:
  void Make() {
    // The component sits on this parent and the visible widgets under a child, so hiding the child
    // leaves the component active to show it again.
    engine::SceneObject* o = W.Make("Feedback", Root);
    Ui = Widget("Pointer", o);
    Finger = Widget("Finger", &Ui->GetSceneObject());
    FingerImage = Finger->GetSceneObject().AddComponent<engine::Image>();
    Ring = Widget("Ring", &Ui->GetSceneObject());
    engine::RectTransform* hand = Widget("Hand", &Ui->GetSceneObject());
    engine::RectTransform* fist = Widget("Fist", &Ui->GetSceneObject());
    Grab = o->AddComponent<CTouchGrabIndicator>();
    Grab->TouchGrabUI = Ui;
    Grab->Finger = Finger;
    Grab->FingerImage = FingerImage;
    Grab->Ring = Ring;
    Grab->RingImage = Ring->GetSceneObject().AddComponent<engine::Image>();
    Grab->HandImage = hand->GetSceneObject().AddComponent<engine::Image>();
    Grab->FistImage = fist->GetSceneObject().AddComponent<engine::Image>();
  }
  engine::RectTransform* Ui = nullptr;
  engine::RectTransform* Finger = nullptr;
  engine::RectTransform* Ring = nullptr;
  engine::Image* FingerImage = nullptr;
  CTouchGrabIndicator* Grab = nullptr;
};

TEST_F(GrabTest, TheYKeyTapsAtThePointerAndASecondTapStartsOver) {
  Make();
  W.Step();
  EXPECT_FALSE(Ui->GetSceneObject().IsActiveSelf());
  W.Input.SetPointer(false, {300, 400});
  W.Input.SetKey(engine::Key::Y, true);
  W.Step();
  // The key is down for a single frame, which must count as one tap.
  W.Input.SetKey(engine::Key::Y, false);
  EXPECT_EQ(Grab->GetTapStarts(), 1);
  EXPECT_TRUE(Ui->GetSceneObject().IsActiveSelf());
  ExpectAt(*Ui, {300, 400});
  W.Step(4);
  // Taken while the finger is shrinking into the press. A second tap that merely carried on would
  // leave it smaller still on the next frame.
  const float pressed = Finger->GetLocalScale().x;
  Grab->Tap({500, 600});
  EXPECT_EQ(Grab->GetTapStarts(), 2);
  ExpectAt(*Ui, {500, 600});
  W.Step();
  EXPECT_GT(Finger->GetLocalScale().x, pressed) << "the press starts again from full size";
  Seconds(2);
  EXPECT_FALSE(Grab->IsTap);
  EXPECT_FALSE(Ui->GetSceneObject().IsActiveSelf()) << "hidden once the ring has faded";
}

TEST_F(GrabTest, AGrabHoldsOnlyWhileRepeatedAndBlocksTaps) {
  Make();
  W.Step();
  W.Input.SetPointer(true, {200, 200});
  for (int i = 0; i < 10; ++i) {
    Grab->Grab();
    W.Step();
  }
  EXPECT_TRUE(Ui->GetSceneObject().IsActiveSelf());
  // Renews the grab right before the tap, so the tap is refused because a grab is in force and not
  // because of timing.
  Grab->Grab();
  Grab->Tap();
  EXPECT_EQ(Grab->GetTapStarts(), 0);
  W.Step(3);  // no more grabs: the next physics tick hides it
  EXPECT_FALSE(Ui->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(Grab->IsDragging);
}

// A touch dragged across the screen leaves a trail of canvas particles along the pointer's
// path; once the touches stop, the trail emits no more and fades away.
TEST_F(GrabTest, ATouchDragLeavesATrailAlongThePointersPath) {
  engine::RegisterParticleTypes();
  Make();
  engine::RectTransform* trail = Widget("Trail", Root);
  auto* effect = trail->GetSceneObject().AddComponent<engine::ParticleEffect>();
  // In world space the particles stay where they were emitted while the emitter follows the
  // pointer, and that is what forms a trail.
  effect->SimulationSpace = engine::EParticleSimulationSpace::World;
  // Only movement emits. At 0.2 particles per unit, the 10 px moved each frame give 2, and a
  // pointer at rest gives none.
  effect->RateOverTime = 0;
  effect->RateOverDistance = 0.2f;
  // Half a second is 25 frames, so about 50 particles are alive at the end of the drag, well above
  // the 20 asked for. At speed 10 one travels 5 units, and with the shape radius of 2 it ends at
  // most 7 from the path, inside the limits checked below.
  effect->StartLifetime = 0.5f;
  effect->StartSpeed = 10;
  effect->ShapeRadius = 2;
  trail->GetSceneObject().AddComponent<engine::UiParticles>();
  Grab->DragParticleEffect = true;
  Grab->DragParticles = &trail->GetSceneObject();
  W.Step();
  engine::ParticleEffect* emitter = Grab->GetDragEmitter();
  ASSERT_TRUE(emitter);
  EXPECT_NE(emitter, effect) << "a live copy; the template is off";
  EXPECT_FALSE(trail->GetSceneObject().IsActiveSelf());
  for (int i = 0; i <= 30; ++i) {
    W.Input.SetPointer(true, {100 + 10.0f * i, 200});
    Grab->Touch();
    W.Step();
  }
  EXPECT_GT(emitter->ParticleCount(), 20);
  for (const engine::Particle& p : emitter->LiveParticles()) {
    EXPECT_NEAR(p.Position.y, 200, 8);
    EXPECT_GT(p.Position.x, 90);
    EXPECT_LT(p.Position.x, 410);
  }
  W.Step(3);  // no more touches
  EXPECT_FALSE(Grab->IsDragging);
  const int left = emitter->ParticleCount();
  // The pointer is still held and jumps far away, but Touch is no longer called, so the distance
  // must not produce new particles.
  W.Input.SetPointer(true, {500, 500});
  W.Step(3);
  EXPECT_LE(emitter->ParticleCount(), left);
  // Longer than the 0.5 s lifetime, so even the youngest particle has gone.
  Seconds(0.6f);
  EXPECT_EQ(emitter->ParticleCount(), 0);
}

// ---- way points ---------------------------------------------------------------------------

TEST_F(HandsTest, TheWayPointHandWalksTheLoopAndStartsOverFromTheFirst) {
  auto* controller = W.Make("Walker")->AddComponent<CInputIndicatorController>();
  engine::SceneObject* hand = W.Make("Hand");
  for (float x : {0.0f, 10.0f, 20.0f}) {
    engine::SceneObject* p = W.Make("Point");
    p->SetPosition({x, 0, 0});
    controller->WayPoints.emplace_back(p);
  }
  controller->HandIndicator = hand;
  W.Step();  // first frame: at point 0, heading for 1
  // Each leg takes 1.5 s / 3 points = 0.5 s = 25 frames; after point 2 the hand jumps back.
  std::vector<float> xs;
  for (int i = 0; i < 120; ++i) {
    W.Step();
    xs.push_back(hand->GetPosition().x);
  }
  // Index 11 is the twelfth step: 12 of 25 frames along a leg of 10 units is 4.8. Indexes 24 and
  // 49 are the last steps of the first and second legs.
  EXPECT_NEAR(xs[11], 5, 1);
  EXPECT_NEAR(xs[24], 10, 0.5f);
  EXPECT_NEAR(xs[49], 20, 0.5f);
  // The search starts at 40, on the second leg, because the first leg also has positions below 5
  // and would match at once.
  const auto back = std::find_if(xs.begin() + 40, xs.end(), [](float x) { return x < 5; });
  ASSERT_NE(back, xs.end());
  EXPECT_NEAR(back - xs.begin(), 50, 3);
  // Starting at 55 leaves out the first visit to 20, so this peak has to come from the second
  // round, which reaches the last point at about index 100.
  EXPECT_NEAR(*std::max_element(xs.begin() + 55, xs.end()), 20, 0.5f) << "a second round";

  // One way point: it stays put, with a warning.
  test::LogCapture logs;
  // Created after the log capture, so a warning given on its first frame is caught.
  auto* lonely = W.Make("Lonely")->AddComponent<CInputIndicatorController>();
  engine::SceneObject* still = W.Make("StillHand");
  still->SetPosition({3, 3, 3});
  lonely->WayPoints.emplace_back(W.Make("Only"));
  lonely->HandIndicator = still;
  W.Step(5);
  EXPECT_EQ(still->GetPosition(), glm::vec3(3, 3, 3));
  EXPECT_TRUE(logs.Contains("WayPoints"));
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

// The world-space hand: the emitter's particle walks the four markers and dies at the end.
TEST(TouchDragIndicator, TheParticleWalksTheMarkersAndTheNextOnePlaysAgain) {
  test::TestWorld w;
  w.World.GetTime().SetTargetFrameRate(50);
  engine::SceneObject* hand = w.Make("Hand");
  // Kept off while the emitter and the markers are set up, so no particle is born before the
  // indicator knows its path.
  hand->SetActive(false);
  auto* emitter = hand->AddComponent<engine::ParticleEffect>();
  emitter->SimulationSpace = engine::EParticleSimulationSpace::World;
  // One live particle at a time, with a rate of one per frame at 50 frames a second, so a
  // successor can follow soon after the current one dies.
  emitter->MaxParticles = 1;
  emitter->RateOverTime = 50;
  emitter->StartSize = 2;
  auto* indicator = hand->AddComponent<CTouchDragIndicator>();
  const char* names[] = {"Start", "Tap", "Drag", "End"};
  // Pointers to the indicator's four references, in the same order as the names, so one loop can
  // fill them. The markers stand at x = 0, 10, 20 and 30.
  engine::Ref<engine::SceneObject>* slots[] = {&indicator->StartPosition, &indicator->TapPosition,
                                               &indicator->DragPosition, &indicator->EndPosition};
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject* marker = w.Make(names[i]);
    marker->SetPosition({static_cast<float>(i) * 10, 0, 0});
    *slots[i] = marker;
  }
  hand->SetActive(true);
  auto particle = [&] {
    std::array<engine::Particle, 1> one;
    // Without a live particle this gives a default one, so the checks below compare plain values
    // and do not read an unfilled slot.
    return emitter->GetParticles(one) == 1 ? one[0] : engine::Particle{};
  };
  for (int i = 0; i < 10 && indicator->GetPlaysStarted() == 0; ++i) w.Step();
  ASSERT_EQ(indicator->GetPlaysStarted(), 1);
  EXPECT_FLOAT_EQ(indicator->ScaleSize, 1.4f) << "the pressed size: 0.7 of the start size";
  // The way to the tap marker takes a second, 50 frames, plus two of slack.
  w.Step(52);
  EXPECT_NEAR(particle().Position.x, 10, 0.5f) << "at the tap marker";
  // That is 0.3 s of press, 0.5 s of hold and half of the one-second drag from 10 to 20, which
  // puts the particle near 15, still at its pressed size.
  w.Step(15 + 25 + 25);  // press, hold, drag half-way
  EXPECT_NEAR(particle().Position.x, 15, 1.5f);
  EXPECT_NEAR(particle().StartSize, 1.4f, 0.01f);
  // The rest of the drag, the release and the rest after it, then 30 frames for the hand to leave
  // and the next particle to start.
  w.Step(25 + 15 + 10 + 30);
  EXPECT_GE(indicator->GetPlaysStarted(), 2) << "the emitter's next particle plays again";
}

}  // namespace
}  // namespace entourage
