/*
 * Turns a box's local size and centre into a world shape.
 */
#include "platform/physics/box_collider.h"

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

void BoxCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("Size", Size);
}

WorldShape BoxCollider::ComputeWorldShape() const {
  const SceneObject& o = GetSceneObject();
  // Half extents: Size (2, -4, 2) at scale (1, 1, -3) gives (1, 2, 3), so mirroring never makes
  // one negative.
  glm::vec3 half = 0.5f * glm::abs(Size) * glm::abs(o.GetLossyScale());
  return WorldShape::Box(o.TransformPoint(Center), o.GetRotation(), half);
}

void BoxCollider::CheckFields() {
  // Only reports: Size keeps its sign, and ComputeWorldShape takes the magnitude.
  if (Size.x < 0 || Size.y < 0 || Size.z < 0)
    ReportField("Size", "a size cannot be negative; its magnitude used");
}

glm::vec3 BoxCollider::GetShapeNumbers() const { return Size; }

}  // namespace engine
