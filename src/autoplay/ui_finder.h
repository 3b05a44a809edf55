// What the bot sees of the HUD: the buttons a player could press now, found by the
// operation they are bound to, and where they are on the screen.
#pragma once

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {
class World;
}

namespace entourage {

// The centre (screen pixels) of an active, interactable button whose click list names
// `operation` (an operation name, or its start such as "SetSpecialSceneLoadRequest").
std::optional<glm::vec2> FindButton(engine::World& world, std::string_view operation);

}  // namespace entourage
