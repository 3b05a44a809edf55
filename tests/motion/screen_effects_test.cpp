// The effect runner's life cycle (fade in, hold, fade out, back to idle), a stop at any
// moment, a restart during the fade-out, and the two effects on the main camera's stack.
#include "motion/screen_effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "motion/motion_fixture.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/post_process_stack.h"

namespace entourage {
namespace {

class ScreenEffectsTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* cam = m.w.Make("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    Stack = cam->AddComponent<engine::PostProcessStack>();
    engine::SceneObject* fx = m.w.Make("Effects");
    Blur = fx->AddComponent<CMotionBlurEffect>();
    Blur->Id = 1;
    Blur->BlurAmount = 0.8f;
    Lens = fx->AddComponent<CLensDistortionEffect>();
    Lens->Id = 2;
    Lens->EffectAmount = -0.6f;
    Runner = fx->AddComponent<CEffectRunner>();
    Runner->Effects = {Blur, Lens};
    m.w.Step();
  }
  test::MotionWorld m{20};  // frames of 0.05 s
  engine::PostProcessStack* Stack = nullptr;
  CMotionBlurEffect* Blur = nullptr;
  CLensDistortionEffect* Lens = nullptr;
  CEffectRunner* Runner = nullptr;
};

TEST_F(ScreenEffectsTest, ABlurFadesInHoldsAndFadesOutThenTheRunnerIsIdleAgain) {
  EXPECT_EQ(CEffectRunner::Instance.Get(), Runner);
  ASSERT_TRUE(engine::CallOperation(*Runner, "StartEffect", {1}));
  std::vector<float> amounts;
  std::vector<EEffectState> states;
  for (int i = 0; i < 48; ++i) {  // 2.4 s
    m.w.Step();
    amounts.push_back(Stack->GetBlurAmount());
    states.push_back(Blur->EffectState);
  }
  EXPECT_EQ(states[0], EEffectState::FadeIn);
  EXPECT_TRUE(Stack->BlurEnabled || Blur->EffectState == EEffectState::Idle);
  // Rising linearly through the fade-in: 0.05 s a frame of 0.5 s, so 0.08 of blur a frame.
  for (int i = 2; i < 10; ++i) EXPECT_NEAR(amounts[i] - amounts[i - 1], 0.08f, 1e-3f) << i;
  // Holding at full strength through the steady second.
  for (int i = 12; i < 30; ++i) EXPECT_NEAR(amounts[i], 0.8f, 1e-4f) << i;
  // Falling to nothing, then the pass is off and the effect is idle a few frames after 2 s.
  for (int i = 33; i < 40; ++i) EXPECT_LT(amounts[i], amounts[i - 1]) << i;
  EXPECT_EQ(states.back(), EEffectState::Idle);
  EXPECT_EQ(Stack->GetBlurAmount(), 0);
  EXPECT_FALSE(Stack->BlurEnabled);
  EXPECT_FALSE(Runner->IsRunning(1));
}

TEST_F(ScreenEffectsTest, AnEffectWithoutAFixedHoldStaysUntilStoppedAndARestartBeginsAgain) {
  Lens->IsFixedSteadyStateDuration = false;
  Runner->StartEffect(2);
  m.Seconds(5);
  EXPECT_EQ(Lens->EffectState, EEffectState::Update);
  EXPECT_TRUE(Stack->LensDistortionEnabled);
  EXPECT_NEAR(Stack->GetLensDistortionAmount(), -0.6f, 1e-5f);
  Runner->StopEffect(2);
  m.w.Step(3);
  EXPECT_EQ(Lens->EffectState, EEffectState::Fadeout);
  Runner->StartEffect(2);  // during the fade-out: the cycle starts over at the next step
  m.w.Step();
  EXPECT_EQ(Lens->EffectState, EEffectState::FadeIn);
  // Stopping an idle effect plays a fade-out and ends it.
  Runner->StopEffect(1);
  m.Seconds(1);
  EXPECT_EQ(Blur->EffectState, EEffectState::Idle);
  EXPECT_FALSE(Stack->BlurEnabled);
}

TEST_F(ScreenEffectsTest, FadesOfNoLengthAreOverAtOnceAndUnknownNumbersAreLogged) {
  test::LogCapture log;
  Blur->FadeinDurationSec = 0;
  Blur->FadeoutDurationSec = 0;
  Blur->SteadyStateEffectDurationSec = 0.1f;
  Runner->StartEffect(1);
  m.w.Step(2);  // Init, then the fade-in, whole at once
  EXPECT_FLOAT_EQ(Stack->GetBlurAmount(), 0.8f);
  m.w.Step(6);
  EXPECT_EQ(Blur->EffectState, EEffectState::Idle);
  EXPECT_EQ(Stack->GetBlurAmount(), 0);
  Runner->StartEffect(7);
  EXPECT_FALSE(Runner->IsRunning(7));
  EXPECT_EQ(log.Count("Id 7"), 1);
}

}  // namespace
}  // namespace entourage
