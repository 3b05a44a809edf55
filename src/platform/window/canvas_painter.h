// Draws the UI canvases with Dear ImGui's background draw list: rectangles, images (their
// sprites as textures from the texture library, tiled by the image's texture scale and offset,
// a second sprite mixed over the first by the image's blend; a partial fill), canvas particles
// and texts, back to front as the canvas draw list orders them.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/ui/canvas_draw.h"
#include "platform/window/gpu_textures.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class World;

class CanvasPainter {
 public:
  explicit CanvasPainter(ImFont* font) : Font(font) {}
  // Between ImGui::NewFrame and ImGui::Render; `width` x `height` is the frame in pixels.
  void Draw(World& world, int width, int height);
  // Text size in pixels at `font_size`, for the UI's best fit and preferred sizes.
  glm::vec2 MeasureText(std::string_view text, float font_size) const;

 private:
  // The command's filled shape (Fan) in `texture` (0: the plain colour), alpha times `alpha`.
  void DrawShape(ImDrawList& list, const UiDrawCommand& c, unsigned texture, float alpha,
                 float height, float scale);

  ImFont* Font;
  GpuTextures Textures;
  std::vector<UiDrawCommand> Commands;
  std::vector<glm::vec2> Fan;
};

}  // namespace engine
