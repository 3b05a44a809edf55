// What the window draws for the canvases: a flat list of commands, back to front, built from
// the layout pass. Nothing here draws; the window turns each command into draw-list calls.
//
// Every command carries its rect as four screen corners (pixels, origin bottom left, y up:
// bottom left, bottom right, top right, top left), so rotation, scale and world-space canvases
// need nothing special; `Bounds` is their axis-aligned box. Colours are straight RGBA with the
// canvas groups' alpha already multiplied in. Texts and sprite names are views into the
// widgets: use them before the next frame tick.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class World;

enum class UiDrawKind { Rect, Image, Text };

struct UiDrawCommand {
  UiDrawKind Kind = UiDrawKind::Rect;
  std::array<glm::vec2, 4> Corners{};
  UiRect Bounds;
  glm::vec4 Color{1, 1, 1, 1};
  bool Clipped = false;
  UiRect Clip;          // screen pixels, when clipped
  ObjectId Source = 0;  // the widget's scene object

  // Image: a sprite, or a partial fill (FillMethod is None for a whole image). A plain image
  // with neither comes as a Rect.
  std::string_view Sprite;
  EImageType ImageType = EImageType::Simple;
  EFillMethod FillMethod = EFillMethod::None;
  float FillAmount = 1;
  int FillOrigin = 0;
  bool FillClockwise = true;
  std::string_view BlendSprite;  // mixed over Sprite by SpriteBlend
  float SpriteBlend = 0;
  glm::vec2 TextureScale{1, 1};
  glm::vec2 TextureOffset{0, 0};

  // Text: the font size is in screen pixels (canvas and rect scale applied).
  std::string_view TextContent;
  float FontSize = 14;
  ETextAnchor Alignment = ETextAnchor::UpperLeft;
  bool BestFit = false;
  float BestFitMinSize = 10;
  float BestFitMaxSize = 40;
  EHorizontalWrapMode HorizontalOverflow = EHorizontalWrapMode::Wrap;
  EVerticalWrapMode VerticalOverflow = EVerticalWrapMode::Truncate;
};

// Lays the canvases out for a screen of this size and fills `out` (cleared first) back to
// front: lower canvas sort orders first, then each canvas's widgets in child order. Nothing
// when the world has no UI service. World-space canvases go through the main camera (none:
// they are left out); a widget lying on the floor fades out as the camera comes near it.
void BuildCanvasDrawList(World& world, int screen_width, int screen_height,
                         std::vector<UiDrawCommand>& out);

// The filled part of an image command as a triangle fan in screen pixels: `fan[0]` is the
// centre, then the outline in order; draw triangles (fan[0], fan[i], fan[i + 1]). Empty when
// nothing is filled.
void BuildFillShape(const UiDrawCommand& image, std::vector<glm::vec2>& fan);

}  // namespace engine
