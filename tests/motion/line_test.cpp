// Lines: shown, hidden, shifted, cut at an obstacle, the visualiser that draws through it,
// texture tiling by length and scrolling.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <optional>
#include <vector>

#include "motion/line_renderer.h"
#include "motion/line_texture.h"
#include "motion/motion_fixture.h"
#include "motion/projectile_motion.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"

namespace entourage {
namespace {

// The tests call the line components and read the results back from the polyline or the material
// they write to. A laser pairs a polyline with the renderer that fills it, so a test can drive one
// and inspect the other. Obstacles are real colliders in the physics world, which lets the cutting
// variants find them by raycast.
struct Laser {
  engine::PolylineRenderer* Line;
  CLineRenderer* Renderer;
};

// Runs one frame before returning, so the components have been through a frame by the time a test
// calls Show.
Laser MakeLaser(test::MotionWorld& m) {
  engine::SceneObject* o = m.w.Make("Laser");
  auto* line = o->AddComponent<engine::PolylineRenderer>();
  auto* lr = o->AddComponent<CLineRenderer>();
  m.w.Step();
  return {line, lr};
}

// The box is centred on the given point: at z = 7 its near face is at 6.5, and it covers x from -2
// to 2.
void Wall(test::MotionWorld& m, glm::vec3 at) {
  engine::SceneObject* wall = m.w.Make("Wall");
  wall->SetPosition(at);
  wall->AddComponent<engine::BoxCollider>()->Size = {4, 4, 1};
}

TEST(LineTest, ShowNeedsTwoPointsAndShiftsTheCallersPointsByTheOffset) {
  test::MotionWorld m;
  Laser l = MakeLaser(m);
  l.Renderer->StartWidth = 0.2f;
  l.Renderer->EndWidth = 0.05f;
  l.Renderer->Show({0, 0, 0}, {0, 0, 5});
  ASSERT_EQ(l.Line->GetPositionCount(), 2);
  EXPECT_EQ(l.Line->StartWidth, 0.2f);
  std::vector<glm::vec3> one{{9, 9, 9}};
  l.Renderer->Show(one);
  EXPECT_EQ(l.Line->GetPositionCount(), 2);  // the previous line stays
  EXPECT_EQ(l.Line->GetPosition(1), glm::vec3(0, 0, 5));

  l.Renderer->Offset = {0, 1, 0};
  std::vector<glm::vec3> three{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  l.Renderer->Show(three);
  EXPECT_EQ(three[2], glm::vec3(2, 1, 0));  // changed in place
  EXPECT_EQ(l.Line->GetPositionCount(), 3);
  // The offset is still (0, 1, 0) here, so a y of 0 in the drawn point shows that this variant
  // ignores it.
  l.Renderer->ShowArrayWithoutOffset(std::vector<glm::vec3>{{0, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(l.Line->GetPosition(1), glm::vec3(3, 0, 0));
  l.Renderer->DontShow();
  EXPECT_EQ(l.Line->GetPositionCount(), 0);
}

TEST(LineTest, TheStoppingVariantsEndTheLineAtTheLastPointBeforeAnObstacle) {
  test::MotionWorld m;
  Wall(m, {0, 0, 7});
  Laser l = MakeLaser(m);
  struct Case {
    const char* Name;
    std::vector<glm::vec3> Points;
    int Drawn;
  };
  // The near face at z = 6.5 lies between 5 and 10. Starting from 0 the first segment is clear and
  // two points remain; starting from 5 the first segment is blocked and only its start remains. At
  // x = 3 the line passes beside the wall.
  for (const Case& c :
       std::vector<Case>{{"second segment blocked", {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}, 2},
                         {"first segment blocked", {{0, 0, 5}, {0, 0, 10}, {0, 0, 15}}, 1},
                         {"clear", {{3, 0, 0}, {3, 0, 5}, {3, 0, 10}}, 3}}) {
    SCOPED_TRACE(c.Name);
    glm::vec3 cut{0, 0, 0};
    std::optional<engine::RaycastHit> hit;
    l.Renderer->ShowAndStopRaycastSuccessed(c.Points, cut, hit);
    // LineSegment holds the number of points passed in, not the number drawn, so it is 3 even when
    // the line is cut.
    EXPECT_EQ(l.Renderer->LineSegment, 3);
    ASSERT_EQ(l.Line->GetPositionCount(), c.Drawn);
    // The number drawn is also the index of the first point left out. In the clear case that index
    // would be 3, past the end, hence the branch.
    if (c.Drawn < 3) {
      ASSERT_TRUE(hit.has_value());
      EXPECT_NEAR(hit->Point.z, 6.5f, 1e-3f);
      EXPECT_EQ(cut, c.Points[static_cast<size_t>(c.Drawn)]);  // the first point past it
    } else {
      EXPECT_FALSE(hit.has_value());
    }
  }
  // The visualiser reports the blocked segment but draws the whole line.
  engine::SceneObject* o = m.w.Make("Visual");
  auto* line = o->AddComponent<engine::PolylineRenderer>();
  auto* vis = o->AddComponent<CVisualizeWithLineRenderer>();
  vis->CutLineWithRaycast = true;
  EXPECT_EQ(vis->Visualize(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 5}, {0, 0, 10}}), 2);
  EXPECT_EQ(line->GetPositionCount(), 3);
}

TEST(LineTest, TexturesTileByTheFirstSegmentsLengthAndScrollByTheGameTime) {
  test::MotionWorld m(10);
  engine::SceneObject* o = m.w.Make("Tiled");
  auto* line = o->AddComponent<engine::PolylineRenderer>();
  auto* tile = o->AddComponent<CLineRendererTileTexture>();
  tile->LineWidth = 1;
  m.w.Step();
  line->SetPositions(std::vector<glm::vec3>{{0, 0, 0}});
  m.w.Step();  // one point: nothing to tile by, nothing read past the end
  EXPECT_EQ(line->GetMaterial().GetTextureScale(), glm::vec2(1, 1));
  line->SetPositions(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 3}, {5, 0, 3}});
  m.w.Step();
  // The first segment is 3 long and the width is 1, giving three tiles; the second segment's
  // length of 5 plays no part.
  EXPECT_EQ(line->GetMaterial().GetTextureScale(), glm::vec2(3, 1));
  EXPECT_EQ(line->GetMaterial().GetTextureOffset(), glm::vec2(-1, 0));

  engine::SceneObject* belt = m.w.Make("Belt");
  auto* mesh = belt->AddComponent<engine::MeshRenderer>();
  auto* scroll = belt->AddComponent<CTextureOffsetAnimation>();
  scroll->OffsetPerSec = {0.1f, 0};
  float expected = 0;
  for (int i = 0; i < 3; ++i) {
    m.w.Step();
    // The total time is added, not the frame's duration, so the scroll speeds up: a frame at 1 s
    // adds 0.1 and a frame at 2 s adds 0.2.
    expected += CTime::GetTime(m.w.World.GetTime()) * 0.1f;  // the total time, each frame
  }
  EXPECT_NEAR(mesh->GetMaterial().GetTextureOffset().x, expected, 1e-5f);
}

TEST(LineTest, TheAimingPreviewDrawsTheSampledArc) {
  test::MotionWorld m;
  Laser l = MakeLaser(m);
  const std::vector<glm::vec3> points =
      CProjectileHelper::ComputeAndShowProjectile({4, 9.81f, 0}, {0, 0, 0}, 0, 8, *l.Renderer);
  ASSERT_EQ(points.size(), 8u);
  ASSERT_EQ(l.Line->GetPositionCount(), 8);
  // An upward speed of 9.81 peaks after 1 s at 9.81 / 2 = 4.905. For index 4 to fall there, the
  // eight samples must be 0.25 s apart, so the last one is at 1.75 s, just short of landing.
  EXPECT_NEAR(l.Line->GetPosition(4).y, 4.905f, 0.05f);  // the top of the arc, at 1 s of 2
}

}  // namespace
}  // namespace entourage
