// The image-fill showcase (ImageFills): FILL eases the bar full and fades the ring, EMPTY
// eases both back, SWAP cross-fades the crate to its striped, cyan look, BLEND mixes the
// checkered swatch and tiles into dotted ones.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/offscreen_window.h"
#include "support/temp_dir.h"
#include "ui/texture_util.h"

namespace entourage {
namespace {

// Drives the scene with a scripted finger and checks the result twice over. The first test draws
// nothing and reads fill amounts, colours and texture names at chosen times; the second captures
// frames before, during and after a blend and compares their pixels. In both, a press and a
// release each get a world step, and time passes only by stepping. Each world lives in an inner
// block, so it is gone before the preferences close and the data folder is deleted.
TEST(ImageFills, ButtonsEaseTheFillsAndCrossFadeTheCrate) {
  const std::string data = test::FreshTempDir("showcase-fills");
  // No window supplies a size here, and the button rects that the clicks aim at depend on it, so
  // it is set before the scene loads.
  engine::Screen::Get().SetSize(540, 960);
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data, 1, false});
    engine::ScriptedInput finger;
    world.GetInput().SetSource(&finger);
    ASSERT_TRUE(world.LoadSceneNow("ImageFills"));
    world.Step();
    // Press and release need a step each for the input to be seen both down and up. A click
    // therefore moves the world's time on by two frames before any wait starts.
    auto click = [&](const char* path) {
      const glm::vec2 at =
          engine::RectTransform::Of(*world.FindByPath(path))->GetScreenRect().Center();
      finger.SetPointer(true, at);
      world.Step();
      finger.SetPointer(false, at);
      world.Step();
    };
    // Counts from the moment of the call, so waits add up: 0.45 then 0.7 is about 1.15 s after the
    // click. Each may run over by up to one step, so the checks keep clear of the exact end times.
    auto until = [&](double seconds) {
      const double start = world.GetTime().GetTime();
      while (world.GetTime().GetTime() - start < seconds) world.Step();
    };
    const engine::Image* bar = world.FindByPath("/Ui/Bar/Fill")->GetComponent<engine::Image>();
    const engine::Image* ring = world.FindByPath("/Ui/Ring")->GetComponent<engine::Image>();
    click("/Ui/FillButton");
    until(0.45);
    EXPECT_GT(bar->GetFillAmount(), 0.3f);
    EXPECT_LT(bar->GetFillAmount(), 0.7f);
    // The ring fades to an alpha of 0.2, not to nothing, and is there while the bar is still
    // between 0.3 and 0.7.
    EXPECT_NEAR(ring->GetColor().a, 0.2f, 0.01f) << "twice as fast: done";
    until(0.7);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 1);
    click("/Ui/EmptyButton");
    until(1.2);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), 0);
    EXPECT_FLOAT_EQ(ring->GetColor().a, 1);

    engine::Renderer* crate = world.FindByPath("/Crate")->GetComponent<engine::Renderer>();
    click("/Ui/SwapButton");
    until(0.25);
    EXPECT_LT(crate->GetMainColor().a, 0.7f) << "fading out";
    // The old texture must still be on while the crate fades out; the change to Stripes is only
    // expected by the next check, about 0.85 s after the click.
    EXPECT_NE(crate->GetMaterial().TextureName, "Stripes");
    until(0.6);
    EXPECT_EQ(crate->GetMaterial().TextureName, "Stripes");
    until(1.2);
    EXPECT_NEAR(crate->GetMainColor().a, 1, 1e-5f);
    // The new look brings its own tint as well as its texture: green 0xC6 is 198, and 198 / 255 is
    // about 0.776.
    EXPECT_NEAR(crate->GetMainColor().g, 0xC6 / 255.0f, 0.01f);
    // The finger is declared after the world and so dies before it; detaching it here keeps the
    // world from holding a pointer to a dead source.
    world.GetInput().SetSource(nullptr);
  }
  engine::Prefs::Global().Close();
  std::filesystem::remove_all(data);
}

