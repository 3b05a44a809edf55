// A sphere volume: `Radius` around `Center`, scaled by the largest axis of the object's scale.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  ENGINE_TYPE(SphereCollider)
 public:
  float Radius = 0.5f;

  void Describe(Fields& f) override;
  WorldShape ComputeWorldShape() const override;

 protected:
  void CheckFields() override;
  glm::vec3 GetShapeNumbers() const override;
};

}  // namespace engine
