/*
 * Turns the world's UI draw commands into ImGui primitives once per frame. Draw refills Commands,
 * then walks them in order, converting y-up pixels to ImGui's y-down points through ToImGui.
 * Images go through the shared Fan buffer, which must be built for the command before DrawShape
 * reads it; rectangles and texts go straight to the draw list. Text is laid out line by line so
 * that each line gets its own alignment.
 */
#include "platform/window/canvas_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/mat2x2.hpp>

#include "platform/engine/world.h"
#include "platform/render/texture_library.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// Adding 0.5 before the cast rounds to nearest, so 0.5 becomes 128. The clamp comes first because
// a channel outside 0..1 would spill over its byte.
ImU32 ToImColor(glm::vec4 c) {
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return IM_COL32(static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                  static_cast<int>(c.b * 255 + 0.5f), static_cast<int>(c.a * 255 + 0.5f));
}

// Engine screen pixels have y up; ImGui's have y down, in points.
struct ToImGui {
  float Height;
  float Scale;
  // At Height 1080 and Scale 2, the engine point (200, 1080) on the top edge becomes (100, 0).
  ImVec2 operator()(glm::vec2 p) const { return ImVec2(p.x / Scale, (Height - p.y) / Scale); }
};

float Horizontal(ETextAnchor a) {
  switch (a) {
    case ETextAnchor::UpperLeft:
    case ETextAnchor::MiddleLeft:
    case ETextAnchor::LowerLeft:
      return 0;
    case ETextAnchor::UpperRight:
    case ETextAnchor::MiddleRight:
    case ETextAnchor::LowerRight:
      return 1;
    default:
      return 0.5f;
  }
}

float Vertical(ETextAnchor a) {  // 0 top, 1 bottom
  switch (a) {
    case ETextAnchor::UpperLeft:
    case ETextAnchor::UpperCenter:
    case ETextAnchor::UpperRight:
      return 0;
    case ETextAnchor::LowerLeft:
    case ETextAnchor::LowerCenter:
    case ETextAnchor::LowerRight:
      return 1;
    default:
      return 0.5f;
  }
}

}  // namespace

glm::vec2 CanvasPainter::MeasureText(std::string_view text, float font_size) const {
  // Empty text still measures one font size high, so a blank label keeps its line height.
  if (!Font || text.empty()) return {0, font_size};
  ImVec2 size = Font->CalcTextSizeA(font_size, 1e9f, 0, text.data(), text.data() + text.size());
  return {size.x, size.y};
}

