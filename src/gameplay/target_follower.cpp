/*
 * Copies the target's y and z onto the body at each frame tick and leaves the body's x alone.
 * While either reference is empty, nothing moves.
 */
#include "gameplay/target_follower.h"

namespace entourage {

void CTargetFollower::Describe(engine::Fields& f) {
  f("Target", Target);
  f("Body", Body);
}

void CTargetFollower::SetElems(engine::SceneObject* target, engine::SceneObject* body) {
  Target = target;
  Body = body;
}

void CTargetFollower::OnFrameTick() {
  const engine::SceneObject* target = Target.Get();
  engine::SceneObject* body = Body.Get();
  if (!target || !body) return;
  const glm::vec3 to = target->GetPosition();
  body->SetPosition({body->GetPosition().x, to.y, to.z});
}

}  // namespace entourage
