// What the bot sees of the HUD: the buttons a player could press now, found by the
// operation they are bound to, where they are on the screen, and where a finger can go down
// on the main menu's tap-to-play area or the joystick's area.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string_view>

namespace engine {
class VirtualJoystick;
class World;
}  // namespace engine

namespace entourage {

// The centre (screen pixels) of an active, interactable button whose click list names
// `operation` (an operation name, or its start such as "SetSpecialSceneLoadRequest"), when
// nothing else of the HUD covers that point. Of several, the one with the fewest bindings.
std::optional<glm::vec2> FindButton(engine::World& world, std::string_view operation);

// An empty spot of an active tap-to-play receiver: a point where a press lands on the
// receiver's own object, off the texts and buttons over it.
std::optional<glm::vec2> FindTapToPlay(engine::World& world);

// A point inside the joystick's area, off every other widget, nearest to `preferred`, where a
// press starts the joystick. None when the joystick is off or has no area on screen.
std::optional<glm::vec2> FindJoystickPressPoint(engine::World& world,
                                                const engine::VirtualJoystick& joystick,
                                                glm::vec2 preferred);

}  // namespace entourage
