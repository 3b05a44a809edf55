/*
 * Describes an image's fields and holds the setters that do more than assign.
 */
#include "platform/ui/image.h"

#include <cmath>

#include "platform/engine/fields.h"

namespace engine {

void Image::Describe(Fields& f) {
  f("Color", Color);
  f("RaycastTarget", RaycastTarget);
  f("Sprite", Sprite);
  f("Type", Type);
  f("FillMethod", FillMethod);
  f("FillAmount", FillAmount);
  f("FillOrigin", FillOrigin);
  f("FillClockwise", FillClockwise);
  f("BlendSprite", BlendSprite);
  f("SpriteBlend", SpriteBlend);
  f("TextureScale", TextureScale);
  f("TextureOffset", TextureOffset);
}

void Image::SetSpriteBlend(float blend) {
  // 1.5 is stored as 1 and -0.2 as 0.
  SpriteBlend = std::isnan(blend) ? 0.0f : std::fmin(std::fmax(blend, 0.0f), 1.0f);
}

void Image::SetType(EImageType type) {
  Type = type;
  // A method already chosen is kept. Changing to another type later does not reset it, so the fill
  // stays in force.
  if (type == EImageType::Filled && FillMethod == EFillMethod::None)
    FillMethod = EFillMethod::Horizontal;
}

void Image::SetFillAmount(float amount) {
  FillAmount = std::isnan(amount) ? 0.0f : std::fmin(std::fmax(amount, 0.0f), 1.0f);
}

}  // namespace engine
