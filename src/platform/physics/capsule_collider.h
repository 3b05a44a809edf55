// A capsule volume: a cylinder of `Radius` capped by two half spheres, `Height` long from end to
// end along the local `Axis`. The radius scales with the larger of the other two axes' scale.
#pragma once

#include "platform/engine/enum_info.h"
#include "platform/physics/collider.h"

namespace engine {

ENGINE_ENUM(ECapsuleAxis, X, Y, Z)

class CapsuleCollider : public Collider {
  ENGINE_TYPE(CapsuleCollider)
 public:
  float Radius = 0.5f;
  float Height = 2.0f;
  ECapsuleAxis Axis = ECapsuleAxis::Y;

  void Describe(Fields& f) override;
  WorldShape ComputeWorldShape() const override;

 protected:
  void CheckFields() override;
  glm::vec3 GetShapeNumbers() const override;
};

}  // namespace engine
