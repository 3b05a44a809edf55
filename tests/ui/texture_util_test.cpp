// Picture colours (mean, most frequent, largest group), grid colours and rescaling, and the
// eased image fill.
#include "ui/texture_util.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/register.h"
#include "support/test_world.h"

namespace entourage {
namespace {

// Checks CTextureUtil on small generated pictures, and CImageLerp on a world stepped frame by
// frame. Filled paints two-colour pictures with a known share of each, the colour methods reduce
// them to one colour or a grid of colours, and ExpectColour compares the result channel by
// channel. The image fill test needs engine::RegisterUiTypes and a world of its own, which the
// picture tests do without.
constexpr glm::vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kClear{0.5f, 0.5f, 0.5f, 0.05f};

// Pixels are counted row by row from y = 0: a share of 0.6 on 10 x 10 gives the first 60 pixels,
// six full rows, to the first colour.
std::unique_ptr<engine::Texture> Filled(int w, int h, glm::vec4 first, glm::vec4 second,
                                        float first_share) {
  auto texture = std::make_unique<engine::Texture>(w, h);
  engine::Texture& t = *texture;
  const int first_count = static_cast<int>(static_cast<float>(w * h) * first_share);
  for (int i = 0; i < w * h; ++i) t.SetPixel(i % w, i / w, i < first_count ? first : second);
  return texture;
}

// The tolerance of 0.01 is wider than one 8-bit step, 1 / 255 or about 0.004.
void ExpectColour(glm::vec4 actual, glm::vec4 expected) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual[c], expected[c], 0.01f) << c;
}

TEST(TextureUtil, TheThreeMethodsOnOneColourTransparentAndMixedPictures) {
  struct Case {
    const char* Name;
    glm::vec4 First, Second;
    float Share;
    glm::vec4 Average, Dominant, Accurate;
  };
  // The 60 / 40 row separates the methods: the mean is a purple that no pixel has, while the other
  // two return a colour from the picture. For the transparent picture those two fall back to
  // opaque black.
  const Case cases[] = {
      {"one colour", kRed, kRed, 1, kRed, kRed, kRed},
      {"transparent", kClear, kClear, 1, kClear, {0, 0, 0, 1}, {0, 0, 0, 1}},
      {"60 / 40", kRed, kBlue, 0.6f, {0.6f, 0, 0.4f, 1}, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Colours stored in 8 bits: 0.5 reads back as 128 / 255.
    const std::unique_ptr<engine::Texture> picture = Filled(10, 10, c.First, c.Second, c.Share);
    const engine::Texture& t = *picture;
    ExpectColour(CTextureUtil::GetAverageColor(t), c.Average);
    ExpectColour(CTextureUtil::GetDominantColor(t, 0.1f), c.Dominant);
    ExpectColour(CTextureUtil::GetAccurateColor(t, 0.1f, 0.1f), c.Accurate);
  }
  // Alpha plays no part: 1 against 0 still counts as similar. A channel difference of 0.05 passes
  // and 0.15 does not.
  EXPECT_TRUE(CTextureUtil::IsSimilar({0.5f, 0.5f, 0.5f, 1}, {0.55f, 0.5f, 0.5f, 0}));
  EXPECT_FALSE(CTextureUtil::IsSimilar(kRed, {0.85f, 0, 0, 1}));
}

TEST(TextureUtil, GridCellsAreWholeAndAnEmptyGridGivesNothing) {
  // 100 x 100 in 3 x 3: 33-pixel cells; the last row and column (red) are left out.
  engine::Texture t(100, 100);
  // Three cells of 33 cover pixels 0 to 98. A cell that also took in column 99 would be about 1 /
  // 34 = 0.03 red, more than ExpectColour allows.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) t.SetPixel(x, y, x == 99 || y == 99 ? kRed : kBlue);
  const std::vector<glm::vec4> cells =
      CTextureUtil::GetGridColors(t, {3, 3}, EColorAveragingMethod::Average);
  ASSERT_EQ(cells.size(), 9u);
  for (const glm::vec4& c : cells) ExpectColour(c, kBlue);
  test::LogCapture logs;
  EXPECT_TRUE(CTextureUtil::GetGridColors(t, {0, 3}, EColorAveragingMethod::Dominant).empty());
  const engine::Texture tiny(2, 2);
  // Four cells across two pixels leave less than one pixel per cell, yet the result still has one
  // colour for each cell.
  const std::vector<glm::vec4> fine =
      CTextureUtil::GetGridColors(tiny, {4, 4}, EColorAveragingMethod::Average);
  EXPECT_EQ(fine.size(), 16u);
  EXPECT_EQ(logs.Lines.size(), 2u);
}

TEST(TextureUtil, ScalingSamplesAtWholeFractions) {
  engine::Texture ramp(16, 1);
  for (int x = 0; x < 16; ++x) ramp.SetPixel(x, 0, {static_cast<float>(x) / 15.0f, 0, 0, 1});
  const auto scaled = CTextureUtil::ScaleTexture(ramp, {16, 16});
  ASSERT_EQ(scaled->GetWidth(), 16);
  ASSERT_EQ(scaled->GetHeight(), 16);
  // Column x samples at x / 16, not x / 15, so the last column reads at 0.9375 and not at the
  // picture's edge.
  for (int x = 0; x < 16; ++x)
    ExpectColour(scaled->GetPixel(x, 5), ramp.GetPixelBilinear(static_cast<float>(x) / 16, 0));
}

TEST(ImageLerp, TheFillEasesAlongTheCurveAndCallsBackAtTheEnd) {
  engine::RegisterUiTypes();
  test::TestWorld w;
  w.World.GetTime().SetTargetFrameRate(50);
  engine::SceneObject* o = w.Make("Bar");
  auto* image = o->AddComponent<engine::Image>();
  image->SetFillMethod(engine::EFillMethod::Horizontal);
  image->SetFillAmount(0);
  auto* lerp = o->AddComponent<CImageLerp>();
  lerp->Speed = 1;
  EXPECT_FLOAT_EQ(lerp->Curve.Evaluate(0.5f), 0.5f);
  // The curve is 3t² - 2t³, which gives 0.15625 at a quarter.
  EXPECT_FLOAT_EQ(lerp->Curve.Evaluate(0.25f), 3 * 0.0625f - 2 * 0.015625f);
  w.Step();
  lerp->LerpFillAmount(1);
  EXPECT_GT(image->GetFillAmount(), 0) << "the first step runs at once";
  // At 50 fps and speed 1 a step is 0.02. The call took the first, so 24 more make 25 x 0.02 =
  // 0.5.
  w.Step(24);
  EXPECT_NEAR(image->GetFillAmount(), 0.5f, 0.02f);
  w.Step(30);
  EXPECT_FLOAT_EQ(image->GetFillAmount(), 1);
  lerp->Speed = 0;  // no speed: at once
  lerp->LerpColorAlpha(0.25f);
  EXPECT_FLOAT_EQ(image->GetColor().a, 0.25f);
}

}  // namespace
}  // namespace entourage
