/*
 * Checks the geometry built for every mesh kind: its extent, its normals and its index list. Each
 * test builds a mesh, grows a bounding box over its vertices and compares that box with a table of
 * expected bounds. The basic shapes must match their bounds exactly, while the kit meshes may be
 * smaller unless their table row asks for an exact fit. A last pass over the whole enum makes sure
 * no kind ends up with the box's mesh.
 */
#include "platform/render/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {
namespace {

TEST(PrimitiveMeshTest, EveryKindHasItsDocumentedSizeAndUnitNormals) {
  struct Case {
    MeshKind Kind;
    // Opposite corners of the expected bounds in the mesh's own space. Capsule and cylinder are
    // two units tall, and the plane is ten units wide with no height.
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
    // Three indices make one triangle, so a remainder would mean an incomplete one.
    ASSERT_EQ(m.Indices.size() % 3, 0u) << label;
    // The bounds start inside out, so the first vertex replaces both corners.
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
    // An index past the vertex list would make drawing read outside it. The assertion stops at the
    // first bad one so the output is not flooded.
    for (std::uint32_t i : m.Indices) ASSERT_LT(i, m.Vertices.size()) << label;
  }
}

// The kit's meshes are drawn where the primitive they replace was: each stays in that
// primitive's space (props may reach a little past it), the fitted kinds fill it exactly, and
// a prop's centre lies inside it so the prop shows its own colour there.
TEST(PrimitiveMeshTest, KitMeshesStayInTheSpaceOfThePrimitiveTheyReplace) {
  struct Case {
    MeshKind Kind;
    glm::vec3 Min, Max;
    // True when the mesh must reach its bounds on every side; otherwise they are only a limit it
    // may not cross.
    bool Exact;
  } cases[] = {
      {MeshKind::Coin, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::Banknotes, {-1, -0.75f, -0.8f}, {1, 0.5f, 0.8f}, false},
      {MeshKind::Guitar, {-0.8f, -0.75f, -0.8f}, {0.8f, 1.9f, 0.8f}, false},
      {MeshKind::GuitarSide, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {MeshKind::Book, {-0.8f, -0.75f, -0.8f}, {0.8f, 1.2f, 0.8f}, false},
      {MeshKind::BookSide, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
      {MeshKind::Dumbbell, {-0.8f, -0.75f, -0.8f}, {0.8f, 0.75f, 0.8f}, false},
      {MeshKind::DumbbellBar, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
      {MeshKind::TopHat, {-0.8f, -1, -0.8f}, {0.8f, 1, 0.8f}, false},
      {MeshKind::Headband, {-0.5f, -2.5f, -0.5f}, {0.5f, 2.5f, 0.5f}, false},
      {MeshKind::Microphone, {-0.8f, -1.2f, -0.8f}, {0.8f, 1.6f, 0.8f}, false},
      {MeshKind::HeadGlasses, {-0.5f, -0.5f, -0.5f}, {0.6f, 0.5f, 0.5f}, false},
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
      // All four paint channels must lie in 0..1, whatever the kind.
      for (int k = 0; k < 4; ++k) {
        EXPECT_GE(v.Paint[k], 0) << label;
        EXPECT_LE(v.Paint[k], 1) << label;
      }
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(lo[k], c.Min[k] - 1e-4f) << label << " axis " << k;
      EXPECT_LE(hi[k], c.Max[k] + 1e-4f) << label << " axis " << k;
      if (c.Exact) {
        EXPECT_NEAR(lo[k], c.Min[k], 1e-4f) << label << " axis " << k;
        EXPECT_NEAR(hi[k], c.Max[k], 1e-4f) << label << " axis " << k;
      }
      // The bounds must extend to both sides of zero on every axis. This tests the bounding box
      // only, not whether the surface encloses the origin.
      EXPECT_LT(lo[k], 0) << label << ": the centre is inside";
      EXPECT_GT(hi[k], 0) << label << ": the centre is inside";
    }
    for (std::uint32_t i : m.Indices) ASSERT_LT(i, m.Vertices.size()) << label;
  }
  // Every kind has a mesh of its own; none falls back to the box.
  const size_t box = BuildPrimitiveMesh(MeshKind::Box).Vertices.size();
  // Going through the enum's entries covers a newly added kind without a table row. The vertex
  // count stands for the shape, so a new mesh that happens to have as many vertices as the box
  // would fail here too.
  for (const EnumEntry& kind : EnumEntries<MeshKind>()) {
    if (static_cast<MeshKind>(kind.Value) == MeshKind::Box) continue;
    EXPECT_NE(BuildPrimitiveMesh(static_cast<MeshKind>(kind.Value)).Vertices.size(), box)
        << kind.Name;
  }
}

}  // namespace
}  // namespace engine
