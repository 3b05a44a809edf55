// The image-fill showcase (ImageFills): FILL eases the bar full and fades the ring, EMPTY
// eases both back, SWAP cross-fades the crate to its striped, cyan look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <glm/vec2.hpp>
#include <string>

#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/temp_dir.h"
#include "ui/texture_util.h"

namespace entourage {
namespace {

TEST(ImageFills, ButtonsEaseTheFillsAndCrossFadeTheCrate) {
  const std::string data = test::FreshTempDir("showcase-fills");
  engine::Screen::Get().SetSize(540, 960);
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data, 1, false});
    engine::ScriptedInput finger;
    world.GetInput().SetSource(&finger);
    ASSERT_TRUE(world.LoadSceneNow("ImageFills"));
    world.Step();
    auto click = [&](const char* path) {
      const glm::vec2 at =
          engine::RectTransform::Of(*world.FindByPath(path))->GetScreenRect().Center();
      finger.SetPointer(true, at);
      world.Step();
      finger.SetPointer(false, at);
      world.Step();
    };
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
    EXPECT_NE(crate->GetMaterial().TextureName, "Stripes");
    until(0.6);
    EXPECT_EQ(crate->GetMaterial().TextureName, "Stripes");
    until(1.2);
    EXPECT_NEAR(crate->GetMainColor().a, 1, 1e-5f);
    EXPECT_NEAR(crate->GetMainColor().g, 0xC6 / 255.0f, 0.01f);
    world.GetInput().SetSource(nullptr);
  }
  engine::Prefs::Global().Close();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace entourage
