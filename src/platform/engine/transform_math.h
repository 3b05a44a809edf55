// Rotation conventions of the engine: degrees at every API, Euler angles applied
// z, then x, then y (roll, pitch, yaw); a positive yaw turns +z toward +x.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

glm::quat QuatFromEuler(glm::vec3 degrees);
glm::vec3 EulerFromQuat(glm::quat q);  // each angle in [0, 360)
// Rotation whose +z looks along `forward` with +y as close to `up` as it can; identity for zero.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
// a / b per component, 0 where b is 0.
glm::vec3 SafeDivide(glm::vec3 a, glm::vec3 b);

}  // namespace engine
