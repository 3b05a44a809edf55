// "Tap a prop": a press of the primary pointer that begins on a collider and is released on the
// same collider clicks it. At the press the collider's object hears OnPointerDown; at the
// release it hears OnPointerUp wherever the pointer is, then OnPointerClick if the ray through
// the pointer still hits that collider first. The ray through a screen point comes from the
// camera, which the front end provides; without a provider nothing is pressed.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <utility>

#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"

namespace engine {

class Input;
class PhysicsWorld;

class ColliderPress {
 public:
  // Fills the world ray (origin, unit direction) through a screen point; false when there is none.
  using ScreenRayProvider =
      std::function<bool(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir)>;

  float MaxDistance = 1000.0f;
  LayerMask Mask = LayerMask::All();

  void SetScreenRayProvider(ScreenRayProvider provider) { Provider = std::move(provider); }
  bool ScreenPointToRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) const;
  // Once per frame, after input is sampled.
  void Update(PhysicsWorld& physics, const Input& input);
  Collider* GetPressed() const { return Pressed.Get(); }

 private:
  Collider* Pick(PhysicsWorld& physics, glm::vec2 screen) const;

  ScreenRayProvider Provider;
  Ref<Collider> Pressed;
};

}  // namespace engine
