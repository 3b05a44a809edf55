/*
 * Intersects boxes, and carries points from a rect's own units to its target space (ToWorld) or
 * back from the screen (Contains).
 */
#include "platform/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <glm/vec4.hpp>

namespace engine {

UiRect UiRect::Intersect(const UiRect& o) const {
  UiRect r{glm::max(Min, o.Min), glm::min(Max, o.Max)};
  // Boxes that miss each other give zero size: 0..10 against 20..30 yields Min 20, Max 10, raised
  // to 20.
  r.Max = glm::max(r.Max, r.Min);
  return r;
}

glm::vec3 RectFrame::ToWorld(glm::vec2 local) const {
  return glm::vec3(World * glm::vec4(local, 0, 1));
}

std::array<glm::vec3, 4> RectFrame::Corners() const {
  const glm::vec2 lo = LocalMin(), hi = LocalMax();
  return {ToWorld(lo), ToWorld({hi.x, lo.y}), ToWorld(hi), ToWorld({lo.x, hi.y})};
}

UiRect RectFrame::Bounds() const {
  const auto c = Corners();
  UiRect r{glm::vec2(c[0]), glm::vec2(c[0])};
  for (const glm::vec3& p : c) {
    r.Min = glm::min(r.Min, glm::vec2(p));
    r.Max = glm::max(r.Max, glm::vec2(p));
  }
  return r;
}

bool RectFrame::Contains(glm::vec2 p) const {
  // Solve p = origin + a * X + b * Y in the screen plane; a, b are the rect's own units.
  const glm::vec2 origin(World[3]), x_axis(World[0]), y_axis(World[1]);
  const float det = x_axis.x * y_axis.y - x_axis.y * y_axis.x;
  if (std::fabs(det) < 1e-12f) return false;  // scaled to nothing
  const glm::vec2 d = p - origin;
  // With X (2, 0), Y (0, 2) and d (10, 0), det is 4, so a is 5 and b is 0.
  const float a = (d.x * y_axis.y - d.y * y_axis.x) / det;
  const float b = (x_axis.x * d.y - x_axis.y * d.x) / det;
  // A negative size swaps the corners, so they are sorted before the range test.
  const glm::vec2 lo = glm::min(LocalMin(), LocalMax()), hi = glm::max(LocalMin(), LocalMax());
  return a >= lo.x && a <= hi.x && b >= lo.y && b <= hi.y;
}

}  // namespace engine
