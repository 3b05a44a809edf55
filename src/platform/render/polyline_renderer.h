// Draws a strip through a list of world-space points, its width running linearly from the
// start width at the first point to the end width at the last, in the renderer's colour and
// material (whose texture scale and offset tile and scroll along the strip). The point count
// can be lowered without losing the storage, so a line that is cut and shown again every frame
// does not allocate.
#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "platform/render/renderer.h"

namespace engine {

class PolylineRenderer final : public Renderer {
  ENGINE_TYPE(PolylineRenderer)
 public:
  float StartWidth = 0.1f;
  float EndWidth = 0.1f;

  void Describe(Fields& f) override;

  int GetPositionCount() const { return static_cast<int>(Points.size()); }
  // Points past a raised count start at the origin until set.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored (a read gives the origin).
  void SetPosition(int index, glm::vec3 point);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::span<const glm::vec3> points);
  std::span<const glm::vec3> GetPositions() const { return Points; }
  void SetWidths(float start_width, float end_width) {
    StartWidth = start_width;
    EndWidth = end_width;
  }

 private:
  std::vector<glm::vec3> Points;  // shrinking keeps the capacity
};

}  // namespace engine
