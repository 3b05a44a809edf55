// A collider: a volume on a scene object that queries find and contacts are raised for.
// It takes part while it is enabled and its object is active: it joins the physics service
// at activation and leaves at deactivation, so a disabled volume is never found. Its world
// volume follows the object's world transform (position, rotation and scale); a change of
// transform or layer is seen by the next query of a later frame phase, a change of the fields
// below (the trigger flag and the shape's numbers) from the next frame on; both at once after
// PhysicsWorld::SyncTransforms().
#pragma once

#include <glm/vec3.hpp>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/physics/world_shape.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

class Collider : public Component {
  ENGINE_TYPE(Collider)
 public:
  bool IsTrigger = false;
  glm::vec3 Center{0, 0, 0};  // offset from the object's origin, in its local space

  ~Collider() override;
  void Describe(Fields& f) override;

  // The volume in world space from the object's transform as it is now.
  virtual WorldShape ComputeWorldShape() const = 0;
  // The nearest active physics body on this object or an ancestor; null for a static volume.
  PhysicsBody* GetAttachedBody() const;
  bool IsRegistered() const { return Service != nullptr; }

  // Everything besides the transform that makes the volume: the service compares it once a
  // frame to notice a changed field.
  struct ShapeFields {
    float Numbers[7] = {};  // centre, the shape's own numbers, the trigger flag
  };
  ShapeFields GetShapeFields() const;
  // Bit for bit, so a field holding NaN still counts as unchanged.
  bool HasShapeFields(const ShapeFields& fields) const;

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnDestroy() override;

 protected:
  // Logs fields that make no volume (negative sizes); the shape uses their magnitude or zero.
  virtual void CheckFields() {}
  // The shape's own fields (radius, size, height, axis) as up to three numbers.
  virtual glm::vec3 GetShapeNumbers() const = 0;
  void ReportField(std::string_view field, std::string_view message) const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* Service = nullptr;
  int Slot = -1;
  bool ReportedNoService = false;
};

}  // namespace engine
