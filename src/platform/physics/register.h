// The physics library's types and service.
#pragma once

namespace engine {

class PhysicsWorld;
class World;

// SphereCollider, BoxCollider, CapsuleCollider and PhysicsBody, for data files. Idempotent.
void RegisterPhysicsTypes();
// Adds the physics service to the world once and returns it. Colliders and bodies already
// active in the world join it at once.
PhysicsWorld& InstallPhysics(World& world);

}  // namespace engine
