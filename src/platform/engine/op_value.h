// One argument of an operation call as content gives it or as its parameter takes it.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <variant>

namespace engine {

// Enums travel as their value (int) once converted; in content they are names (text).
using OpValue =
    std::variant<bool, int, float, double, std::string, glm::vec2, glm::vec3, glm::vec4>;

}  // namespace engine
