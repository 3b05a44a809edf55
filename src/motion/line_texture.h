// Texture treatments for lines and props. CLineRendererTileTexture keeps the line's texture
// tiled by the length of its first segment (one tile per LineWidth); CTextureOffsetAnimation
// scrolls the texture of the object's renderer by the game time since start times
// OffsetPerSec, so the scroll speeds up as the game runs.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/render/material.h"
#include "platform/render/polyline_renderer.h"

namespace entourage {

class CLineRendererTileTexture : public engine::Component {
  ENGINE_TYPE(CLineRendererTileTexture)
 public:
  float LineWidth = 1;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  engine::Ref<engine::PolylineRenderer> Line;
  bool Reported = false;
};

class CTextureOffsetAnimation : public engine::Component {
  ENGINE_TYPE(CTextureOffsetAnimation)
 public:
  glm::vec2 OffsetPerSec{0, 0};

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  engine::Ref<engine::Renderer> Target;
};

}  // namespace entourage
