// An axis-aligned rectangle on the ground plane: Size.x spans X and Size.y spans Z around
// Center. Height (Center.y) plays no part in the overlap test.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace entourage {

class CRectangle {
 public:
  glm::vec3 Center{0.0f};
  glm::vec2 Size{0.0f};

  CRectangle() = default;
  CRectangle(glm::vec3 center, glm::vec2 size) : Center(center), Size(size) {}

  // Strict: rectangles that only touch along an edge do not intersect.
  bool IsIntersect(const CRectangle& other) const;
};

}  // namespace entourage
