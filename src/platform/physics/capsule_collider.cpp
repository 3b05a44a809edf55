/*
 * Turns a radius, a height and an axis into a world-space capsule, handed on as two sphere centres
 * and a radius. Negative sizes are clamped while the shape is computed, so the field check only
 * reports them.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

void CapsuleCollider::Describe(Fields& f) {
  Collider::Describe(f);
  f("Radius", Radius);
  f("Height", Height);
  f("Axis", Axis);
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
  const SceneObject& o = GetSceneObject();
  const int axis = std::clamp(static_cast<int>(Axis), 0, 2);
  glm::vec3 s = glm::abs(o.GetLossyScale());
  // Y (1) picks Z and X here: a scale of (2, 3, 1) makes radius 0.5 into 1.
  const float radius = std::max(Radius, 0.0f) * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  // A capsule shorter than its diameter is a sphere.
  const float half_height = std::max(0.5f * std::max(Height, 0.0f) * s[axis], radius);
  glm::vec3 local_axis(0);
  local_axis[axis] = 1;
  // half_height reaches the tip, so the cap's radius comes off: 3 - 1 = 2.
  glm::vec3 along = o.GetRotation() * local_axis * (half_height - radius);
  glm::vec3 center = o.TransformPoint(Center);
  return WorldShape::Capsule(center - along, center + along, radius);
}

void CapsuleCollider::CheckFields() {
  if (Radius < 0) ReportField("Radius", "a radius cannot be negative; 0 used");
  if (Height < 0) ReportField("Height", "a height cannot be negative; 0 used");
}

glm::vec3 CapsuleCollider::GetShapeNumbers() const {
  return {Radius, Height, static_cast<float>(static_cast<int>(Axis))};
}

}  // namespace engine
