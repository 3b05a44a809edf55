// Rectangles of the UI: an axis-aligned box (screen pixels or a rect's own units) and the
// frame of a laid-out rect (its size, pivot and the matrix from its own units to the screen).
#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct UiRect {
  glm::vec2 Min{0, 0};
  glm::vec2 Max{0, 0};

  float Width() const { return Max.x - Min.x; }
  float Height() const { return Max.y - Min.y; }
  glm::vec2 Size() const { return Max - Min; }
  glm::vec2 Center() const { return (Min + Max) * 0.5f; }
  // Edges count as inside, so two rects that share an edge both take a press on it.
  bool Contains(glm::vec2 p) const {
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
  }
  UiRect Intersect(const UiRect& o) const;
  bool operator==(const UiRect&) const = default;
};

// Where a rect sits: `World` maps its own units (origin at the pivot) to screen pixels on an
// overlay canvas, or to world units on a world-space canvas.
struct RectFrame {
  glm::mat4 World{1};
  glm::vec2 Size{0, 0};
  glm::vec2 Pivot{0.5f, 0.5f};
  bool Overlay = true;

  glm::vec2 LocalMin() const { return -Pivot * Size; }
  glm::vec2 LocalMax() const { return (glm::vec2(1) - Pivot) * Size; }
  glm::vec3 ToWorld(glm::vec2 local) const;
  glm::vec3 PivotWorld() const { return glm::vec3(World[3]); }
  // Bottom left, bottom right, top right, top left, in World's target space.
  std::array<glm::vec3, 4> Corners() const;
  // Axis-aligned bounds of the corners in x and y.
  UiRect Bounds() const;
  // Whether a screen point falls on the rect, rotation and scale included (overlay frames).
  bool Contains(glm::vec2 screen_point) const;
};

}  // namespace engine
