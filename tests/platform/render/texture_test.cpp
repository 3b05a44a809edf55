/*
 * Checks how Texture stores, reads and blends its pixels, and how TextureLibrary hands out
 * pictures by name. Tiny textures get a known colour per texel, so a wrong index, row order or
 * blend shows as a particular wrong colour. Bad arguments are reported through the log, so a
 * LogCapture has to exist before the call it watches. The library test works on the one global
 * library, so the picture it registers joins shared state.
 */
#include "platform/render/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/render/texture_library.h"
#include "support/test_world.h"

namespace engine {
namespace {

// 2 x 2: bottom row black, white; top row red, green.
void PaintChecker(Texture& t) {
  t.SetPixel(0, 0, {0, 0, 0, 1});
  t.SetPixel(1, 0, {1, 1, 1, 1});
  t.SetPixel(0, 1, {1, 0, 0, 1});
  t.SetPixel(1, 1, {0, 1, 0, 1});
}

TEST(TextureTest, BlocksAreReadRowByRowFromTheBottom) {
  Texture t(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) t.SetPixel32(x, y, Rgba8(x, y, 0, 255));
  // The arguments are left, bottom, width and height, so the block holds (1, 0), (2, 0), (1, 1),
  // (2, 1) in that order.
  const std::vector<glm::vec4> block = t.GetPixels(1, 0, 2, 2);
  ASSERT_EQ(block.size(), 4u);
  EXPECT_EQ(Rgba8(block[0] * 255.0f), Rgba8(1, 0, 0, 255));
  EXPECT_EQ(Rgba8(block[1] * 255.0f), Rgba8(2, 0, 0, 255));
  EXPECT_EQ(Rgba8(block[2] * 255.0f), Rgba8(1, 1, 0, 255));
  // Texel (2, 1) is number 1 * 3 + 2 = 5, and at four bytes each its red byte is number 20; red
  // was painted with x, hence 2.
  EXPECT_EQ(t.GetRawData()[(1 * 3 + 2) * 4 + 0], 2) << "raw rows also start at the bottom";
  Texture copy(2, 2);
  copy.SetPixels(block);
  EXPECT_EQ(copy.GetPixel32(1, 1), Rgba8(2, 1, 0, 255));
}

TEST(TextureTest, BilinearSampleBlendsTexelCentres) {
  Texture t(2, 2);
  PaintChecker(t);
  // Texel centres lie at (i + 0.5) / 2, so 0.25 and 0.75 hit one texel exactly. The middle
  // averages black, white, red and green: red 2/4, green 2/4, blue 1/4.
  struct Case {
    float U, V;
    glm::vec4 Expected;
  } cases[] = {
      {0.25f, 0.25f, {0, 0, 0, 1}},  // a texel centre
      {0.75f, 0.75f, {0, 1, 0, 1}},
      {0.5f, 0.25f, {0.5f, 0.5f, 0.5f, 1}},  // half-way along the bottom row
      {0.5f, 0.5f, {0.5f, 0.5f, 0.25f, 1}},  // the middle: all four
      {0, 0, {0, 0, 0, 1}},                  // edges clamp
      {-5, 9, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const glm::vec4 s = t.GetPixelBilinear(c.U, c.V);
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(s[k], c.Expected[k], 1e-5f) << c.U << ", " << c.V << " channel " << k;
  }
}

TEST(TextureTest, OutsideReadsClampAndWritesAreIgnored) {
  Texture t(2, 2);
  PaintChecker(t);
  // Each coordinate clamps on its own: -1 becomes 0 and 5 becomes 1.
  EXPECT_EQ(t.GetPixel(-1, 5), t.GetPixel(0, 1));
  // If writes clamped like reads, this would turn (1, 0) blue.
  t.SetPixel(2, 0, {0, 0, 1, 1});
  EXPECT_EQ(t.GetPixel(1, 0), glm::vec4(1, 1, 1, 1));
  entourage::test::LogCapture log;
  EXPECT_EQ(t.GetPixels(1, 1, 2, 2).size(), 4u);
  EXPECT_TRUE(log.Contains("Texture.GetPixels"));
  // Four texels need four colours, so three are refused as a whole. A partial write would have put
  // its third, all-zero colour on (0, 1), which must still be red.
  t.SetPixels(0, 0, 2, 2, std::vector<glm::vec4>(3));
  EXPECT_TRUE(log.Contains("nothing written"));
  EXPECT_EQ(t.GetPixel(0, 1), glm::vec4(1, 0, 0, 1));
}

TEST(TextureTest, BadSizesGiveAnEmptyTextureThatStillAnswers) {
  entourage::test::LogCapture log;
  Texture t(-4, 3);
  EXPECT_EQ(t.GetWidth(), 0);
  EXPECT_TRUE(log.Contains("width -4"));
  EXPECT_EQ(t.GetPixel(0, 0), glm::vec4(0));
  EXPECT_EQ(t.GetPixelBilinear(0.5f, 0.5f), glm::vec4(0));
  EXPECT_TRUE(t.GetPixels().empty());
}

// The built-in pictures: each has its size, is drawn the same every time, and is see-through
// where a sprite should be (outside the hand, inside the ring); an unknown name is null.
TEST(TextureLibraryTest, BuiltInPicturesAreFixedAndShapedAndUnknownNamesAreNull) {
  struct Case {
    const char* Name;
    int Size;
    // A Clear of -1 marks a picture for which no see-through pixel is checked.
    glm::ivec2 Opaque, Clear;  // a pixel inside the shape and one outside
  };
  for (const Case& c :
       {Case{"Stripes", 64, {2, 2}, {-1, -1}}, Case{"Checker", 64, {2, 2}, {-1, -1}},
        Case{"Dots", 64, {8, 8}, {-1, -1}}, Case{"Hand", 128, {64, 110}, {4, 124}},
        Case{"HandPressed", 128, {64, 110}, {64, 4}}, Case{"Ring", 128, {64, 120}, {64, 64}},
        Case{"Disc", 128, {64, 64}, {2, 2}}, Case{"SoftDot", 32, {16, 16}, {1, 1}}}) {
    SCOPED_TRACE(c.Name);
    Texture* t = TextureLibrary::Global().Find(c.Name);
    ASSERT_TRUE(t);
    EXPECT_EQ(t, TextureLibrary::Global().Find(c.Name)) << "built once";
    EXPECT_EQ(t->GetWidth(), c.Size);
    EXPECT_EQ(t->GetHeight(), c.Size);
    const std::unique_ptr<Texture> again = TextureLibrary::BuildBuiltIn(c.Name);
    EXPECT_TRUE(
        std::equal(t->GetRawData().begin(), t->GetRawData().end(), again->GetRawData().begin()));
    EXPECT_GT(t->GetPixel(c.Opaque.x, c.Opaque.y).a, 0.9f);
    if (c.Clear.x >= 0) {
      EXPECT_EQ(t->GetPixel(c.Clear.x, c.Clear.y).a, 0);
    }
  }
  EXPECT_FALSE(TextureLibrary::Global().Find("NoSuchPicture"));
  EXPECT_FALSE(TextureLibrary::Global().Find(""));
  TextureLibrary::Global().Register("Mine", std::make_unique<Texture>(3, 2));
  ASSERT_TRUE(TextureLibrary::Global().Find("Mine"));
  EXPECT_EQ(TextureLibrary::Global().Find("Mine")->GetWidth(), 3);
}

}  // namespace
}  // namespace engine
