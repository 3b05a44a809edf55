// Content scenes run headless and drawn offscreen: what `entourage run` promises.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/window/window_front_end.h"
#include "support/gl_leak_options.h"
#include "support/offscreen_window.h"

namespace entourage {
namespace {

// Content scenes are stepped a fixed number of frames and judged by a digest of the world or by
// pixels of a drawn frame. RunDemo gives each digest a new world on an emptied data directory, so
// two runs can differ only in seed, frame count and input. The screenshot tests render through an
// offscreen window, save a picture and check the captured frame, with positions given as fractions
// of its size. The preferences are shared by the process, so a run closes them at its end, before
// another world is set up.
std::string TempDataDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("entourage-scenario-") + std::to_string(::getpid()) + "-" + name);
  // RunDemo asks for the same name every time, so without this a second run would start from what
  // the first one stored.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A null `input` means that nobody touches anything. The source is borrowed: the caller keeps it
// alive for the whole call.
std::uint64_t RunDemo(std::uint64_t seed, int frames, engine::InputSource* input = nullptr) {
  engine::World world(ENTOURAGE_CONTENT_DIR);
  SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, TempDataDir("digest"), seed, false});
  engine::ScriptedInput idle;
  world.GetInput().SetSource(input ? input : &idle);
  EXPECT_TRUE(world.LoadSceneNow("EngineDemo"));
  for (int i = 0; i < frames; ++i) world.Step();
  engine::Prefs::Global().Close();
  return world.Digest();
}

TEST(HeadlessRun, SameSeedGivesTheSameDigestAndAnotherSeedDiffers) {
  EXPECT_EQ(RunDemo(7, 120), RunDemo(7, 120));
  // Guards the check above, which a digest that never changes would pass as well.
  EXPECT_NE(RunDemo(7, 120), RunDemo(8, 120));
}

TEST(HeadlessRun, ReplayingARecordingReproducesTheRun) {
  const std::string path = TempDataDir("replay") + "/input.txt";
  std::uint64_t recorded;
  {
    // Set once and never released, so the pointer and the key are held through all 60 frames.
    auto script = std::make_unique<engine::ScriptedInput>();
    script->SetPointer(true, {300, 400});
    script->SetKey(engine::Key::Space, true);
    // The recorder takes over the script. The block ends its life before the file is opened for
    // replay, so nothing is left unwritten.
    engine::RecordingInput recorder(std::move(script), path);
    recorded = RunDemo(3, 60, &recorder);
  }
  auto replay = engine::ReplayInput::Open(path);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->FrameCount(), 60u);
  // The recording holds input alone, so the seed and the frame count have to be those of the
  // recorded run.
  EXPECT_EQ(RunDemo(3, 60, replay.get()), recorded);
}

// A pixel of the frame, compared with a tolerance (the rasteriser rounds).
testing::AssertionResult NearColour(const engine::Texture& frame, float fx, float fy,
                                    glm::vec3 expected) {
  // Scaling by size minus one keeps 1.0 inside the frame: with a width of 101, 0.5 gives column 50
  // and 1.0 gives column 100, the last.
  const int x = static_cast<int>(fx * (frame.GetWidth() - 1));
  const int y = static_cast<int>(fy * (frame.GetHeight() - 1));
  glm::vec4 c = frame.GetPixel(x, y);
  glm::vec3 d = glm::abs(glm::vec3(c) - expected);
  // Each channel has to be within 0.12, about 30 of 255 levels, so one channel that is far off
  // fails the pixel.
  if (d.x < 0.12f && d.y < 0.12f && d.z < 0.12f) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is " << c.r << ", " << c.g << ", " << c.b;
}

