// CFeverShaker on a fever-meter slider: still when empty, jumps within ranges and at a rate
// that grow with the value, back at rest as soon as the meter empties.
#include "effects/fever_shaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/c_time.h"
#include "platform/ui/slider.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Away from the origin in x and y, so going back to rest can't be confused with a reset to zero.
const glm::vec3 kRest{100, 50, 0};

struct Meter {
  explicit Meter(int fps) {
    CTime::StartUpTime = 0;
    w.World.GetTime().SetTargetFrameRate(fps);
    engine::SceneObject* o = w.Make("FeverModeSlider");
    o->SetLocalPosition(kRest);
    // The slider goes on first because the shaker looks for it when it is added; in the other
    // order it would log a missing slider.
    SliderPtr = o->AddComponent<engine::Slider>();
    Shaker = o->AddComponent<CFeverShaker>();
  }
  glm::vec3 Pos() const { return Shaker->GetSceneObject().GetLocalPosition(); }

  test::TestWorld w;
  engine::Slider* SliderPtr = nullptr;
  CFeverShaker* Shaker = nullptr;
};

TEST(FeverShaker, JumpsWiderAndMoreOftenTheFullerTheMeter) {
  struct Case {
    float Value, SliderMax, MinFreq;
    float RangeX, RangeY, JumpsPerSec;
  };
  const float seconds = 2;
  // The expected figures scale with the value. Ranges are 10 and 5 times it, and the rate runs
  // from the minimum up to 20 a second: the third case gives 4 + (20 - 4) * 0.25 = 8.
  for (const Case& c : std::vector<Case>{{1, 1, 0, 10, 5, 20},
                                         {0.5f, 1, 0, 5, 2.5f, 10},
                                         {0.25f, 1, 4, 2.5f, 1.25f, 8},
                                         {2, 2, 0, 10, 5, 20}}) {  // above 1 counts as full
    SCOPED_TRACE(testing::Message() << "value " << c.Value << " of " << c.SliderMax);
    // Short frames keep the two extra frames of each cycle small. At 20 jumps a second a cycle is
    // about 51 frames plus 2, which gives roughly 38 jumps in 2 s, between the limits of 36 and
    // 40.
    Meter m(1024);
    m.SliderPtr->SetRange(0, c.SliderMax);
    m.SliderPtr->SetValue(c.Value);
    m.Shaker->MinShakeFreq = c.MinFreq;

    int jumps = 0;
    float far_x = 0, far_y = 0;
    glm::vec3 last = m.Pos();
    for (int frame = 0; frame < seconds * 1024; ++frame) {
      m.w.Step();
      const glm::vec3 p = m.Pos();
      // A jump is counted when the position changes; between jumps the slider holds still.
      if (p == last) continue;
      ++jumps;
      last = p;
      const glm::vec3 d = p - kRest;
      ASSERT_LE(std::fabs(d.x), c.RangeX + 1e-4f);
      ASSERT_LE(std::fabs(d.y), c.RangeY + 1e-4f);
      ASSERT_EQ(d.z, 0);
      far_x = std::fmax(far_x, std::fabs(d.x));
      far_y = std::fmax(far_y, std::fabs(d.y));
    }
    EXPECT_GT(far_x, c.RangeX / 2) << "jumps use their range";
    EXPECT_GT(far_y, c.RangeY / 2);
    // Each cycle also spends a frame taking the value and one jumping.
    EXPECT_LE(jumps, c.JumpsPerSec * seconds);
    EXPECT_GE(jumps, 0.9f * c.JumpsPerSec * seconds);
  }
}

TEST(FeverShaker, AnEmptyMeterStaysAtRest) {
  Meter m(60);
  m.w.Step(300);
  EXPECT_EQ(m.Pos(), kRest);
  EXPECT_EQ(m.Shaker->GetShakeState(), CFeverShaker::EShakeState::Sample);
}

TEST(FeverShaker, EmptyingTheMeterPutsTheSliderBackAtOnce) {
  Meter m(60);
  m.SliderPtr->SetValue(1);
  int frames = 0;
  // The frame limit turns a shaker that does not jump into a failed check instead of an endless
  // loop.
  while (m.Pos() == kRest && frames < 60) {
    m.w.Step();
    ++frames;
  }
  ASSERT_NE(m.Pos(), kRest) << "a full meter jumps within a second";

  m.SliderPtr->SetValue(0);
  // A single frame must be enough: the shaker has to notice the empty meter in the middle of a
  // wait, not just when the next jump is due.
  m.w.Step();
  EXPECT_EQ(m.Pos(), kRest);
  EXPECT_EQ(m.Shaker->GetShakeState(), CFeverShaker::EShakeState::Sample);
  m.w.Step(120);
  EXPECT_EQ(m.Pos(), kRest);
}

TEST(FeverShaker, RestsWhereTheSliderIsAtItsFirstFrame) {
  Meter m(60);
  const glm::vec3 moved{-20, 300, 0};
  // No frame has run yet, so a rest position taken when the component was added would still be the
  // old one.
  m.Shaker->GetSceneObject().SetLocalPosition(moved);  // laid out after creation
  m.SliderPtr->SetValue(1);
  m.w.Step(60);
  EXPECT_EQ(m.Shaker->GetLocalPos(), moved);
  // A full meter allows 10 and 5 pixels, measured from the moved position.
  EXPECT_LE(std::fabs(m.Pos().x - moved.x), 10.0f);
  EXPECT_LE(std::fabs(m.Pos().y - moved.y), 5.0f);
}

TEST(FeverShaker, WithoutASliderItLogsAndLeavesTheObjectAlone) {
  CTime::StartUpTime = 0;
  test::LogCapture log;
  test::TestWorld w;
  engine::SceneObject* o = w.Make("Bar");
  o->SetLocalPosition(kRest);
  o->AddComponent<CFeverShaker>();
  EXPECT_TRUE(log.Contains("CFeverShaker on \"/Bar\": m_Slider"));
  w.Step(30);
  EXPECT_EQ(o->GetLocalPosition(), kRest);
}

}  // namespace
}  // namespace entourage
