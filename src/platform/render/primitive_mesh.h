// The primitive meshes a MeshRenderer can draw, as plain vertex data (the window front end
// uploads each one once). Sizes follow the usual unit primitives, so colliders authored
// with default sizes match what the player sees:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1
//   Capsule   height 2 along y, radius 0.5
//   Cylinder  height 2 along y, radius 0.5
//   Plane     10 x 10 in the xz plane, facing +y
// Flat faces carry per-face normals; round surfaces carry smooth ones. Normals have unit length.
//
// The kinds after Plane are the game's low-poly kit (mesh_kit.h): props, a coin and the pieces
// characters wear, each built in the space of the primitive it replaces, so a prefab swaps
// the name and keeps its transform.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/engine/enum_info.h"

namespace engine {

ENGINE_ENUM(MeshKind, Box, Sphere, Capsule, Cylinder, Plane, Coin, Banknotes, Guitar, GuitarSide,
            Book, BookSide, Dumbbell, DumbbellBar, TopHat, Headband, Microphone, HeadGlasses)

struct MeshVertex {
  glm::vec3 Position{0, 0, 0};
  glm::vec3 Normal{0, 1, 0};
  // A colour of the mesh's own: rgb, and in a how much of the renderer's colour it replaces
  // (0 keeps the renderer's colour, 1 paints over it; black at 0.3 is a darker shade).
  glm::vec4 Paint{0, 0, 0, 0};
};

struct MeshData {
  std::vector<MeshVertex> Vertices;
  std::vector<std::uint32_t> Indices;  // triangles
};

MeshData BuildPrimitiveMesh(MeshKind kind);

}  // namespace engine
