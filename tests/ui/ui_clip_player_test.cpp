// A widget's clip: its steps at their times, a restart in the middle, the finished bindings,
// and what an inactive object does with a play request.
#include "ui/ui_clip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/operations.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "support/op_call.h"
#include "support/test_world.h"
#include "ui/ui_animations.h"

namespace entourage {
namespace {

using test::LogCapture;
using test::TestWorld;

// Records the operations its bindings call.
class CClipListener : public engine::Component {
  ENGINE_TYPE(CClipListener)
 public:
  // One entry for each call received, so a test can check both how often a clip ended and that it
  // did not end.
  std::vector<std::string> Calls;
  // Makes the method callable by name. The string must match the one Build puts in OnClipFinished.
  static void Operations(engine::OpTable& ops) {
    ops("OnGameEndWithSuccessAnimationFinished", [](CClipListener& self) {
      self.Calls.emplace_back("OnGameEndWithSuccessAnimationFinished");
    });
  }
};

// One clip step in short form: seconds after Play, and the call as text, which Build splits into
// name and arguments.
struct StepText {
  float AtSec;
  const char* Call;  // "ScaleFromToLinear(0, 1, 2)"
};

// 8 frames per second: a scale at rate 2 ends after 4 steps and the frame that writes its end.
class ClipPlayerTest : public ::testing::Test {
 protected:
  // An eighth of a second is exact in binary, so four frames add up to exactly 0.5 and a step due
  // then is not a frame late. One frame passes at this rate first, because Play itself already
  // advances by a frame.
  ClipPlayerTest() {
    W.World.GetTime().SetTargetFrameRate(8);
    W.Step();
  }
  // Call this once at the start of a test; the pointers below are null until then.
  void Build(std::vector<StepText> steps, bool play_on_activate = false) {
    engine::TypeRegistry::Global().Register<CUIAnimations>();
    engine::TypeRegistry::Global().Register<CUIClipPlayer>();
    engine::TypeRegistry::Global().Register<CClipListener>();
    Widget = W.Make("Widget");
    // Kept inactive while it is wired, so that the activation at the end finds the steps, the
    // binding and PlayOnActivate in place.
    Widget->SetActive(false);
    auto* rect = Widget->AddComponent<engine::RectTransform>();
    auto* group = Widget->AddComponent<engine::CanvasGroup>();
    Anim = Widget->AddComponent<CUIAnimations>();
    Anim->m_WidgetRect = rect;
    Anim->m_WidgetGroup = group;
    Group = group;
    Clip = Widget->AddComponent<CUIClipPlayer>();
    for (const StepText& step : steps) {
      test::OpCallText call = test::ParseOpCall(step.Call);
      CUIClipStep& added = Clip->Steps.emplace_back();
      added.AtSec = step.AtSec;
      added.Operation = call.Name;
      added.Arguments = call.Arguments;
    }
    Clip->PlayOnActivate = play_on_activate;
    // The listener sits on an object of its own, so switching the widget off does not switch it
    // off too.
    Listener = W.Make("App")->AddComponent<CClipListener>();
    Clip->OnClipFinished.push_back({Listener, "OnGameEndWithSuccessAnimationFinished"});
    Widget->SetActive(true);
  }
  float Scale() const { return Widget->GetLocalScale().x; }

