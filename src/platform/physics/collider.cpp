/*
 * Ties a volume's life to the physics service: activation looks the service up and joins it, while
 * deactivation, destruction and the destructor leave it. The Service pointer doubles as the
 * membership flag, and PhysicsWorld sets and clears it. The field snapshot taken here is kept by
 * the service and later compared with the live fields to decide whether the volume must be
 * computed again.
 */
#include "platform/physics/collider.h"

#include <bit>
#include <cstdint>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace engine {

Collider::~Collider() {
  // The derived shape is already gone here, so Remove must not ask for the volume or its numbers.
  if (Service) Service->Remove(*this);
}

void Collider::Describe(Fields& f) {
  f("IsTrigger", IsTrigger);
  f("Center", Center);
}

PhysicsBody* Collider::GetAttachedBody() const {
  // A body that is not simulated is passed over, so one further up can still be found.
  for (const SceneObject* o = &GetSceneObject(); o; o = o->GetParent())
    for (const auto& c : o->GetComponents())
      if (auto* body = dynamic_cast<PhysicsBody*>(c.get()); body && body->IsSimulated())
        return body;
  return nullptr;
}

Collider::ShapeFields Collider::GetShapeFields() const {
  const glm::vec3 shape = GetShapeNumbers();
  // HasShapeFields compares by index, so both must keep this order.
  return {{Center.x, Center.y, Center.z, shape.x, shape.y, shape.z, IsTrigger ? 1.0f : 0.0f}};
}

bool Collider::HasShapeFields(const ShapeFields& fields) const {
  // Number by number from registers: one wide compare of a fresh copy would wait on its stores.
  const glm::vec3 shape = GetShapeNumbers();
  auto same = [](float a, float b) {
    // 0.0 and -0.0 differ in bits and count as a change, which costs one extra refresh.
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  };
  const float* n = fields.Numbers;
  return same(n[0], Center.x) && same(n[1], Center.y) && same(n[2], Center.z) &&
         same(n[3], shape.x) && same(n[4], shape.y) && same(n[5], shape.z) &&
         same(n[6], IsTrigger ? 1.0f : 0.0f);
}

void Collider::OnCreate() { CheckFields(); }

void Collider::OnActivate() {
  if (Service) return;
  PhysicsWorld* physics = GetWorld().GetService<PhysicsWorld>();
  if (!physics) {
    if (!ReportedNoService)
      Log::Error(std::string(TypeName()) + " on \"" + GetSceneObject().GetPath() +
                 "\": no physics service in this world (InstallPhysics); the volume takes no part");
    ReportedNoService = true;
    return;
  }
  physics->Add(*this);
}

void Collider::OnDeactivate() {
  if (Service) Service->Remove(*this);
}

void Collider::OnDestroy() {
  if (Service) Service->Remove(*this);
}

void Collider::ReportField(std::string_view field, std::string_view message) const {
  Log::Error(std::string(TypeName()) + " on \"" + GetSceneObject().GetPath() + "\": field \"" +
             std::string(field) + "\": " + std::string(message));
}

}  // namespace engine
