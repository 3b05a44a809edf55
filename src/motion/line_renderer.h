// Lines drawn through the engine's polyline renderer on the same object. CLineRenderer shows
// a list of points (shifted by Offset when it is not zero) or two points, or hides the line;
// its stopping variants cast a ray along each segment in turn and end the line at the first
// point before an obstacle. CVisualizeWithLineRenderer draws a whole list, testing segments
// only to report them. CParticleBasedLine names a particle effect and does nothing itself.
#pragma once

#include <glm/vec3.hpp>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material.h"
#include "platform/render/particles.h"
#include "platform/render/polyline_renderer.h"

namespace entourage {

class CLineRenderer : public engine::Component {
  ENGINE_TYPE(CLineRenderer)
 public:
  engine::Ref<engine::PolylineRenderer> RenderElement;
  float StartWidth = 0.01f;
  float EndWidth = 0.01f;
  int LineSegment = 0;
  engine::Ref<engine::Material> LineRendererMaterial;
  glm::vec3 Offset{0, 0, 0};

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;

  // Fewer than 2 points: nothing changes. A non-zero Offset shifts the caller's points in place.
  void Show(std::vector<glm::vec3>& points);
  void Show(glm::vec3 from, glm::vec3 to);
  void ShowArrayWithoutOffset(std::span<const glm::vec3> points);
  void DontShow();
  void ShowAndStopRaycastSuccessed(std::span<const glm::vec3> points);
  // As above; on a hit, `cut_point` is the first point past the obstacle and `hit` the hit.
  void ShowAndStopRaycastSuccessed(std::span<const glm::vec3> points, glm::vec3& cut_point,
                                   std::optional<engine::RaycastHit>& hit);
  engine::Material* GetLineRendererMaterial() const { return LineRendererMaterial.Get(); }

 private:
  engine::PolylineRenderer* Renderer();
};

class CVisualizeWithLineRenderer : public engine::Component {
  ENGINE_TYPE(CVisualizeWithLineRenderer)
 public:
  int LineSegment = 0;
  engine::Ref<engine::PolylineRenderer> MyLineRenderer;
  bool CutLineWithRaycast = false;
  engine::Ref<engine::Material> LineRendererMaterial;

  void Describe(engine::Fields& f) override;
  // The whole line; with CutLineWithRaycast, the number of the first blocked segment
  // (1-based) is returned, 0 for none.
  int Visualize(std::span<const glm::vec3> points);
};

class CParticleBasedLine : public engine::Component {
  ENGINE_TYPE(CParticleBasedLine)
 public:
  engine::Ref<engine::ParticleEffect> Particle;
  void Describe(engine::Fields& f) override { f("Particle", Particle); }
};

// The ray from `from` to `to` (as long as their distance) against every layer; none for a
// zero-length segment or without a physics service.
std::optional<engine::RaycastHit> CastSegment(engine::World& world, glm::vec3 from, glm::vec3 to);

}  // namespace entourage
