/*
 * Moves its scene object at steady speed towards a random point in a disc around its first
 * position, picking another on arrival.
 */
#include "game/demo_wanderer.h"

#include <glm/geometric.hpp>

#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CDemoWanderer::OnFirstFrame() {
  Home = GetSceneObject().GetPosition();
  PickTarget();
}

void CDemoWanderer::PickTarget() {
  glm::vec2 p = engine::Random::Global().InsideUnitCircle() * Radius;
  Target = Home + glm::vec3(p.x, 0, p.y);
}

void CDemoWanderer::OnFrameTick() {
  engine::SceneObject& self = GetSceneObject();
  glm::vec3 to = Target - self.GetPosition();
  const float step = Speed * static_cast<float>(GetWorld().GetTime().GetDeltaTime());
  const float distance = glm::length(to);
  // Landing exactly on the target avoids overshooting it. With a step of zero or more, this also
  // catches zero distance before the division below.
  if (distance <= step) {
    self.SetPosition(Target);
    PickTarget();
    return;
  }
  self.SetPosition(self.GetPosition() + to * (step / distance));
}

}  // namespace entourage
