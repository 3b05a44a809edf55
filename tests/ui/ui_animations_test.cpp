// CUIAnimations on the simulated clock: what each channel writes frame by frame, when its
// finished callbacks run, and what a second start on a busy channel does.
#include "ui/ui_animations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "support/op_call.h"
#include "support/test_world.h"
#include "ui/easing.h"

namespace entourage {
namespace {

using Delegate = CUIAnimations::OnUIAnimationFinishedDelegate;

// Checks CUIAnimations against a simulated clock: the value each channel writes per frame, the
// frame on which it ends and the callbacks it runs. SetUp builds one widget with a rect, image,
// canvas group and the animation component, plus a child label for the text; tests start an
// animation, step the world and read the widget back. A valid start writes its first step inside
// the call, so an animation of n steps reaches its end value on the nth frame tick. Channels run
// side by side, but a new start on a busy channel replaces what was running there. Two tests build
// a separate world at 60 frames per second for realistic timing.
class UiAnimationsTest : public ::testing::Test {
 public:  // the case tables read the widgets
  // 8 frames per second: every delta and most rates are exact binary fractions, so the
  // frame on which an animation ends is certain.
  void SetUp() override { Build(8); }

  void Build(int fps) {
    w.World.GetTime().SetTargetFrameRate(fps);
    engine::SceneObject* widget = w.Make("Coins");
    rect = widget->AddComponent<engine::RectTransform>();
    image = widget->AddComponent<engine::Image>();
    group = widget->AddComponent<engine::CanvasGroup>();
    engine::SceneObject* label = w.Make("Label", widget);
    text = label->AddComponent<engine::Text>();
    anim = widget->AddComponent<CUIAnimations>();
    // Each channel writes through one of these fields, and a start is refused while its field is
    // null.
    anim->m_WidgetRect = rect;
    anim->m_Image = image;
    anim->m_WidgetGroup = group;
    anim->m_Text = text;
    w.Step();  // one frame has passed, so starting now reads a full frame delta
  }

  float Scale() const { return rect->GetLocalScale().x; }
  // Usable only once a counter has written to the label, because std::stof throws on text that
  // holds no number.
  float Counter() const { return std::stof(text->GetText()); }
  // Counts the routines of the whole world, not those of one channel, so a leftover from any
  // channel shows up here.
  size_t Running() { return w.World.GetRoutines().RunningCount(); }

