// An image: a coloured rect, optionally showing a named sprite, optionally only partly
// filled. The fill applies whenever the fill method is not None; the image type is a drawing
// hint for sprites (choosing Filled on an image with no fill method picks Horizontal).
//
// Fill origins: Horizontal 0 = left, 1 = right; Vertical 0 = bottom, 1 = top;
// Radial360 0 = bottom, 1 = right, 2 = top, 3 = left.
#pragma once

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

 private:
  std::string Sprite;
  EImageType Type = EImageType::Simple;
  EFillMethod FillMethod = EFillMethod::None;
  float FillAmount = 1;
  int FillOrigin = 0;
  bool FillClockwise = true;
};

}  // namespace engine
