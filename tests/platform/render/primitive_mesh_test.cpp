#include "platform/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

TEST(PrimitiveMeshTest, EveryKindHasItsDocumentedSizeAndUnitNormals) {
  struct Case {
    MeshKind Kind;
    glm::vec3 Min, Max;
  } cases[] = {
      {MeshKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}},
  };
  for (const Case& c : cases) {
    const MeshData m = BuildPrimitiveMesh(c.Kind);
    const auto label = EnumName(c.Kind);
    ASSERT_FALSE(m.Indices.empty()) << label;
    ASSERT_EQ(m.Indices.size() % 3, 0u) << label;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.Vertices) {
      lo = glm::min(lo, v.Position);
      hi = glm::max(hi, v.Position);
      EXPECT_NEAR(glm::length(v.Normal), 1, 1e-4f) << label;
      // Every normal points away from the centre (never into the body).
      if (c.Kind != MeshKind::Plane) {
        EXPECT_GE(glm::dot(v.Normal, v.Position), 0) << label;
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.Min[k], 1e-4f) << label;
      EXPECT_NEAR(hi[k], c.Max[k], 1e-4f) << label;
    }
    for (std::uint32_t i : m.Indices) ASSERT_LT(i, m.Vertices.size()) << label;
  }
}

}  // namespace
}  // namespace engine
