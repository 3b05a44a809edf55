#include "motion/line_texture.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CLineRendererTileTexture::Describe(engine::Fields& f) {
  f("LineWidth", LineWidth);
  f.Check("LineWidth",
          [this] { return LineWidth > 0 ? std::string() : "a tile needs a width above zero"; });
}

void CLineRendererTileTexture::OnFirstFrame() {
  Line = GetSceneObject().GetComponent<engine::PolylineRenderer>();
  if (Line) Line->GetMaterial();
}

void CLineRendererTileTexture::OnFrameTick() {
  // A line of one point has no length to tile by.
  if (!Line || Line->GetPositionCount() < 2) return;
  if (!(LineWidth > 0)) {
    if (!Reported)
      engine::Log::Warning("CLineRendererTileTexture on \"" + GetSceneObject().GetPath() +
                           "\": field \"LineWidth\": not above zero; the texture is left as it is");
    Reported = true;
    return;
  }
  const float length = glm::length(Line->GetPosition(1) - Line->GetPosition(0));
  const float tiles = length / LineWidth;
  engine::Material& material = Line->GetMaterial();
  material.SetTextureScale({tiles, 1});
  material.SetTextureOffset({std::fmod(-tiles, 2.0f) * 0.5f - 0.5f, 0});
}

void CTextureOffsetAnimation::Describe(engine::Fields& f) { f("OffsetPerSec", OffsetPerSec); }

void CTextureOffsetAnimation::OnFirstFrame() {
  Target = GetSceneObject().GetComponent<engine::Renderer>();
  if (Target) Target->GetMaterial();
}

void CTextureOffsetAnimation::OnFrameTick() {
  if (!Target) return;
  engine::Material& material = Target->GetMaterial();
  // A repeating texture looks the same a whole tile on, so the offset is kept within one
  // tile, where a float stays precise however long the game runs.
  const glm::vec2 offset =
      material.GetTextureOffset() + CTime::GetTime(GetWorld().GetTime()) * OffsetPerSec;
  material.SetTextureOffset({std::fmod(offset.x, 1.0f), std::fmod(offset.y, 1.0f)});
}

}  // namespace entourage
