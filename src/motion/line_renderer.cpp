/*
 * Passes point lists to a polyline renderer, which is looked up on the same object when none is
 * assigned. The plain Show path applies Offset and hands over all points at once, while the
 * stopping path writes them one by one so that it can end the line at an obstacle. CastSegment
 * does the obstacle test for both the stopping path and Visualize.
 */
#include "motion/line_renderer.h"

#include <glm/geometric.hpp>

#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

std::optional<engine::RaycastHit> CastSegment(engine::World& world, glm::vec3 from, glm::vec3 to) {
  auto* physics = world.GetService<engine::PhysicsWorld>();
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Leaving on zero length avoids a division by zero. Callers read an empty result as a free
  // segment, so without physics nothing is cut.
  if (!physics || !(length > 0)) return std::nullopt;
  return physics->Raycast(from, d / length, length);
}

void CLineRenderer::Operations(engine::OpTable& ops) {
  // Show is overloaded, so the lambda selects the two-point form.
  ops("Show", [](CLineRenderer& self, glm::vec3 from, glm::vec3 to) { self.Show(from, to); },
      {"from", "to"});
  ops("DontShow", &CLineRenderer::DontShow);
}

void CLineRenderer::Describe(engine::Fields& f) {
  f("RenderElement", RenderElement);
  f("StartWidth", StartWidth);
  f("EndWidth", EndWidth);
  f("LineRendererMaterial", LineRendererMaterial);
  f("Offset", Offset);
}

void CLineRenderer::OnFirstFrame() { Renderer(); }

engine::PolylineRenderer* CLineRenderer::Renderer() {
  // The lookup is repeated on later calls until it succeeds. LineRendererMaterial is applied only
  // to a renderer found here; one assigned beforehand keeps its own material.
  if (!RenderElement) {
    RenderElement = GetSceneObject().GetComponent<engine::PolylineRenderer>();
    if (RenderElement && LineRendererMaterial)
      RenderElement->SetSharedMaterial(LineRendererMaterial.Get());
  }
  return RenderElement.Get();
}

void CLineRenderer::Show(std::vector<glm::vec3>& points) {
  if (points.size() < 2) return;
  // Showing the same list twice moves it by Offset twice, so callers should refill it between
  // calls.
  if (Offset != glm::vec3(0))
    for (glm::vec3& p : points) p += Offset;
  ShowArrayWithoutOffset(points);
}

void CLineRenderer::Show(glm::vec3 from, glm::vec3 to) {
  // The shift goes into a local pair, leaving the caller's points alone.
  const glm::vec3 pair[2] = {from + Offset, to + Offset};
  ShowArrayWithoutOffset(pair);
}

void CLineRenderer::ShowArrayWithoutOffset(std::span<const glm::vec3> points) {
  if (points.size() < 2) return;
  engine::PolylineRenderer* line = Renderer();
  if (!line) return;
  line->SetPositions(points);
  line->SetWidths(StartWidth, EndWidth);
}

void CLineRenderer::DontShow() {
  if (engine::PolylineRenderer* line = Renderer()) line->SetPositionCount(0);
}

void CLineRenderer::ShowAndStopRaycastSuccessed(std::span<const glm::vec3> points) {
  glm::vec3 cut_point{0, 0, 0};
  std::optional<engine::RaycastHit> hit;
  ShowAndStopRaycastSuccessed(points, cut_point, hit);
}

void CLineRenderer::ShowAndStopRaycastSuccessed(std::span<const glm::vec3> points,
                                                glm::vec3& cut_point,
                                                std::optional<engine::RaycastHit>& hit) {
  engine::PolylineRenderer* line = Renderer();
  // On this exit, and for fewer than two points, `hit` and `cut_point` keep the caller's values,
  // so pass them in already cleared.
  if (!line) return;
  LineSegment = static_cast<int>(points.size());
  // The count is set first so that the indexes written below exist. Offset is not applied on this
  // path.
  line->SetPositionCount(LineSegment);
  line->SetWidths(StartWidth, EndWidth);
  for (int i = 0; i < LineSegment; ++i) {
    line->SetPosition(i, points[static_cast<size_t>(i)]);
    if (i == 0) continue;
    hit =
        CastSegment(GetWorld(), points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)]);
    if (hit) {
      // The line ends at the last point before the obstacle: a line that stopped past it
      // would be drawn through the wall.
      line->SetPositionCount(i);
      // If the segment from point 2 to point 3 is blocked, i is 3: points 0 to 2 stay drawn and
      // `cut_point` is point 3. A block on the first segment leaves a single point.
      cut_point = points[static_cast<size_t>(i)];
      return;
    }
  }
}

void CVisualizeWithLineRenderer::Describe(engine::Fields& f) {
  f("MyLineRenderer", MyLineRenderer);
  f("CutLineWithRaycast", CutLineWithRaycast);
  f("LineRendererMaterial", LineRendererMaterial);
}

// Returns 0 both for a clear line and when there is no renderer. With three points and a wall
// between the last two it returns 2, with all three drawn.
int CVisualizeWithLineRenderer::Visualize(std::span<const glm::vec3> points) {
  if (!MyLineRenderer) MyLineRenderer = GetSceneObject().GetComponent<engine::PolylineRenderer>();
  engine::PolylineRenderer* line = MyLineRenderer.Get();
  if (!line) return 0;
  // Comparing first avoids setting the same material again on repeated calls.
  if (LineRendererMaterial && line->GetSharedMaterial() != LineRendererMaterial.Get())
    line->SetSharedMaterial(LineRendererMaterial.Get());
  LineSegment = static_cast<int>(points.size());
  line->SetPositionCount(LineSegment);
  int blocked = 0;
  for (int i = 0; i < LineSegment; ++i) {
    line->SetPosition(i, points[static_cast<size_t>(i)]);
    // A blocked segment does not shorten this line; the rest is drawn untested.
    if (CutLineWithRaycast && i > 0 && blocked == 0 &&
        CastSegment(GetWorld(), points[static_cast<size_t>(i - 1)], points[static_cast<size_t>(i)]))
      blocked = i;
  }
  return blocked;
}

}  // namespace entourage
