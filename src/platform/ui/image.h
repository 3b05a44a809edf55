// An image: a coloured rect, optionally showing a named sprite, optionally only partly
// filled. The fill applies whenever the fill method is not None; the image type is a drawing
// hint for sprites (choosing Filled on an image with no fill method picks Horizontal).
//
// Fill origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
//
// A sprite names a texture (platform/render/texture_library.h); a name the library does not
// know draws as the plain colour. TextureScale and TextureOffset map the rect onto the
// texture (scale 2 repeats it twice across), and BlendSprite with SpriteBlend (0..1) mixes a
// second texture over the first: 0 shows Sprite only, 1 BlendSprite only.
#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "platform/engine/enum_info.h"
#include "platform/ui/graphic.h"

namespace engine {

ENGINE_ENUM(EImageType, Simple, Sliced, Tiled, Filled)
ENGINE_ENUM(EFillMethod, None, Horizontal, Vertical, Radial360)

class Image final : public Graphic {
  ENGINE_TYPE(Image)
 public:
  Image() : Graphic(true) {}
  void Describe(Fields& f) override;

  const std::string& GetSprite() const { return Sprite; }
  void SetSprite(std::string_view sprite) { Sprite.assign(sprite); }
  EImageType GetType() const { return Type; }
  void SetType(EImageType type);
  EFillMethod GetFillMethod() const { return FillMethod; }
  void SetFillMethod(EFillMethod method) { FillMethod = method; }
  float GetFillAmount() const { return FillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1; not a number reads as 0
  int GetFillOrigin() const { return FillOrigin; }
  void SetFillOrigin(int origin) { FillOrigin = origin; }
  bool IsFillClockwise() const { return FillClockwise; }
  void SetFillClockwise(bool clockwise) { FillClockwise = clockwise; }
  const std::string& GetBlendSprite() const { return BlendSprite; }
  void SetBlendSprite(std::string_view sprite) { BlendSprite.assign(sprite); }
  float GetSpriteBlend() const { return SpriteBlend; }
  void SetSpriteBlend(float blend);  // clamped to 0..1; not a number reads as 0
  glm::vec2 GetTextureScale() const { return TextureScale; }
  void SetTextureScale(glm::vec2 scale) { TextureScale = scale; }
  glm::vec2 GetTextureOffset() const { return TextureOffset; }
  void SetTextureOffset(glm::vec2 offset) { TextureOffset = offset; }

 private:
  std::string Sprite;
  EImageType Type = EImageType::Simple;
  EFillMethod FillMethod = EFillMethod::None;
  float FillAmount = 1;
  int FillOrigin = 0;
  bool FillClockwise = true;
  std::string BlendSprite;
  float SpriteBlend = 0;
  glm::vec2 TextureScale{1, 1};
  glm::vec2 TextureOffset{0, 0};
};

}  // namespace engine