void CanvasPainter::Draw(World& world, int width, int height) {
  BuildCanvasDrawList(world, width, height, Commands);
  if (Commands.empty()) return;
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  // A scale that is not positive falls back to 1, as every conversion below divides by it.
  const float scale =
      ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1;
  const ToImGui to{static_cast<float>(height), scale};
  for (const UiDrawCommand& c : Commands) {
    if (c.Clipped) {
      // Flipping y swaps top and bottom, so the upper-left corner ImGui expects comes from Min.x
      // and Max.y. The last argument intersects this clip with the one already on the stack.
      list->PushClipRect(to({c.Clip.Min.x, c.Clip.Max.y}), to({c.Clip.Max.x, c.Clip.Min.y}), true);
    }
    const ImU32 colour = ToImColor(c.Color);
    switch (c.Kind) {
      case UiDrawKind::Rect:
        list->AddQuadFilled(to(c.Corners[0]), to(c.Corners[1]), to(c.Corners[2]), to(c.Corners[3]),
                            colour);
        break;
      case UiDrawKind::Image: {
        TextureLibrary& library = TextureLibrary::Global();
        const unsigned first = Textures.Get(library.Find(c.Sprite));
        const unsigned second = c.SpriteBlend > 0 ? Textures.Get(library.Find(c.BlendSprite)) : 0;
        BuildFillShape(c, Fan);
        // Over an opaque first sprite, the second at alpha b gives (1 - b) x first + b x second.
        if (!second || c.SpriteBlend < 1) DrawShape(*list, c, first, 1, to.Height, scale);
        // At SpriteBlend 1 or more the first sprite is skipped and only this one is drawn; if the
        // second texture is 0, the first is drawn alone at full alpha.
        if (second) DrawShape(*list, c, second, c.SpriteBlend, to.Height, scale);
        break;
      }
      case UiDrawKind::Text: {
        if (!Font || c.TextContent.empty()) break;
        const float size_px = std::max(1.0f, c.FontSize);
        // A wrap width of 0 tells ImGui not to wrap.
        const float wrap =
            c.HorizontalOverflow == EHorizontalWrapMode::Wrap ? c.Bounds.Width() / scale : 0;
        // The whole block is measured first, because its total height decides where the first line
        // starts.
        ImVec2 text = Font->CalcTextSizeA(size_px / scale, 1e9f, wrap, c.TextContent.data(),
                                          c.TextContent.data() + c.TextContent.size());
        const ImVec2 top_left = to({c.Bounds.Min.x, c.Bounds.Max.y});
        const float box_w = c.Bounds.Width() / scale, box_h = c.Bounds.Height() / scale;
        // ImGui starts every line of a block at the block's left edge: each line is placed
        // by the alignment on its own, so "Win 3X" and the count under it share a centre.
        float y = top_left.y + (box_h - text.y) * Vertical(c.Alignment);
        const char* line = c.TextContent.data();
        const char* const end = line + c.TextContent.size();
        while (true) {
          const char* line_end = std::find(line, end, '\n');
          const ImVec2 size = Font->CalcTextSizeA(size_px / scale, 1e9f, wrap, line, line_end);
          const ImVec2 at(top_left.x + (box_w - size.x) * Horizontal(c.Alignment), y);
          if (line != line_end)
            list->AddText(Font, size_px / scale, at, colour, line, line_end, wrap);
          // Leaving here, before stepping over the newline, keeps the line pointer from passing
          // the end of the text.
          if (line_end == end) break;
          // The measured height covers all rows of a wrapped line, so the next line starts below
          // them.
          y += size.y;
          line = line_end + 1;
        }
        break;
      }
    }
    // The breaks above leave only the switch, so each pushed clip is popped even when a text is
    // skipped.
    if (c.Clipped) list->PopClipRect();
  }
}

void CanvasPainter::DrawShape(ImDrawList& list, const UiDrawCommand& c, unsigned texture,
                              float alpha, float height, float scale) {
  const int n = static_cast<int>(Fan.size());
  if (n < 3) return;
  const ToImGui to{height, scale};
  glm::vec4 tint = c.Color;
  tint.a *= alpha;
  const ImU32 colour = ToImColor(tint);
  if (!texture) {
    for (int i = 1; i + 1 < n; ++i)
      list.AddTriangleFilled(to(Fan[0]), to(Fan[i]), to(Fan[i + 1]), colour);
    return;
  }
  // Texture coordinates from the rect: (0, 0) at its bottom-left corner, (1, 1) at the top
  // right, then the image's tiling; the texture's row 0 is its bottom row.
  const glm::vec2 origin = c.Corners[0];
  // The columns are the rect's bottom and left edges, so the inverse also handles rotated rects.
  // For corners (100, 100), (300, 100) and (100, 200), the point (200, 150) maps to (0.5, 0.5).
  const glm::mat2 axes(c.Corners[1] - origin, c.Corners[3] - origin);
  // Written as a negated comparison so that a NaN determinant is rejected together with a flat
  // rect, which has no inverse.
  if (!(std::fabs(glm::determinant(axes)) > 1e-9f)) return;
  const glm::mat2 to_uv = glm::inverse(axes);
  list.PushTextureID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
  // The counts must match the writes below exactly: a four-point fan takes 4 vertices and 6
  // indices for its 2 triangles.
  list.PrimReserve((n - 2) * 3, n);
  // After the reservation: a full vertex buffer starts a new block and the index restarts.
  const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
  for (const glm::vec2& p : Fan) {
    const glm::vec2 uv = to_uv * (p - origin) * c.TextureScale + c.TextureOffset;
    list.PrimWriteVtx(to(p), ImVec2(uv.x, uv.y), colour);
  }
  for (int i = 1; i + 1 < n; ++i) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
  }
  list.PopTextureID();
}

}  // namespace engine
