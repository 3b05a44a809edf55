// Touch reaches the window input as the phone's finger: the first finger down steers until it
// lifts, other fingers change nothing, and SDL's mouse copies of touches are not read twice.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/input.h"
#include "platform/window/window_front_end.h"

namespace engine {
namespace {

constexpr int kWidth = 160, kHeight = 240;

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.Width = kWidth;
    options.Height = kHeight;
    options.Visible = false;
    options.VSync = false;
    options.ShowOverlay = false;
    Front = WindowFrontEnd::Open(options);
    if (!Front) GTEST_SKIP() << "no OpenGL 3.3 context through EGL on this machine";
  }

  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    SDL_PushEvent(&event);
  }
  static void TouchMouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = SDL_TOUCH_MOUSEID;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
  }
  InputFrame Sample() {
    InputFrame out;
    Front->GetInput().Sample(++Frame, Last, out);
    Last = out;
    return out;
  }

  std::unique_ptr<WindowFrontEnd> Front;
  InputFrame Last;
  std::uint64_t Frame = 0;
};

TEST_F(WindowInputTest, TheFirstFingerSteersUntilItLiftsAndOtherFingersChangeNothing) {
  const float w = static_cast<float>(Front->GetWidth()), h = static_cast<float>(Front->GetHeight());
  Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
  InputFrame frame = Sample();
  EXPECT_TRUE(frame.PointerDown);
  EXPECT_FLOAT_EQ(frame.PointerPosition.x, 0.25f * w);
  EXPECT_FLOAT_EQ(frame.PointerPosition.y, 0.5f * h);  // screen rows count from the bottom

  Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger lands
  Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f);
  TouchMouseMotion(1, 1);  // SDL's mouse copy of a touch
  frame = Sample();
  EXPECT_TRUE(frame.PointerDown);
  EXPECT_FLOAT_EQ(frame.PointerPosition.x, 0.25f * w);

  Finger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
  frame = Sample();
  EXPECT_FLOAT_EQ(frame.PointerPosition.x, 0.5f * w);
  EXPECT_FLOAT_EQ(frame.PointerPosition.y, 0.75f * h);

  Finger(SDL_FINGERUP, 8, 0.8f, 0.8f);  // the other finger lifting lets nothing go
  EXPECT_TRUE(Sample().PointerDown);
  Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
  EXPECT_FALSE(Sample().PointerDown);

  // With every finger up, the next one down is the pointer.
  Finger(SDL_FINGERDOWN, 9, 0.75f, 0.75f);
  frame = Sample();
  EXPECT_TRUE(frame.PointerDown);
  EXPECT_FLOAT_EQ(frame.PointerPosition.x, 0.75f * w);
  EXPECT_FLOAT_EQ(frame.PointerPosition.y, 0.25f * h);
}

TEST_F(WindowInputTest, ATapWithinOneFrameStillShowsAsAPress) {
  Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
  EXPECT_TRUE(Sample().PointerDown);
  EXPECT_FALSE(Sample().PointerDown);
}

}  // namespace
}  // namespace engine
