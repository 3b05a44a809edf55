/*
 * Makes the collider and body types known to the global type registry and sets up a world's single
 * physics service.
 */
#include "platform/physics/register.h"

#include <memory>

#include "platform/engine/content.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace engine {

void RegisterPhysicsTypes() {
  TypeRegistry& types = TypeRegistry::Global();
  types.Register<SphereCollider>();
  types.Register<BoxCollider>();
  types.Register<CapsuleCollider>();
  types.Register<PhysicsBody>();
}

PhysicsWorld& InstallPhysics(World& world) {
  if (auto* existing = world.GetService<PhysicsWorld>()) return *existing;
  PhysicsWorld& physics = *world.AddService(std::make_unique<PhysicsWorld>(world));
  // Objects activated before the service existed have not joined it; adopting them here, past the
  // early return, happens just once per service.
  physics.AdoptActive();
  return physics;
}

}  // namespace engine
