// Where a player would put a finger to press something in the world: the object's place on
// the screen through the main camera, checked the way the press itself will be resolved (the
// HUD takes a press first, then the first volume along the camera ray).
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace engine {
class Collider;
class World;
}  // namespace engine

namespace entourage {

// The screen point (pixels, origin bottom left) of a world point in front of the main camera
// and on the screen; none otherwise.
std::optional<glm::vec2> WorldToScreen(engine::World& world, glm::vec3 point);

// A screen point whose press lands on `collider`: its centre when that works, else another
// point of its outline on screen. None when the collider is off screen, behind the HUD or
// hidden behind other volumes.
std::optional<glm::vec2> FindPressPoint(engine::World& world, const engine::Collider& collider);

}  // namespace entourage
