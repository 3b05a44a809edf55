/*
 * Builds each primitive as an indexed triangle list, from flat quads for the box and plane and
 * from rings of vertices around y for the round shapes. The helpers append to one MeshData;
 * AddQuad and AddCap index from its current vertex count, while JoinRings needs both rings already
 * stored back to back. BuildPrimitiveMesh picks the builder and hands the remaining kinds to
 * BuildKitMesh.
 */
#include "platform/render/primitive_mesh.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/render/mesh_kit.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 24;  // around the y axis
constexpr int kStacks = 16;  // pole to pole

// Corners must follow the outline, as the quad is split along a-c into a b c and a c d. Its
// vertices are not shared, so adjoining faces keep their own normals.
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
  const auto base = static_cast<std::uint32_t>(m.Vertices.size());
  for (glm::vec3 p : {a, b, c, d}) m.Vertices.push_back({p, normal});
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.Indices.push_back(base + i);
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n(0);
      n[axis] = side;
      glm::vec3 u(0), v(0);
      // The modulo picks the two other axes: for axis 1 (y), u lies along z and v along x.
      u[(axis + 1) % 3] = h;
      v[(axis + 2) % 3] = h;
      const glm::vec3 c = n * h;
      AddQuad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
    }
  }
  return m;
}

// The last vertex repeats the first one's position, so joins and fans can step to s + 1 without
// wrapping. Of normal_tilt only x is read, as the outward share of the normal.
void AddRing(MeshData& m, float y, float radius, glm::vec3 normal_tilt, float normal_y) {
  for (int s = 0; s <= kSlices; ++s) {
    const float a = 2 * kPi * s / kSlices;
    const glm::vec3 dir(std::sin(a), 0, std::cos(a));
    glm::vec3 n = dir * normal_tilt.x + glm::vec3(0, normal_y, 0);
    // Normalizing a zero vector would give NaN, hence the vertical fallback.
    n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, normal_y >= 0 ? 1 : -1, 0);
    m.Vertices.push_back({dir * radius + glm::vec3(0, y, 0), n});
  }
}

// Joins ring `first` to the ring after it (rings hold kSlices + 1 vertices).
void JoinRings(MeshData& m, std::uint32_t first) {
  const std::uint32_t row = kSlices + 1;
  for (std::uint32_t s = 0; s < kSlices; ++s) {
    const std::uint32_t a = first + s, b = a + 1, c = a + row, d = c + 1;
    for (std::uint32_t i : {a, c, b, b, c, d}) m.Indices.push_back(i);
  }
}

// A sphere of radius 0.5 whose upper half is raised by `half_height` and lower half lowered:
// a sphere for 0, a capsule otherwise. The equator ring is doubled so the wall between has
// horizontal normals.
MeshData RoundBody(float half_height) {
  MeshData m;
  const float r = 0.5f;
  int rings = 0;
  for (int i = 0; i <= kStacks; ++i) {
    const float phi = kPi * i / kStacks;
    const float y = std::cos(phi) * r;
    const float ring_r = std::sin(phi) * r;
    const glm::vec3 tilt(std::sin(phi), 0, 0);
    const bool upper = i < kStacks / 2;
    // For the capsule, i = 8 adds a ring at y = 0.5 here and one at -0.5 below, making 18 rings
    // instead of 17.
    if (i == kStacks / 2 && half_height > 0) {
      AddRing(m, y + half_height, ring_r, tilt, std::cos(phi));
      ++rings;
    }
    AddRing(m, y + (upper ? half_height : -half_height), ring_r, tilt, std::cos(phi));
    ++rings;
  }
  for (int i = 0; i + 1 < rings; ++i) JoinRings(m, static_cast<std::uint32_t>(i * (kSlices + 1)));
  return m;
}

void AddCap(MeshData& m, float y, float radius, float normal_y) {
  const auto centre = static_cast<std::uint32_t>(m.Vertices.size());
  m.Vertices.push_back({{0, y, 0}, {0, normal_y, 0}});
  AddRing(m, y, radius, glm::vec3(0), normal_y);
  // The ring directly follows the centre vertex, so the last triangle ends at centre + 25, the
  // ring's final vertex.
  for (std::uint32_t s = 0; s < kSlices; ++s) {
    for (std::uint32_t i : {centre, centre + 1 + s, centre + 2 + s}) m.Indices.push_back(i);
  }
}

MeshData Cylinder() {
  MeshData m;
  const float r = 0.5f, h = 1.0f;
  AddRing(m, h, r, glm::vec3(1, 0, 0), 0);
  AddRing(m, -h, r, glm::vec3(1, 0, 0), 0);
  JoinRings(m, 0);
  // The caps add their own rims because the wall's vertices carry horizontal normals; sharing them
  // would shade the edge as rounded.
  AddCap(m, h, r, 1);
  AddCap(m, -h, r, -1);
  return m;
}

MeshData Plane() {
  MeshData m;
  const float h = 5.0f;
  AddQuad(m, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, {0, 1, 0});
  return m;
}

}  // namespace

MeshData BuildPrimitiveMesh(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return Box();
    case MeshKind::Sphere:
      return RoundBody(0);
    case MeshKind::Capsule:
      return RoundBody(0.5f);
    case MeshKind::Cylinder:
      return Cylinder();
    case MeshKind::Plane:
      return Plane();
    default:
      return BuildKitMesh(kind);
  }
  return Box();
}

}  // namespace engine
