// What a player sees of the motion showcases (offscreen window): the closed track drawn as a
// strip, laser beams that stop at the pillar, and the screen effects at full strength, the
// blur softening a pole's edge and the lens distortion bending a straight beam.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "motion/effect_runner.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "support/offscreen_window.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

// The weights add up to 1, so brightness stays on the channels' 0 to 1 scale and the limits below
// (0.3 for dark, 0.4 for a steep edge) read as fractions of white.
float Luma(glm::vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// Each test runs Load, Step, Shoot and then reads pixels. Shoot has to come first because the
// pixel helpers, and OnScreen for its size, read the Frame it captures.
class MotionScreensTest : public testing::Test {
 protected:
  void SetUp() override {
    Front = test::OpenOffscreenWindow();
    // The skip leaves World null, and TearDown still runs after it, hence the null check there.
    if (!Front) GTEST_SKIP() << "no OpenGL context on this machine";
    // The process id keeps test processes running at the same time out of each other's folder.
    DataDir =
        fs::temp_directory_path() / ("entourage-motion-screens-" + std::to_string(::getpid()));
    fs::remove_all(DataDir);
    fs::create_directories(DataDir);
  }
  void TearDown() override {
    // The world is detached from Idle and destroyed while the window still exists, and the prefs
    // are closed before their folder is deleted.
    if (World) World->GetInput().SetSource(nullptr);
    World.reset();
    engine::Prefs::Global().Close();
    Front.reset();
    engine::Screen::Get().Reset();
    // The error_code overload makes a failed delete harmless; the plain one would throw out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(DataDir, ignored);
  }
  void Load(const char* scene) {
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, DataDir.string(), 1, false});
    // No test here scripts anything into Idle, so the scenes play without input from a player.
    World->GetInput().SetSource(&Idle);
    ASSERT_TRUE(World->LoadSceneNow(scene));
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) World->Step();
  }
  // The PNG is for people to look at; the checks use Frame, which keeps this picture until the
  // next Shoot.
  void Shoot(const std::string& name) {
    Front->Render(*World);
    ASSERT_TRUE(Front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/" + name + ".png"));
    Frame = Front->CaptureFrame();
    ASSERT_TRUE(Frame);
  }
  // A point outside the picture reads the nearest edge pixel, so x = -5 gives column 0.
  glm::vec3 Pixel(int x, int y) const {
    return glm::vec3(Frame->GetPixel(std::clamp(x, 0, Frame->GetWidth() - 1),
                                     std::clamp(y, 0, Frame->GetHeight() - 1)));
  }
  glm::vec2 OnScreen(glm::vec3 world) const {
    const engine::Camera* camera = engine::Camera::Main(*World);
    const glm::vec3 p = camera->WorldToScreenPoint(world, static_cast<float>(Frame->GetWidth()),
                                                   static_cast<float>(Frame->GetHeight()));
    return {p.x, p.y};
  }
  glm::vec3 PixelAt(glm::vec3 world) const {
    const glm::vec2 p = OnScreen(world);
    return Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  // The steepest change of brightness between neighbours along a row, over [x0, x1].
  float Sharpness(int y, int x0, int x1) const {
    // A step such as 0.9, 0.9, 0.2 scores 0.7, while the same drop spread over several pixels
    // scores only its largest single step. That is how blur shows up as a lower number.
    float best = 0;
    for (int x = x0; x < x1; ++x)
      best = std::max(best, std::fabs(Luma(Pixel(x + 1, y)) - Luma(Pixel(x, y))));
    return best;
  }
  // The middle row of the dark band crossing column x within [y0, y1]; -1 if none.
  float DarkRow(int x, int y0, int y1) const {
    // Averaging gives the centre of a band: dark rows 100, 101 and 102 give 101. Two separate
    // bands would give a row between them, so the window should hold just one.
    float sum = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      if (Luma(Pixel(x, y)) < 0.3f) {
        sum += static_cast<float>(y);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : -1;
  }

  std::unique_ptr<engine::WindowFrontEnd> Front;
  std::unique_ptr<engine::World> World;
  std::unique_ptr<engine::Texture> Frame;
  engine::ScriptedInput Idle;
  fs::path DataDir;
};

TEST_F(MotionScreensTest, TheTrackIsDrawnAsAStripThroughItsPoints) {
  Load("SplineTrack");
  Step(30);
  Shoot("motion-track");
  const glm::vec3 track = PixelAt({9, 0, 0});  // the right-hand side of the oval
  // 0x5D is about 0.36 and 0x66 is 0.40; the tolerance of 0.05 is about 13 steps of 255.
  EXPECT_NEAR(track.r, 0x5D / 255.0f, 0.05f);
  EXPECT_NEAR(track.b, 0x66 / 255.0f, 0.05f);
  const glm::vec3 infield = PixelAt({0, 0, 0});
  EXPECT_GT(infield.g, infield.r + 0.1f);  // grass inside the loop
}

TEST_F(MotionScreensTest, LaserBeamsAreDrawnUpToThePillarAndNotBeyond) {
  Load("LaserRoom");
  Step(10);
  Shoot("motion-lasers");
  // Red must be over twice each other channel, so (0.8, 0.2, 0.1) counts but white, at 0.9 against
  // 1.8, does not.
  auto reddish = [](glm::vec3 c) { return c.r > 0.3f && c.r > 2 * c.g && c.r > 2 * c.b; };
  int before = 0, beyond = 0;
  // Half steps from -8 up to 2 make 20 samples, of which 18 must be red. The stretch from 2 to 6
  // around the pillar is not sampled, and the 10 samples past it must all be free of red.
  for (float z = -8; z < 2; z += 0.5f) before += reddish(PixelAt({-3, 1, z})) ? 1 : 0;
  for (float z = 6; z < 11; z += 0.5f) beyond += reddish(PixelAt({-3, 1, z})) ? 1 : 0;
  EXPECT_GE(before, 18);
  EXPECT_EQ(beyond, 0);
}

TEST_F(MotionScreensTest, AtFullStrengthTheBlurSoftensAPoleAndTheLensBendsTheBeam) {
  Load("ScreenEffects");
  Step(5);
  Shoot("motion-effects-none");
  // These screen positions are taken once, from the picture without effects, and reused for the
  // later shots so that the same pixels are compared.
  const glm::vec2 pole = OnScreen({2.2f, 3, 4});
  const int row = static_cast<int>(pole.y);
  const float sharp = Sharpness(row, static_cast<int>(pole.x) - 20, static_cast<int>(pole.x) + 20);
  const glm::vec2 mid = OnScreen({0, 6.2f, 4}), side = OnScreen({7.7f, 6.2f, 4});
  const float mid_row = DarkRow(static_cast<int>(mid.x) + 12, static_cast<int>(mid.y) - 80,
                                static_cast<int>(mid.y) + 80);
  const float side_row = DarkRow(static_cast<int>(side.x) + 12, static_cast<int>(side.y) - 80,
                                 static_cast<int>(side.y) + 80);
  ASSERT_GT(mid_row, 0);
  ASSERT_GT(side_row, 0);
  EXPECT_NEAR(mid_row, side_row, 3);  // a straight beam
  // The unblurred edge must be steep to begin with, or the 40 percent limit below would prove
  // little: 0.5 here demands less than 0.2 after the blur.
  EXPECT_GT(sharp, 0.4f);

  CEffectRunner* runner = CEffectRunner::Instance.Get();
  ASSERT_TRUE(runner);
  runner->StartEffect(1);
  Step(40);  // past the half-second fade-in: full strength
  Shoot("motion-effects-blur");
  const float soft = Sharpness(row, static_cast<int>(pole.x) - 20, static_cast<int>(pole.x) + 20);
  EXPECT_LT(soft, sharp * 0.4f);
  // The blur has to be over before the next effect starts, so that the lens picture shows the lens
  // alone.
  Step(120);  // held, faded out, idle

  runner->StartEffect(2);
  Step(60);
  Shoot("motion-effects-lens");
  // The search reaches 120 rows each way instead of 80 because the distortion moves the beam.
  const float bent_mid = DarkRow(static_cast<int>(mid.x) + 12, static_cast<int>(mid.y) - 120,
                                 static_cast<int>(mid.y) + 120);
  const float bent_side = DarkRow(static_cast<int>(side.x) + 12, static_cast<int>(side.y) - 120,
                                  static_cast<int>(side.y) + 120);
  ASSERT_GT(bent_mid, 0);
  ASSERT_GT(bent_side, 0);
  // More than 8 rows apart is well clear of the 3 allowed for the straight beam.
  EXPECT_GT(std::fabs(bent_mid - bent_side), 8);  // no longer straight
}

}  // namespace
}  // namespace entourage
