/*
 * Turns a sphere's radius and centre into a world volume; a negative radius is reported and
 * computed as 0.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

void SphereCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("Radius", Radius);
}

WorldShape SphereCollider::ComputeWorldShape() const {
  const SceneObject& o = GetSceneObject();
  glm::vec3 s = glm::abs(o.GetLossyScale());
  // Scale (1, -3, 2) gives factor 3, so radius 0.5 becomes 1.5; without the absolute value a
  // mirrored axis would be ignored.
  return WorldShape::Sphere(o.TransformPoint(Center),
                            std::max(Radius, 0.0f) * std::max({s.x, s.y, s.z}));
}

void SphereCollider::CheckFields() {
  if (Radius < 0) ReportField("Radius", "a radius cannot be negative; 0 used");
}

glm::vec3 SphereCollider::GetShapeNumbers() const { return {Radius, 0, 0}; }

}  // namespace engine
