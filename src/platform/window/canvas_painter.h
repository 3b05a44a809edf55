// Draws the UI canvases with Dear ImGui's background draw list: rectangles, images with a
// partial fill, and texts, back to front as the canvas draw list orders them.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "platform/ui/canvas_draw.h"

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
  ImFont* Font;
  std::vector<UiDrawCommand> Commands;
  std::vector<glm::vec2> Fan;
};

}  // namespace engine