// The swatch's checker is tiled twice. Half-way through BLEND every pixel of the swatch (a canvas
// image) and of the tiles (a world box) is the mix of the checkered and the dotted picture by the
// blend reached: both show.
TEST(ImageFills, HalfWayThroughTheBlendBothTexturesShowMixed) {
  // Opened outside the inner block so that it outlives the world it draws. Skipping before the
  // data folder is made leaves nothing to delete.
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  const std::string data = test::FreshTempDir("showcase-blend");
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data, 1, false});
    engine::ScriptedInput finger;
    world.GetInput().SetSource(&finger);
    ASSERT_TRUE(world.LoadSceneNow("ImageFills"));
    world.Step();
    // Draws without stepping, so a frame shows exactly the state that was last read from the
    // components.
    auto shot = [&] {
      front->Render(world);
      return front->CaptureFrame();
    };
    const engine::UiRect swatch =
        engine::RectTransform::Of(*world.FindByPath("/Ui/Swatch"))->GetScreenRect();
    const engine::Camera* camera = engine::Camera::Main(world);
    const glm::vec2 tiles(camera->WorldToScreenPoint(world.FindByPath("/Tiles")->GetPosition(),
                                                     static_cast<float>(front->GetWidth()),
                                                     static_cast<float>(front->GetHeight())));
    const std::unique_ptr<engine::Texture> before = shot();
    ASSERT_TRUE(before);
    // Tiled twice: the 8 x 8 checker shows 16 squares across the swatch, 15 edges between.
    int edges = 0;
    // With 16 squares down the swatch, its centre line falls on the border between the eighth and
    // ninth rows. Two pixels off it, the scan stays inside one row of squares.
    const int row = static_cast<int>(swatch.Center().y) + 2;
    bool light = before->GetPixel(static_cast<int>(swatch.Min.x) + 2, row).r > 0.85f;
    for (int x = static_cast<int>(swatch.Min.x) + 2; x < static_cast<int>(swatch.Max.x) - 2; ++x) {
      const bool now = before->GetPixel(x, row).r > 0.85f;
      // Counts each change between light and dark, so 16 alternating squares give 15, however many
      // pixels wide each one is.
      edges += now != light ? 1 : 0;
      light = now;
    }
    EXPECT_NEAR(edges, 15, 1);

    const glm::vec2 button =
        engine::RectTransform::Of(*world.FindByPath("/Ui/BlendButton"))->GetScreenRect().Center();
    finger.SetPointer(true, button);
    world.Step();
    finger.SetPointer(false, button);
    world.Step();
    const CTextureSwap* swap = world.FindByPath("/Ui/Swatch")->GetComponent<CTextureSwap>();
    const CTextureSwap* tiles_swap = world.FindByPath("/Tiles")->GetComponent<CTextureSwap>();
    while (swap->GetBlend() < 0.45f) world.Step();
    // The loop stops at the first step that reaches 0.45, which may land a little above it. The
    // value actually reached is kept, since it is the weight for the expected mix.
    const float blend = swap->GetBlend();
    // One button starts both swaps, and they must run in step: the single blend value is used
    // below for the canvas image and the world box alike.
    EXPECT_FLOAT_EQ(tiles_swap->GetBlend(), blend);
    // Captured before any further step, so the picture belongs to the blend just read.
    const std::unique_ptr<engine::Texture> mid = shot();
    ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/image_fills_blend.png"));
    const double start = world.GetTime().GetTime();
    while (world.GetTime().GetTime() - start < 1.5) world.Step();
    EXPECT_EQ(swap->GetBlend(), 0) << "done: the dots are the main picture";
    EXPECT_EQ(world.FindByPath("/Ui/Swatch")->GetComponent<engine::Image>()->GetSprite(), "Dots");
    const std::unique_ptr<engine::Texture> after = shot();
    ASSERT_TRUE(mid && after);

    // Compares a block of pixels; returns how many differ from both ends and how many match
    // the mix.
    struct Tally {
      // Changed compares only the first and last frames with each other; Mixed tests the middle
      // one. Both are needed, because a pixel that is the same in both pictures matches any mix
      // and proves nothing.
      int Pixels = 0, Mixed = 0, Changed = 0;
    };
    auto compare = [&](glm::ivec2 lo, glm::ivec2 hi) {
      Tally t;
      for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x) {
          const glm::vec3 a(before->GetPixel(x, y)), b(after->GetPixel(x, y)),
              m(mid->GetPixel(x, y));
          // For example, a channel going from 1.0 to 0.2 at a blend of 0.45 should read 1.0 - 0.8
          // * 0.45 = 0.64, and 0.61 to 0.67 passes.
          const glm::vec3 expected = a + (b - a) * blend;
          ++t.Pixels;
          // A mix has to fit in all three channels, while one channel that moves by more than 0.1
          // is enough to count as changed.
          if (glm::all(glm::lessThan(glm::abs(m - expected), glm::vec3(0.03f)))) ++t.Mixed;
          if (glm::any(glm::greaterThan(glm::abs(b - a), glm::vec3(0.1f)))) ++t.Changed;
        }
      return t;
    };
    // Leaves out a four-pixel rim, where the swatch's border could blend with what lies behind it.
    const glm::ivec2 inset(4);
    const Tally on_canvas = compare(glm::ivec2(swatch.Min) + inset, glm::ivec2(swatch.Max) - inset);
    EXPECT_GT(on_canvas.Changed, on_canvas.Pixels / 4) << "the two pictures differ";
    EXPECT_GT(on_canvas.Mixed, on_canvas.Pixels * 95 / 100);
    // A block of 16 x 16 pixels around the box's projected centre, 256 in all: more than 64 must
    // change and more than 230 must match the mix.
    const Tally in_world = compare(glm::ivec2(tiles) - 8, glm::ivec2(tiles) + 8);
    EXPECT_GT(in_world.Changed, in_world.Pixels / 4);
    EXPECT_GT(in_world.Mixed, in_world.Pixels * 9 / 10);
    world.GetInput().SetSource(nullptr);
  }
  engine::Prefs::Global().Close();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace entourage
