/*
 * Turns pointer presses and releases into component hooks by casting a ray into the physics world.
 * A press remembers the first collider hit; the release takes it back out and casts again to
 * decide on the click.
 */
#include "platform/physics/collider_press.h"

#include "platform/engine/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/component_calls.h"
#include "platform/physics/physics_world.h"

namespace engine {

bool ColliderPress::ScreenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) const {
  return Provider && Provider(screen, origin, dir);
}

Collider* ColliderPress::Pick(PhysicsWorld& physics, glm::vec2 screen) const {
  glm::vec3 origin, dir;
  if (!ScreenPointToRay(screen, origin, dir)) return nullptr;
  // The last argument includes triggers, so they can be pressed and also cover what lies behind
  // them.
  std::optional<RaycastHit> hit = physics.Raycast(origin, dir, MaxDistance, Mask, true);
  return hit ? hit->HitCollider : nullptr;
}

void ColliderPress::Update(PhysicsWorld& physics, const Input& input) {
  const PointerEvent event{input.GetPointerPosition()};
  if (input.WasPointerPressed()) {
    Pressed = Pick(physics, event.Position);
    if (Collider* c = Pressed.Get())
      CallComponents(c->GetSceneObject(), "OnPointerDown",
                     [&](Component& k) { k.OnPointerDown(event); });
    return;
  }
  if (!input.WasPointerReleased() || !Pressed) return;
  Ref<Collider> pressed = std::move(Pressed);
  // Picked before OnPointerUp runs, so hooks that move things cannot change the result. A
  // destroyed collider and a ray without a hit compare equal as nulls; the later test of c
  // prevents a click then.
  const bool over = Pick(physics, event.Position) == pressed.Get();
  if (Collider* c = pressed.Get())
    CallComponents(c->GetSceneObject(), "OnPointerUp", [&](Component& k) { k.OnPointerUp(event); });
  // OnPointerUp may have destroyed the collider; the Ref tells.
  if (Collider* c = pressed.Get(); c && over)
    CallComponents(c->GetSceneObject(), "OnPointerClick",
                   [&](Component& k) { k.OnPointerClick(event); });
}

}  // namespace engine
