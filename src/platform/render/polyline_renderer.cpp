/*
 * Edits a line's point list by index or as a whole. Every size change goes through
 * SetPositionCount, which treats a negative count as zero, and index checks precede the cast to
 * size_t, where -1 would become a huge index.
 */
#include "platform/render/polyline_renderer.h"

#include <algorithm>

namespace engine {

void PolylineRenderer::Describe(Fields& f) {
  f("StartWidth", StartWidth);
  f("EndWidth", EndWidth);
  f("Points", Points);
  Renderer::Describe(f);
}

void PolylineRenderer::SetPositionCount(int count) {
  Points.resize(static_cast<size_t>(std::max(0, count)), {0, 0, 0});
}

void PolylineRenderer::SetPosition(int index, glm::vec3 point) {
  if (index < 0 || index >= GetPositionCount()) return;
  Points[static_cast<size_t>(index)] = point;
}

glm::vec3 PolylineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= GetPositionCount()) return {0, 0, 0};
  return Points[static_cast<size_t>(index)];
}

void PolylineRenderer::SetPositions(std::span<const glm::vec3> points) {
  // Resizing first gives the copy exactly enough elements to overwrite.
  SetPositionCount(static_cast<int>(points.size()));
  std::copy(points.begin(), points.end(), Points.begin());
}

}  // namespace engine
