// A box volume: `Size` (full edge lengths, local axes) around `Center`, turned and scaled with
// the object.
#pragma once

#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  ENGINE_TYPE(BoxCollider)
 public:
  glm::vec3 Size{1, 1, 1};

  void Describe(Fields& f) override;
  WorldShape ComputeWorldShape() const override;

 protected:
  void CheckFields() override;
  glm::vec3 GetShapeNumbers() const override;
};

}  // namespace engine