  test::TestWorld w;
  engine::RectTransform* rect = nullptr;
  engine::Image* image = nullptr;
  engine::CanvasGroup* group = nullptr;
  engine::Text* text = nullptr;
  CUIAnimations* anim = nullptr;
};

// One row describes one animation. Steps.size() is also the number of frame ticks from the start
// to End, and the test relies on that to run later rounds without reading each step.
struct ChannelCase {
  const char* Name;
  std::function<void(CUIAnimations&)> Start;
  std::function<float(const UiAnimationsTest&)> Read;
  std::vector<float> Steps;  // written inside the starting call, then at each frame tick
  float End;                 // written on the frame after the last step
  // The channel's callback slot.
  std::function<void(CUIAnimations&, Delegate)> Set;
  std::function<void(CUIAnimations&, Delegate)> Add;
  std::function<void(CUIAnimations&)> Reset;
};

// Slot operations as callables (g++ 12's UB sanitizer misreads calls through member pointers).
#define ENTOURAGE_SLOT(Channel)                                                                \
  [](CUIAnimations& a, Delegate d) { a.SetOn##Channel##AnimationFinished(std::move(d)); },     \
      [](CUIAnimations& a, Delegate d) { a.AddOn##Channel##AnimationFinished(std::move(d)); }, \
      [](CUIAnimations& a) { a.ResetOn##Channel##AnimationFinished(); }

// Rate 3 at 8 fps: t = 0.375, 0.75, 1.125, then the end value at the third frame tick.
std::vector<ChannelCase> ChannelCases() {
  // The last step overshoots: t is not clamped to 1, so a linear scale from 1 to 2 shows 1 + 1.125
  // = 2.125 before the end value corrects it. The quadratic row gives 2 x 0.375² = 0.28125 first.
  const float t1 = 0.375f, t2 = 0.75f, t3 = 1.125f;
  auto scale = [](const UiAnimationsTest& f) { return f.rect->GetLocalScale().x; };
  auto fill = [](const UiAnimationsTest& f) { return f.image->GetFillAmount(); };
  auto e = &Easing::ElasticOutSmall;
  // The shrinking fill reads this curve backwards, at 1 - t, so its last step evaluates it at
  // -0.125.
  auto ocs = &Easing::OutCubicSmall;
  return {
      {"GroupAlphaFromToLinear",
       [](CUIAnimations& a) { a.GroupAlphaFromToLinear(0, 0.8f, 3); },
       [](const UiAnimationsTest& f) { return f.group->GetAlpha(); },
       {0.3f, 0.6f, 0.9f},
       0.8f,
       ENTOURAGE_SLOT(GroupAlpha)},
      {"ScaleFromToLinear",
       [](CUIAnimations& a) { a.ScaleFromToLinear(1, 2, 3); },
       scale,
       {1.375f, 1.75f, 2.125f},
       2,
       ENTOURAGE_SLOT(Scale)},
      {"ScaleFromTo InQuadratic",
       [](CUIAnimations& a) { a.ScaleFromTo(0, 2, 3, &Easing::InQuadratic); },
       scale,
       {0.28125f, 1.125f, 2.53125f},
       2,
       ENTOURAGE_SLOT(Scale)},
      {"ScaleFromToElasticOut",
       [](CUIAnimations& a) { a.ScaleFromToElasticOut(1, 2, 3); },
       scale,
       {1 + e(t1), 1 + e(t2), 1 + e(t3)},
       2,
       ENTOURAGE_SLOT(Scale)},
      {"FillImageElastic",
       [](CUIAnimations& a) { a.FillImageElastic(0, 0.5f, 3); },
       fill,
       {0.5f * e(t1), 0.5f * e(t2), 0.5f * e(t3)},
       0.5f,
       ENTOURAGE_SLOT(Fill)},
      {"FillImageFromToLinear",
       [](CUIAnimations& a) { a.FillImageFromToLinear(0, 0.8f, 3); },
       fill,
       {0.3f, 0.6f, 0.9f},
       0.8f,
       ENTOURAGE_SLOT(Fill)},
      {"FillImageInCubicSmall",
       [](CUIAnimations& a) { a.FillImageInCubicSmall(0.8f, 0.4f, 3); },
       fill,
       {0.4f + 0.4f * ocs(1 - t1), 0.4f + 0.4f * ocs(1 - t2), 0.4f + 0.4f * ocs(1 - t3)},
       0.4f,
       ENTOURAGE_SLOT(Fill)},
      {"ColorFromToLinear",
       [](CUIAnimations& a) {
         a.ColorFromToLinear({0, 0, 0, 1}, {1, 0.5f, 0.25f, 0}, 3);
       },
       [](const UiAnimationsTest& f) { return f.image->GetColor().r; },
       {0.375f, 0.75f, 1.125f},
       1,
       ENTOURAGE_SLOT(Color)},
      // Rate 1.5: t = 0.1875 per frame; the cubic, extrapolated at t = 1.125, falls back to 95.
      {"AnimateCounterText",
       [](CUIAnimations& a) { a.AnimateCounterText(0, 100); },
       [](const UiAnimationsTest& f) { return f.Counter(); },
       {9, 32, 59, 84, 99, 95},
       100,
       ENTOURAGE_SLOT(Text)},
  };
}

#undef ENTOURAGE_SLOT

// Each row goes through four rounds on the same component: two added callbacks, the same two
// again, one that replaces them, and none. Scale and Fill each serve three rows, so a row must
// leave its slot empty for the next one.
TEST_F(UiAnimationsTest, EachChannelStepsItsCurveThenWritesTheExactEndValueAndCallsBackInOrder) {
  for (const ChannelCase& c : ChannelCases()) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> calls;
    c.Add(*anim, [&] { calls.push_back("first"); });
    c.Add(*anim, [&] { calls.push_back("second"); });

    c.Start(*anim);
    // The value is read before the frame is stepped, so Steps[0] is checked with no tick since the
    // start, and the tick after the last check writes End.
    for (size_t step = 0; step < c.Steps.size(); ++step) {
      EXPECT_FLOAT_EQ(c.Read(*this), c.Steps[step]) << "step " << step;
      EXPECT_TRUE(calls.empty()) << "called back before the end, step " << step;
      w.Step();
    }
    // Exact equality holds because the end value is written as it was given, not computed from the
    // curve.
    EXPECT_EQ(c.Read(*this), c.End);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    // The callbacks stay for the next animation of the channel; Set replaces them all.
    calls.clear();
    c.Start(*anim);
    w.Step(static_cast<int>(c.Steps.size()));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    c.Set(*anim, [&] { calls.push_back("only"); });
    calls.clear();
    c.Start(*anim);
    w.Step(static_cast<int>(c.Steps.size()));
    EXPECT_EQ(calls, (std::vector<std::string>{"only"}));

    // Also clears the slot for the next row. Its lambdas refer to this iteration's calls vector,
    // which is gone by then.
    c.Reset(*anim);
    calls.clear();
    c.Start(*anim);
    // Two frames more than needed, so that a late callback or a late write would be caught.
    w.Step(static_cast<int>(c.Steps.size()) + 2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(c.Read(*this), c.End);
    EXPECT_EQ(Running(), 0u);
  }
}

TEST_F(UiAnimationsTest, FixedAnimationsEndOnTheFrameTheirRatesGive) {
  struct Case {
    const char* Name;
    std::function<void(CUIAnimations&)> Start;
    std::function<float(const UiAnimationsTest&)> Read;
    // Equals the number of steps until t reaches 1. At rate 1.5 a step is 0.1875: five give
    // 0.9375, six give 1.125, and the sixth tick ends it.
    int EndFrame;
    float End;
  };
  auto scale = [](const UiAnimationsTest& f) { return f.rect->GetLocalScale().x; };
  auto fill = [](const UiAnimationsTest& f) { return f.image->GetFillAmount(); };
  const std::vector<Case> cases = {
      {"ScaleZeroOneElastic (0.8: ten steps of 0.1)",
       [](CUIAnimations& a) { a.ScaleZeroOneElastic(); }, scale, 10, 1},
      // 15 x 1/8 passes 1 in one step; the bounce then takes seven steps of 0.15.
      {"ScaleDownUpElastic", [](CUIAnimations& a) { a.ScaleDownUpElastic(0.5f); }, scale, 8, 1},
      {"FillImageZeroOne (1.5)", [](CUIAnimations& a) { a.FillImageZeroOne(); }, fill, 6, 1},
      {"FillImageOneZero (3)", [](CUIAnimations& a) { a.FillImageOneZero(); }, fill, 3, 0},
      {"AnimateCounterText (1.5)", [](CUIAnimations& a) { a.AnimateCounterText(7); },
       [](const UiAnimationsTest& f) { return f.Counter(); }, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int finished_at = -1;
    int frame = 0;
    // All three slots record, so a row need not name its channel. Set is needed rather than Add,
    // because the previous row's lambdas refer to a finished_at and frame that no longer exist.
    anim->SetOnScaleAnimationFinished([&] { finished_at = frame; });
    anim->SetOnFillAnimationFinished([&] { finished_at = frame; });
    anim->SetOnTextAnimationFinished([&] { finished_at = frame; });
    c.Start(*anim);
    // The limit of 100 turns an animation that never ends into a failed check instead of an
    // endless loop.
    while (finished_at < 0 && frame < 100) {
      ++frame;
      w.Step();
    }
    EXPECT_EQ(finished_at, c.EndFrame);
    EXPECT_EQ(c.Read(*this), c.End);
    EXPECT_EQ(rect->GetLocalScale(), glm::vec3(Scale()));  // uniform
  }
}

TEST_F(UiAnimationsTest, ScaleDownUpShrinksThenBouncesPastOneInTheSameFrameTickThatEndsTheShrink) {
  // At 8 fps the shrink is over in a single step; 64 fps spreads it over several, and 1 / 64 is
  // still exact in binary.
  w.World.GetTime().SetTargetFrameRate(64);
  w.Step();
  const float dt = 1.0f / 64.0f;
  // Phase 1, rate 15: t = 0.234375 per frame, five steps (the fifth lands past 1).
  anim->ScaleDownUpElastic(0.5f);
  // The shrink runs from 1 to 0.5 as 0.5 + 0.5 x curve(1 - t), here with t = 15 / 64.
  EXPECT_FLOAT_EQ(Scale(), 0.5f + 0.5f * Easing::OutCubicSmall(1 - 15 * dt));
  w.Step(4);
  // The call and four ticks make five steps, so t = 5 x 15 / 64 = 1.171875.
  EXPECT_FLOAT_EQ(Scale(), 0.5f + 0.5f * Easing::OutCubicSmall(1 - 75 * dt));
  EXPECT_LT(Scale(), 0.5f);  // the curve read backwards past 0 dips below the target
  // The frame that finds phase 1 done already takes the first bounce step.
  w.Step();
  // The bounce starts from the shrink target and covers the 0.5 back to 1, beginning at t = 1.2 /
  // 64 = 0.01875.
  EXPECT_FLOAT_EQ(Scale(), 0.5f + 0.5f * Easing::ElasticOutSmall(dt * 1.2f));
  float highest = Scale();
  int finished = 0;
  // Set while the animation is already running and still called at its end, so the slot is read
  // when the animation finishes, not when it starts.
  anim->SetOnScaleAnimationFinished([&] { ++finished; });
  // Phase 2, rate 1.2: 54 steps of 0.01875, then the end.
  for (int frame = 6; frame <= 58; ++frame) {
    w.Step();
    highest = std::max(highest, Scale());
  }
  EXPECT_GT(highest, 1.05f);  // the elastic overshoot
  EXPECT_EQ(finished, 0);
  w.Step();
  EXPECT_EQ(rect->GetLocalScale(), glm::vec3(1, 1, 1));
  EXPECT_EQ(finished, 1);
}

TEST_F(UiAnimationsTest, ASecondStartOnABusyChannelCancelsTheFirstWithoutItsCallback) {
  int scale_finished = 0;
  int fill_finished = 0;
  anim->SetOnScaleAnimationFinished([&] { ++scale_finished; });
  anim->SetOnFillAnimationFinished([&] { ++fill_finished; });

  anim->ScaleDownUpElastic(0.5f);
  anim->FillImageFromToLinear(0, 1, 2);  // another channel: runs alongside
  w.Step(2);
  anim->ScaleFromToLinear(1, 3, 4);  // t = 0.5 per frame
  // The new animation begins from its own first argument, not from the scale the bounce had
  // reached: 1 + 2 x 0.5 = 2.
  EXPECT_FLOAT_EQ(Scale(), 2);
  w.Step();
  EXPECT_FLOAT_EQ(Scale(), 3);
  // The previous step already showed 3, at t = 1 exactly, so this tick is visible only through the
  // callback.
  w.Step();
  EXPECT_FLOAT_EQ(Scale(), 3);
  EXPECT_EQ(scale_finished, 1);  // the linear one's end; the bounce never reports
  // Long enough for the cancelled bounce to have finished, had it still been running.
  w.Step(20);
  EXPECT_FLOAT_EQ(Scale(), 3);  // nothing of the bounce writes any more
  EXPECT_EQ(scale_finished, 1);
  EXPECT_EQ(fill_finished, 1);
  EXPECT_EQ(image->GetFillAmount(), 1);
}

TEST_F(UiAnimationsTest, ACounterRestartedEveryFrameKeepsOneRoutine) {
  for (int frame = 0; frame < 30; ++frame) {
    // The target changes each time because a repeated one is ignored. An animation takes six ticks
    // to end, so without cancelling, several routines would pile up.
    anim->AnimateCounterText((frame + 1) * 10);
    EXPECT_EQ(Running(), 1u) << frame;
    w.Step();
  }
}

TEST_F(UiAnimationsTest, TheOneArgumentCounterCountsFromTheLastTargetAndSkipsARepeat) {
  int finished = 0;
  anim->AddOnTextAnimationFinished([&] { ++finished; });
  anim->AnimateCounterText(5);      // a fresh component counts from 0
  EXPECT_EQ(text->GetText(), "0");  // 5 x 0.092 rounds to 0
  EXPECT_EQ(anim->CounterTextVal, 5);
  w.Step(3);
  const std::string shown = text->GetText();
  anim->AnimateCounterText(5);  // same target: no restart
  EXPECT_EQ(text->GetText(), shown);
  // Three ticks before the repeat and three after make the six of an undisturbed count, so the
  // repeat cost no time.
  w.Step(3);
  EXPECT_EQ(text->GetText(), "5");
  EXPECT_EQ(finished, 1);

  // Counts from 20 down to 10, and shows 19 at first.
  anim->AnimateCounterText(20, 10);  // the two-argument form leaves CounterTextVal alone
  EXPECT_EQ(anim->CounterTextVal, 5);
  // The start is the stored 5, not the number on the label; counting from 19 would show about 17
  // here.
  anim->AnimateCounterText(-3);     // and the next count starts from it again
  EXPECT_EQ(text->GetText(), "4");  // 5 - 8 x 0.092 = 4.26
  w.Step(6);
  EXPECT_EQ(text->GetText(), "-3");
}

TEST_F(UiAnimationsTest,
       ACounterAtSixtyFramesPerSecondRisesSlowlyThenFastThenSlowlyAndEndsAtFortyOne) {
  // A separate world, so the fixture's 8 fps clock plays no part. At rate 1.5 a frame advances t
  // by 1.5 / 60 = 0.025.
  test::TestWorld world;
  world.World.GetTime().SetTargetFrameRate(60);
  engine::SceneObject* label = world.Make("Counter");
  engine::Text* counter_text = label->AddComponent<engine::Text>();
  CUIAnimations* counter = label->AddComponent<CUIAnimations>();
  counter->m_Text = counter_text;
  world.Step();

  int finished_at = -1;
  int frame = 0;
  counter->SetOnTextAnimationFinished([&] { finished_at = frame; });
  counter->AnimateCounterText(0, 100);
  // shown[i] is the text after i ticks, and shown[0] was written inside the call at t = 0.025.
  std::vector<int> shown{std::stoi(counter_text->GetText())};
  while (finished_at < 0 && frame < 100) {
    ++frame;
    world.Step();
    shown.push_back(std::stoi(counter_text->GetText()));
  }
  // Forty steps of 0.025 (rounding may need a forty-first), then the end: 100 after about
  // 40 frames plus one, counting the frame of the start.
  EXPECT_GE(finished_at, 40);
  EXPECT_LE(finished_at, 41);
  EXPECT_EQ(shown.back(), 100);
  // The final pair is left out, because the last value is the end written directly and not a point
  // on the curve.
  for (size_t i = 1; i + 1 < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]) << i;
  // Three windows of four frames, each covering 0.1 of t: 0.025 to 0.125, 0.475 to 0.575 and 0.9
  // to 1. The middle one must gain more than twice as much as either end.
  const int early = shown[4] - shown[0];
  const int middle = shown[22] - shown[18];
  const int late = shown[39] - shown[35];
  EXPECT_LT(2 * early, middle);
  EXPECT_LT(2 * late, middle);
}

TEST_F(UiAnimationsTest, FillOneZeroEmptiesInAThirdOfASecondSlowlyFirstAndEndsAtZero) {
  test::TestWorld world;
  world.World.GetTime().SetTargetFrameRate(60);
  engine::SceneObject* bar = world.Make("Bar");
  engine::Image* fill = bar->AddComponent<engine::Image>();
  CUIAnimations* bar_anim = bar->AddComponent<CUIAnimations>();
  bar_anim->m_Image = fill;
  world.Step();

  int finished_at = -1;
  int frame = 0;
  bar_anim->SetOnFillAnimationFinished([&] { finished_at = frame; });
  bar_anim->FillImageOneZero();
  std::vector<float> values{fill->GetFillAmount()};
  while (finished_at < 0 && frame < 100) {
    ++frame;
    world.Step();
    values.push_back(fill->GetFillAmount());
  }
  // Twenty steps of 0.05 (rounding may need a twenty-first), then the end.
  EXPECT_GE(finished_at, 20);
  EXPECT_LE(finished_at, 21);
  EXPECT_EQ(values.back(), 0.0f);
  EXPECT_GT(values[0], 0.99f);
  // Index 10 is the eleventh step, t = 0.55.
  EXPECT_GT(values[10], 0.6f);  // half the time gone, most of the fill still there
  // Compares the drop from t = 0.05 to 0.1 with the drop from 0.8 to 0.85.
  EXPECT_LT(values[0] - values[1], values[15] - values[16]);  // faster towards the end
}

TEST_F(UiAnimationsTest, ColorCurrentToLinearStartsFromTheColourTheImageHasAtTheStart) {
  image->SetColor({1, 0, 0, 1});
  anim->ColorCurrentToLinear({0, 0, 1, 0.5f}, 2);  // t = 0.25 per frame
  // A quarter of the way: red 1 - 0.25 = 0.75, and alpha 1 - 0.25 x 0.5 = 0.875.
  EXPECT_EQ(image->GetColor(), glm::vec4(0.75f, 0, 0.25f, 0.875f));
  image->SetColor({0, 1, 0, 1});  // someone else writes: the animation keeps its start
  w.Step();
  // Had the animation read the image again, the green written above would show up in this mix.
  EXPECT_EQ(image->GetColor(), glm::vec4(0.5f, 0, 0.5f, 0.75f));
  w.Step(3);
  EXPECT_EQ(image->GetColor(), glm::vec4(0, 0, 1, 0.5f));
}

TEST_F(UiAnimationsTest, AChannelWithoutItsWidgetIsNotStartedAndSaysWhichFieldIsMissing) {
  test::LogCapture log;
  anim->m_WidgetRect = nullptr;
  anim->m_Image = nullptr;
  anim->m_Text = nullptr;
  anim->m_WidgetGroup = nullptr;
  int finished = 0;
  auto count = [&] { ++finished; };
  // Every slot counts, so a refused start that still reported an end would be noticed on any
  // channel.
  anim->AddOnScaleAnimationFinished(count);
  anim->AddOnFillAnimationFinished(count);
  anim->AddOnColorAnimationFinished(count);
  anim->AddOnTextAnimationFinished(count);
  anim->AddOnGroupAlphaAnimationFinished(count);
  struct Case {
    std::function<void()> Start;
    const char* Field;
  };
  const std::vector<Case> cases = {
      {[&] { anim->ScaleDownUpElastic(0.5f); }, "m_WidgetRect"},
      {[&] { anim->ScaleFromTo(0, 1, 2, &Easing::OutCubic); }, "m_WidgetRect"},
      {[&] { anim->FillImageZeroOne(); }, "m_Image"},
      {[&] {
         anim->ColorFromToLinear({0, 0, 0, 0}, {1, 1, 1, 1}, 2);
       },
       "m_Image"},
      {[&] { anim->AnimateCounterText(9); }, "m_Text"},
      {[&] { anim->GroupAlphaFromToLinear(0, 1, 2); }, "m_WidgetGroup"},
  };
  for (const Case& c : cases) {
    log.Lines.clear();
    c.Start();
    // Exactly one line per refused start; it must name both the empty field and the path of the
    // object, so that the scene can be corrected from the log alone.
    ASSERT_EQ(log.Lines.size(), 1u) << c.Field;
    EXPECT_NE(log.Lines[0].find(c.Field), std::string::npos) << log.Lines[0];
    EXPECT_NE(log.Lines[0].find("/Coins"), std::string::npos) << log.Lines[0];
  }
  // A refused count must not store its target either: with 9 kept, a later call with 9 would pass
  // for a repeat and be ignored.
  EXPECT_EQ(anim->CounterTextVal, 0);  // the count did not happen
  EXPECT_EQ(Running(), 0u);
  w.Step(20);
  EXPECT_EQ(finished, 0);

  log.Lines.clear();
  // The rect is put back so that the null easing function is the sole reason left to refuse.
  anim->m_WidgetRect = rect;
  anim->ScaleFromTo(0, 1, 2, nullptr);
  EXPECT_TRUE(log.Contains("easing"));
  EXPECT_EQ(Running(), 0u);
}

TEST_F(UiAnimationsTest, ANegativeOrInfiniteSpeedEndsAtOnceAndASpeedOfZeroNeverEnds) {
  test::LogCapture log;
  int finished = 0;
  anim->SetOnScaleAnimationFinished([&] { ++finished; });
  // None of these speeds can carry t up to 1 in ordinary steps, so the end value and the callback
  // come inside the call, along with one log line naming the method.
  for (float speed :
       {-2.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    finished = 0;
    log.Lines.clear();
    anim->ScaleFromToLinear(1, 2, speed);
    EXPECT_EQ(Scale(), 2) << speed;  // the end value, inside the call
    EXPECT_EQ(finished, 1) << speed;
    EXPECT_EQ(log.Count("ScaleFromToLinear"), 1) << speed;
    EXPECT_FALSE(anim->IsScaleAnimating());
  }

  finished = 0;
  // With speed 0, t stays at 0 and the fill stays at its start value. The channel remains busy
  // through all 200 frames.
  anim->FillImageFromToLinear(0.25f, 1, 0);
  w.Step(200);
  EXPECT_EQ(image->GetFillAmount(), 0.25f);
  EXPECT_TRUE(anim->IsFillAnimating());
}

TEST_F(UiAnimationsTest, ACallbackCanChainTheNextAnimationOfItsChannelWhichAStartLaterReplaces) {
  test::LogCapture log;
  int chained = 0;
  anim->SetOnScaleAnimationFinished([&] {
    // Only the first end chains. Without the counter, every end would start another animation and
    // the channel would never come to rest.
    if (chained++ == 0) anim->ScaleFromToLinear(2, 4, 2);
  });
  anim->ScaleFromToLinear(1, 2, -1);  // ends inside the call and starts the chained one
  // The chained animation has taken its own first step, 2 + 2 x 0.25, before the outer call
  // returns, and the outer start must not overwrite or drop it.
  EXPECT_EQ(Scale(), 2.5f);
  EXPECT_TRUE(anim->IsScaleAnimating());
  anim->ScaleFromToLinear(0, 1, 2);  // replaces the chained animation
  EXPECT_EQ(Running(), 1u);
  w.Step(4);
  EXPECT_EQ(Scale(), 1);
  // The replacement ends on the fourth tick, t having gone 0.25, 0.5, 0.75, 1. The chained
  // animation would have ended within that time too and made this 3.
  EXPECT_EQ(chained, 2);  // the first end, then the replacement's; never the chained one's
}

TEST_F(UiAnimationsTest,
       DeactivatingTheWidgetStopsEveryChannelWithoutCallbacksButDisablingDoesNot) {
  int finished = 0;
  anim->SetOnScaleAnimationFinished([&] { ++finished; });
  anim->SetOnFillAnimationFinished([&] { ++finished; });

  anim->SetEnabled(false);
  // At rate 4 a step is 0.5, so the end comes on the second tick, inside the three stepped here.
  anim->ScaleFromToLinear(1, 2, 4);
  w.Step(3);
  EXPECT_EQ(finished, 1);  // routines run on while the component is disabled
  anim->SetEnabled(true);

  finished = 0;
  anim->ScaleFromToLinear(1, 2, 2);
  anim->FillImageFromToLinear(0, 1, 2);
  w.Step();
  anim->GetSceneObject().SetActive(false);
  // Checked before any frame is stepped: deactivation stops the routines at once.
  EXPECT_EQ(Running(), 0u);
  anim->GetSceneObject().SetActive(true);
  w.Step(10);
  EXPECT_EQ(finished, 0);
  // Activating the object again resumes nothing. Both values stay where the second step left them,
  // at t = 0.5.
  EXPECT_FLOAT_EQ(Scale(), 1.5f);
  EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.5f);
}

TEST_F(UiAnimationsTest, SceneEventsStartOperationsByName) {
  RegisterUiAnimationTypes();
  test::LogCapture log;
  // Started is evaluated straight after the call, with no frame in between, and so depends on the
  // first step being written inside the start.
  struct Case {
    const char* Operation;
    std::function<bool()> Started;
  };
  // Row order matters for the counter: the two-argument form must find CounterTextVal still 0, so
  // it comes before the row that stores 40. The number of arguments picks the form.
  const std::vector<Case> cases = {
      {"ScaleZeroOneElastic", [&] { return Scale() == Easing::ElasticOutSmall(0.1f); }},
      // 15 x 1/8 passes 1 at once: the shrink curve, read far past 0, shows a big scale.
      {"ScaleDownUpElastic(0.5)",
       [&] { return Scale() == 0.5f + 0.5f * Easing::OutCubicSmall(1 - 1.875f); }},
      {"ScaleFromTo(0, 2, 4, InQuadratic)", [&] { return Scale() == 0.5f; }},
      {"ScaleFromToLinear(1, 3, 4)", [&] { return Scale() == 2; }},
      {"FillImageOneZero", [&] { return anim->IsFillAnimating(); }},
      {"FillImageFromToLinear(0,1,4)", [&] { return image->GetFillAmount() == 0.5f; }},
      {"GroupAlphaFromToLinear(0, 1, 4)", [&] { return group->GetAlpha() == 0.5f; }},
      {"AnimateCounterText(0, 250)",
       [&] { return anim->IsTextAnimating() && anim->CounterTextVal == 0; }},
      {"AnimateCounterText(40)", [&] { return anim->CounterTextVal == 40; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(test::CallOp(*anim, c.Operation)) << c.Operation;
    EXPECT_TRUE(c.Started()) << c.Operation;
  }
  // Colours travel as lists of four numbers.
  EXPECT_TRUE(
      engine::CallOperation(*anim, "ColorFromToLinear", {glm::vec4(0), glm::vec4(1), 4.0f}));
  EXPECT_EQ(image->GetColor(), glm::vec4(0.5f));
  // The speed is passed as an integer here and as a float above; both are accepted.
  EXPECT_TRUE(engine::CallOperation(*anim, "ColorCurrentToLinear", {glm::vec4(1), 4}));
  EXPECT_TRUE(anim->IsColorAnimating());
  // No accepted operation may log anything. This has to be checked before the refused calls below.
  EXPECT_TRUE(log.Lines.empty());

  // Unknown names, unknown enum names, wrong counts and wrong kinds are refused.
  for (const char* refused : {"Explode", "ScaleFromTo(0, 1, 2, Wobbly)", "FillImageElastic(0, 1)",
                              "AnimateCounterText(ten)", "AnimateCounterText(1.5)"})
    EXPECT_FALSE(test::CallOp(*anim, refused)) << refused;

  anim->AddOnScaleAnimationFinished([] {});
  EXPECT_TRUE(engine::CallOperation(*anim, "ResetOnScaleAnimationFinished"));
}

TEST_F(UiAnimationsTest, ASceneFileWiresTheWidgetsByName) {
  engine::RegisterUiTypes();
  RegisterUiAnimationTypes();
  // The component refers to Label, which appears later in the text as a child, so references
  // cannot depend on objects being read in order.
  const char* scene = R"({"objects": [
    {"name": "Coins", "components": [
      {"type": "RectTransform"}, {"type": "Image"}, {"type": "CanvasGroup"},
      {"type": "CUIAnimations", "m_WidgetRect": "/Coins:RectTransform", "m_Text": "/Coins/Label:Text",
       "CounterTextVal": 12, "m_Image": "/Coins:Image", "m_WidgetGroup": "/Coins:CanvasGroup"}],
     "children": [{"name": "Label", "components": [{"type": "Text"}]}]}]})";
  std::vector<engine::LoadError> errors;
  auto root = w.World.GetContent().BuildSceneFromText("scenes/Hud.json", scene, errors);
  ASSERT_TRUE(root);
  // The message after the assertion is evaluated only when it fails, so errors[0] is never read
  // from an empty list.
  ASSERT_TRUE(errors.empty()) << errors[0].Format();
  // Searched from the new root and not through the world, where SetUp has already made another
  // widget called Coins.
  const engine::SceneObject* coins = root->Find("Coins");
  ASSERT_TRUE(coins);
  const CUIAnimations* loaded = coins->GetComponent<CUIAnimations>();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->m_WidgetRect.Get(), coins->GetComponent<engine::RectTransform>());
  EXPECT_EQ(loaded->m_Text.Get(), coins->Find("Label")->GetComponent<engine::Text>());
  EXPECT_EQ(loaded->m_Image.Get(), coins->GetComponent<engine::Image>());
  EXPECT_EQ(loaded->m_WidgetGroup.Get(), coins->GetComponent<engine::CanvasGroup>());
  EXPECT_EQ(loaded->CounterTextVal, 12);
}

TEST(FormatNoDecimals, RoundsHalvesAwayFromZeroAndNeverShowsMinusZero) {
  struct Case {
    double Value;
    const char* Text;
  };
  // 2.5 must give 3, where rounding halves to even would give 2. -0.4 rounds to negative zero,
  // whose sign must not be printed, and a value that is not a number shows as 0.
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {0.49, "0"},
                                         {0.5, "1"},
                                         {2.5, "3"},
                                         {-2.5, "-3"},
                                         {-0.4, "0"},
                                         {99.6, "100"},
                                         {1e10, "10000000000"},
                                         {std::numeric_limits<double>::quiet_NaN(), "0"}}) {
    // A new buffer for each value, left uninitialised, so the text cannot depend on what an
    // earlier call wrote.
    std::array<char, 24> buffer;
    EXPECT_EQ(FormatNoDecimals(c.Value, buffer), c.Text) << c.Value;
  }
}

}  // namespace
}  // namespace entourage
