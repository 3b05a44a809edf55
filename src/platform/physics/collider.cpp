#include "platform/physics/collider.h"

#include <cstring>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace engine {

Collider::~Collider() {
  if (Service) Service->Remove(*this);
}

void Collider::Describe(Fields& f) {
  f("IsTrigger", IsTrigger);
  f("Center", Center);
}

PhysicsBody* Collider::GetAttachedBody() const {
  for (const SceneObject* o = &GetSceneObject(); o; o = o->GetParent())
    for (const auto& c : o->GetComponents())
      if (auto* body = dynamic_cast<PhysicsBody*>(c.get()); body && body->IsSimulated())
        return body;
  return nullptr;
}

bool Collider::ShapeFields::operator==(const ShapeFields& other) const {
  // Bit for bit, so a field holding NaN still compares equal to itself.
  return std::memcmp(Numbers, other.Numbers, sizeof(Numbers)) == 0;
}

Collider::ShapeFields Collider::GetShapeFields() const {
  const glm::vec3 shape = GetShapeNumbers();
  return {{Center.x, Center.y, Center.z, shape.x, shape.y, shape.z, IsTrigger ? 1.0f : 0.0f}};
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