TEST(Screenshot, EngineDemoShowsItsObjectsWhereTheCameraPutsThem) {
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  {
    // The inner block destroys the world while the window still exists.
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, TempDataDir("shot"), 1, false});
    engine::ScriptedInput idle;
    world.GetInput().SetSource(&idle);
    ASSERT_TRUE(world.LoadSceneNow("EngineDemo"));
    world.Step();
    front->Render(world);
    ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/engine_demo.png"));
    std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
    ASSERT_TRUE(frame);
    // Rows count from the bottom: the sky is at the top, the ground at the bottom.
    EXPECT_TRUE(NearColour(*frame, 0.5f, 0.95f, glm::vec3(0x1A, 0x33, 0x66) / 255.0f));
    // The ground is expected at nine tenths of its colour, about (0.38, 0.50, 0.32).
    EXPECT_TRUE(NearColour(*frame, 0.5f, 0.05f, glm::vec3(0x6B, 0x8E, 0x5A) / 255.0f * 0.9f));
    // Multiplied before dividing, as 45 / 100 alone is 0 in whole numbers. The row is a little
    // below the middle, and the object there only has to be clearly red.
    glm::vec4 centre = frame->GetPixel(frame->GetWidth() / 2, frame->GetHeight() * 45 / 100);
    EXPECT_GT(centre.r, 0.5f);
    EXPECT_LT(centre.g, 0.3f);
    engine::Prefs::Global().Close();
  }
}

TEST(Screenshot, ServicesSceneShowsCharactersParticlesAndACanvas) {
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  engine::World world(ENTOURAGE_CONTENT_DIR);
  SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, TempDataDir("services"), 1, false});
  engine::ScriptedInput idle;
  world.GetInput().SetSource(&idle);
  ASSERT_TRUE(world.LoadSceneNow("ServicesDemo"));
  for (int i = 0; i < 40; ++i) world.Step();
  front->Render(world);
  ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/services.png"));
  std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
  ASSERT_TRUE(frame);
  // The progress image is filled to 60%: green on its left part, the dark back on its right.
  EXPECT_TRUE(NearColour(*frame, 0.3f, 0.828f, glm::vec3(0x40, 0xE0, 0x70) / 255.0f));
  // The same row past the 60% mark: a bar drawn full would pass the check before this one and fail
  // here.
  EXPECT_FALSE(NearColour(*frame, 0.75f, 0.828f, glm::vec3(0x40, 0xE0, 0x70) / 255.0f));
  // The button's orange face, left of its label.
  EXPECT_TRUE(NearColour(*frame, 0.3f, 0.135f, glm::vec3(0xF0, 0x80, 0x20) / 255.0f));
  // The nerd's blue body in the middle of the crowd.
  glm::vec4 body = frame->GetPixel(frame->GetWidth() / 2, frame->GetHeight() * 48 / 100);
  EXPECT_GT(body.b, 0.5f);
  EXPECT_LT(body.r, 0.4f);
  // White title letters and orange sparkles, counted over their regions.
  auto count = [&](float x0, float x1, float y0, float y1, auto match) {
    // Bounds are fractions of the frame, and the upper ones are left out, so 1.0 would still stay
    // inside it.
    int n = 0;
    for (int y = static_cast<int>(y0 * frame->GetHeight());
         y < static_cast<int>(y1 * frame->GetHeight()); ++y)
      for (int x = static_cast<int>(x0 * frame->GetWidth());
           x < static_cast<int>(x1 * frame->GetWidth()); ++x)
        n += match(frame->GetPixel(x, y)) ? 1 : 0;
    return n;
  };
  // Letters and particles are thin and may shift a little, so a minimum count over a region stands
  // in for single pixels.
  EXPECT_GT(count(0.2f, 0.8f, 0.88f, 0.96f,
                  [](glm::vec4 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }),
            200);
  EXPECT_GT(
      count(0.3f, 0.7f, 0.6f, 0.8f,
            [](glm::vec4 c) { return c.r > 0.7f && c.g > 0.35f && c.g < 0.65f && c.b < 0.3f; }),
      50);
  engine::Prefs::Global().Close();
}

}  // namespace
}  // namespace entourage