  TestWorld W;
  engine::SceneObject* Widget = nullptr;
  CUIAnimations* Anim = nullptr;
  engine::CanvasGroup* Group = nullptr;
  CUIClipPlayer* Clip = nullptr;
  CClipListener* Listener = nullptr;
};

// The scale gains 2 * 0.125 = 0.25 a frame and the alpha loses 4 * 0.125 = 0.5. The alpha step is
// due at 0.5 s, and its first change falls in that same frame.
TEST_F(ClipPlayerTest, StepsStartAtTheirTimesAndTheEndCallsTheBindingsOnce) {
  Build({{0, "ScaleFromToLinear(0, 1, 2)"}, {0.5f, "GroupAlphaFromToLinear(1, 0, 4)"}});
  Clip->Play();
  EXPECT_TRUE(Clip->IsPlaying());
  EXPECT_FLOAT_EQ(Scale(), 0.25f);  // the first step runs inside the call
  EXPECT_FLOAT_EQ(Group->GetAlpha(), 1);
  W.Step(3);
  EXPECT_FLOAT_EQ(Group->GetAlpha(), 1);  // t = 0.375: not yet
  W.Step();                               // t = 0.5
  EXPECT_FLOAT_EQ(Group->GetAlpha(), 0.5f);
  EXPECT_TRUE(Listener->Calls.empty());
  W.Step(4);
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_FLOAT_EQ(Group->GetAlpha(), 0);
  W.Step(2);
  EXPECT_FALSE(Clip->IsPlaying());
  EXPECT_EQ(Listener->Calls, std::vector<std::string>{"OnGameEndWithSuccessAnimationFinished"});
  // Extra frames after the end would show a binding that is called again.
  W.Step(5);
  EXPECT_EQ(Listener->Calls.size(), 1u);
}

// The scale goes 0.25, 0.5, 0.75, then back to 0.25 on the second Play; carrying on would have
// given 1.
TEST_F(ClipPlayerTest, PlayingAgainStartsOverWithoutFinishingTheFirstRun) {
  Build({{0, "ScaleFromToLinear(0, 1, 2)"}});
  Clip->Play();
  W.Step(2);
  EXPECT_FLOAT_EQ(Scale(), 0.75f);
  Clip->Play();
  EXPECT_FLOAT_EQ(Scale(), 0.25f);
  EXPECT_EQ(Clip->GetPlayCount(), 2);
  W.Step(6);
  EXPECT_EQ(Listener->Calls.size(), 1u);  // one end, for the second run
}

TEST_F(ClipPlayerTest, AnInactiveClipDoesNotPlayAndDeactivationStopsItUnfinished) {
  Build({{0, "ScaleFromToLinear(0, 1, 2)"}});
  Widget->SetActive(false);
  Clip->Play();
  EXPECT_FALSE(Clip->IsPlaying());
  // The request is counted even though nothing starts.
  EXPECT_EQ(Clip->GetPlayCount(), 1);
  Widget->SetActive(true);
  Clip->Play();
  W.Step();
  Widget->SetActive(false);
  Widget->SetActive(true);
  // Eight frames are longer than a whole run, so a run that had resumed would have reached its end
  // and called the listener.
  W.Step(8);
  EXPECT_FALSE(Clip->IsPlaying());
  EXPECT_TRUE(Listener->Calls.empty());
}

TEST_F(ClipPlayerTest, AnEntranceClipPlaysEachTimeItsPanelIsShown) {
  Build({{0, "ScaleFromToElasticOut(0.6, 1, 2)"}}, /*play_on_activate=*/true);
  // No Play call here: the activation at the end of Build started it.
  EXPECT_TRUE(Clip->IsPlaying());
  W.Step(8);
  EXPECT_EQ(Listener->Calls.size(), 1u);
  Widget->SetActive(false);
  Widget->SetActive(true);
  W.Step(8);
  EXPECT_EQ(Listener->Calls.size(), 2u);
  EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(ClipPlayerTest, BindingsCanPlayAndStopAClip) {
  Build({{0, "ScaleFromToLinear(0, 1, 2)"}});
  EXPECT_TRUE(engine::CallOperation(*Clip, "Play"));
  EXPECT_TRUE(Clip->IsPlaying());
  EXPECT_TRUE(engine::CallOperation(*Clip, "Stop"));
  EXPECT_FALSE(Clip->IsPlaying());
  W.Step(8);
  EXPECT_FLOAT_EQ(Scale(), 0.25f);  // stopped where it was, with no end called
  EXPECT_TRUE(Listener->Calls.empty());
  // CallOperation returns false for a name the clip does not have.
  EXPECT_FALSE(engine::CallOperation(*Clip, "Rewind"));
}

TEST_F(ClipPlayerTest, AStepThatIsNoOperationIsLoggedAndTheRestStillPlays) {
  Build({{0, "Wobble(3)"}, {0, "ScaleFromToLinear(0, 1, 2)"}});
  // Must exist before Play, which runs the steps due at 0 inside the call and so logs there.
  LogCapture log;
  Clip->Play();
  EXPECT_TRUE(log.Contains("CUIAnimations has no operation \"Wobble\""));
  EXPECT_FLOAT_EQ(Scale(), 0.25f);
}

}  // namespace
}  // namespace entourage
