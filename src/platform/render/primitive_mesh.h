// The primitive meshes a MeshRenderer can draw, as plain vertex data (the window front end
// uploads each one once). Sizes follow the usual unit primitives, so colliders authored
// with default sizes match what the player sees:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1
//   Capsule   height 2 along y, radius 0.5
//   Cylinder  height 2 along y, radius 0.5
//   Plane     10 x 10 in the xz plane, facing +y
// Flat faces carry per-face normals; round surfaces carry smooth ones. Normals have unit length.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/enum_info.h"

namespace engine {

ENGINE_ENUM(MeshKind, Box, Sphere, Capsule, Cylinder, Plane)

struct MeshVertex {
  glm::vec3 Position{0, 0, 0};
  glm::vec3 Normal{0, 1, 0};
};

struct MeshData {
  std::vector<MeshVertex> Vertices;
  std::vector<std::uint32_t> Indices;  // triangles
};

MeshData BuildPrimitiveMesh(MeshKind kind);

}  // namespace engine
