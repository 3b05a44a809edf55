// CCameraShaker on a virtual camera: the shake's gains reaching the noise stage, their fall,
// restarts, zero durations and the shake the rig gives the main camera.
#include "effects/camera_shaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "foundation/c_time.h"
#include "platform/engine/transform_math.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig_service.h"
#include "platform/render/register.h"
#include "platform/render/virtual_camera.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Calls `Work` in its frame tick; created before the shaker, so it ticks first.
class CFrameCaller : public engine::Component {
  ENGINE_TYPE(CFrameCaller)
 public:
  std::function<void()> Work;
  void OnFrameTick() override {
    // A call set by a test runs in one tick only. Clearing it afterwards keeps a lambda that
    // captured a test's locals by reference from running again once they are gone.
    if (Work) Work();
    Work = nullptr;
  }
};

class CameraShakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Static time state outlives a single test, so each test starts it from zero again.
    CTime::StartUpTime = 0;
    Rate(8);  // frames of 0.125 s, exact in binary
    Caller = w.Make("Caller")->AddComponent<CFrameCaller>();
    engine::SceneObject* vcam = w.Make("CM vcam1");
    Cam = vcam->AddComponent<engine::VirtualCamera>();
    Shaker = vcam->AddComponent<CCameraShaker>();
    w.Step();
  }
  void Rate(int fps) { w.World.GetTime().SetTargetFrameRate(fps); }
  // The gains are read back from the virtual camera, not from the shaker, so a test fails if the
  // shaker's values don't reach the noise.
  float Amp() const { return Cam->GetAmplitudeGain(); }
  float Freq() const { return Cam->GetFrequencyGain(); }

  test::TestWorld w;
  CFrameCaller* Caller = nullptr;
  engine::VirtualCamera* Cam = nullptr;
  CCameraShaker* Shaker = nullptr;
};

TEST_F(CameraShakerTest, IdlesUntilTheFirstShake) {
  EXPECT_FALSE(Shaker->IsShaking());
  EXPECT_FALSE(Cam->IsNoiseEnabled());
  EXPECT_EQ(Shaker->GetVirtualCamera(), Cam);
}

// The game manager's presets, and a custom one, frame by frame at 64 frames a second.
TEST_F(CameraShakerTest, PresetGainsFallLinearlyToZeroAndThenTheNoiseGoesOff) {
  struct Preset {
    const char* Name;
    float Amp, Freq, Duration;
  };
  // 1/64 is exact in binary, so adding it up frame after frame brings no rounding drift into the
  // comparison with the duration.
  const double dt = 1.0 / 64;
  Rate(64);
  for (const Preset& p : std::vector<Preset>{{"weak", 3, 10, 0.5f},
                                             {"strong", 10, 15, 0.5f},
                                             {"small", 0.5f, 20, 0.05f},
                                             {"custom", 2, 4, 1.25f}}) {
    SCOPED_TRACE(p.Name);
    Shaker->Shake(p.Amp, p.Freq, p.Duration);
    EXPECT_TRUE(Shaker->IsShaking());
    EXPECT_TRUE(Cam->IsNoiseEnabled());
    EXPECT_FLOAT_EQ(Amp(), p.Amp) << "the start gains are on the noise at once";
    EXPECT_FLOAT_EQ(Freq(), p.Freq);

    int frames = 0;
    // The bound is inclusive: at t equal to the duration the gains are zero but the noise is still
    // on. For "weak" that is frame 32, at 32/64 = 0.5 s.
    for (double t = dt; t <= p.Duration; t += dt) {
      w.Step();
      ++frames;
      // For "small", the third frame is at 3/64 = 0.046875 s, which leaves 0.0625 of the shake:
      // amplitude 0.5 * 0.0625 = 0.03125 and frequency 20 * 0.0625 = 1.25.
      const float left = 1 - static_cast<float>(t) / p.Duration;
      ASSERT_TRUE(Cam->IsNoiseEnabled()) << "t = " << t;
      ASSERT_NEAR(Amp(), p.Amp * left, 1e-4f) << "t = " << t;
      ASSERT_NEAR(Freq(), p.Freq * left, 1e-4f) << "t = " << t;
    }
    // The cast drops the part frame: 0.05 s at 64 frames a second is 3.2 frames, so three are
    // expected.
    EXPECT_EQ(frames, static_cast<int>(p.Duration / dt)) << "the shake lasts its duration";
    w.Step();  // the first frame past the duration
    EXPECT_FALSE(Cam->IsNoiseEnabled());
    EXPECT_FALSE(Shaker->IsShaking());
    EXPECT_FLOAT_EQ(Amp(), 0);
    EXPECT_FLOAT_EQ(Freq(), 0);
  }
}

TEST_F(CameraShakerTest, ASecondShakeStartsOverFromItsOwnValues) {
  Shaker->Shake(3, 10, 0.5f);
  w.Step(2);  // halfway through the weak shake
  EXPECT_FLOAT_EQ(Amp(), 1.5f);

  Shaker->Shake(10, 15, 0.5f);
  EXPECT_FLOAT_EQ(Amp(), 10);
  w.Step();
  // One 0.125 s frame is a quarter of the new duration, so three quarters of each gain remain: 10
  // * 0.75 = 7.5 and 15 * 0.75 = 11.25. Time left over from the first shake would give lower
  // values.
  EXPECT_FLOAT_EQ(Amp(), 7.5f);
  EXPECT_FLOAT_EQ(Freq(), 11.25f);
  w.Step(2);  // the first shake would have ended here
  EXPECT_TRUE(Cam->IsNoiseEnabled());
  // Now 0.375 s into the second shake, so a quarter of 10 is left. Counted from the first shake it
  // would be 0.625 s, past its end.
  EXPECT_FLOAT_EQ(Amp(), 2.5f);
  w.Step(2);
  EXPECT_FALSE(Cam->IsNoiseEnabled()) << "over 0.5 s after the second shake";
}

// Each round replaces a running shake with one that has no usable duration, in the same frame and
// ahead of the shaker's own tick. Dividing elapsed time by such a duration could give 0/0, and a
// NaN gain would fail the comparisons with zero. The NaN duration is a case of its own because it
// compares false with any number.
TEST_F(CameraShakerTest, AShakeWithNoDurationIsOverAtOnceWithoutNanGains) {
  test::LogCapture log;
  for (float duration : {0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(duration);
    Shaker->Shake(3, 10, 0.5f);
    w.Step();
    ASSERT_TRUE(Shaker->IsShaking());

    // Called from a component that ticks before the running shaker in the same frame.
    Caller->Work = [&] { Shaker->Shake(10, 15, duration); };
    w.Step();
    EXPECT_FALSE(Cam->IsNoiseEnabled());
    EXPECT_FALSE(Shaker->IsShaking());
    EXPECT_FLOAT_EQ(Amp(), 0);
    EXPECT_FLOAT_EQ(Freq(), 0);
  }
  // One message for each bad duration; the valid shakes that open the rounds add none.
  EXPECT_EQ(log.Count("CCameraShaker on \"/CM vcam1\": Shake with duration_sec"), 3);
}

// The shaker's tick in the calling frame counts as t = 0, so the full gain is still there after
// it. A shake started between frames has already lost one frame's worth after the next step.
TEST_F(CameraShakerTest, AShakeCalledBeforeTheShakerTicksStartsThatFrameAtFullGain) {
  Shaker->Shake(3, 10, 0.5f);
  w.Step(5);
  ASSERT_FALSE(Shaker->IsShaking());
  Caller->Work = [&] { Shaker->Shake(10, 15, 0.5f); };
  w.Step();
  EXPECT_TRUE(Cam->IsNoiseEnabled());
  EXPECT_FLOAT_EQ(Amp(), 10);
  w.Step(4);
  EXPECT_FLOAT_EQ(Amp(), 0);
  EXPECT_TRUE(Cam->IsNoiseEnabled()) << "t = 0.5 is the last frame of the shake";
  w.Step();
  EXPECT_FALSE(Cam->IsNoiseEnabled());
}

TEST_F(CameraShakerTest, TheRigShakesTheMainCameraOnlyWhileTheShakeRuns) {
  engine::InstallCameraRig(w.World);
  engine::SceneObject* main = w.Make("Main Camera");
  main->SetTag("MainCamera");
  main->AddComponent<engine::Camera>();
  engine::SceneObject& vcam = Cam->GetSceneObject();
  vcam.SetPosition({0, 10, -14});
  vcam.SetRotation(engine::QuatFromEuler({30, 0, 0}));
  w.Step();
  EXPECT_EQ(main->GetPosition(), vcam.GetPosition()) << "still before the shake";

  Shaker->Shake(10, 15, 0.5f);
  float largest = 0;
  for (int i = 0; i < 4; ++i) {
    w.Step();
    // The largest offset over the four frames is kept, because noise may pass close to zero in any
    // single frame.
    largest = std::fmax(largest, glm::length(main->GetPosition() - vcam.GetPosition()));
  }
  EXPECT_GT(largest, 0.01f) << "the camera moved during the shake";
  // The first of these frames is at 0.625 s and ends the shake.
  w.Step(2);
  EXPECT_EQ(main->GetPosition(), vcam.GetPosition()) << "back on the shot after the shake";
  EXPECT_EQ(main->GetRotation(), vcam.GetRotation());
}

TEST(CameraShakerAlone, WithoutAVirtualCameraItLogsAndStillEndsItsShakes) {
  CTime::StartUpTime = 0;
  // The capture has to exist before the component is added, since the message is checked before
  // any frame has run.
  test::LogCapture log;
  test::TestWorld w;
  w.World.GetTime().SetTargetFrameRate(8);
  auto* shaker = w.Make("Loose")->AddComponent<CCameraShaker>();
  EXPECT_TRUE(log.Contains("CCameraShaker on \"/Loose\": VirtualCam"));
  shaker->Shake(3, 10, 0.5f);
  // The fourth frame is at exactly 0.5 s, which still belongs to the shake; the fifth passes it.
  // The timing therefore works without a camera to drive.
  w.Step(4);
  EXPECT_TRUE(shaker->IsShaking());
  w.Step();
  EXPECT_FALSE(shaker->IsShaking());
}

}  // namespace
}  // namespace entourage
