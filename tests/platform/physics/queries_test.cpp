/*
 * Tests the spatial queries of the physics service: sphere overlaps, single raycasts and raycasts
 * that list every hit. Most tests place a few volumes by hand and compare names, distances and
 * normals with values worked out from the layout. One larger test fills the world at random and
 * compares the service with a plain loop over all volumes, using the same shape functions. Another
 * calls the shape overlap function directly, without a world. The last ones cover moved volumes
 * and colliders that exist before the service does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <random>

#include "physics_fixture.h"
#include "platform/engine/transform_math.h"

namespace engine::physics_test {
namespace {

// A layer number, not a bit mask; LayerMask::Only and Without take it as it is.
constexpr int kWater = 4;
constexpr float kEps = 1e-4f;

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, OverlapSphereListsVolumesInActivationOrderFilteredByMaskAndTriggers) {
  // Spread over several grid cells, created in an order that is neither by name nor by distance.
  Sphere("C", {5, 0, 0}, 0.5f);
  Box("A", {-3, 0, -4}, {1, 1, 1});
  Sphere("B", {0, 0, 1}, 0.5f);
  Sphere("Water", {2, 0, 2}, 0.5f, false, kWater);
  Sphere("Trig", {-1, 0, 5}, 0.5f, true);
  // Its nearest point is 19.5 away, well past the reach of 6 used below, so no list may contain
  // it.
  Sphere("Far", {20, 0, 0}, 0.5f);
  std::vector<Collider*> out;

  // C is 5 away and B only 1, so C, A, B is neither the order by distance nor the order by name.
  // Only activation order gives it.
  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::All(), true, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"C", "A", "B", "Water", "Trig"}));

  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::Only(0), true, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"C", "A", "B", "Trig"}));

  // Without(0) takes out the layer the other volumes share, which leaves the one on kWater.
  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::All().Without(0), true, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"Water"}));

  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::All(), false, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"C", "A", "B", "Water"}));

  // A switched-off volume is not found; switched on again it joins again, so it comes last.
  Collider* a = out[1];
  // No step or sync comes between the switch and the query, so leaving the service, and joining it
  // again below, must take effect at once.
  a->SetEnabled(false);
  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::All(), false, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"C", "B", "Water"}));
  a->SetEnabled(true);
  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::All(), false, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"C", "B", "Water", "A"}));

  // So is one whose object is switched off.
  W.World.FindByPath("/C")->SetActive(false);
  Physics->OverlapSphere({0, 0, 0}, 6, LayerMask::All(), false, out);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"B", "Water", "A"}));
}

// Along +x the near faces lie at 2.5 (Near), 4.0 (Trig), 5.5 (Mid) and 8.5 (Far). Aside is at z =
// 3, so the ray passes it.
TEST_F(QueryTest, RaycastReportsTheNearestHitAndRaycastAllEveryHitByDistance) {
  Box("Far", {9, 0, 0}, {1, 1, 1});
  Box("Near", {3, 0, 0}, {1, 1, 1})->GetSceneObject().SetTag("Prop");
  Sphere("Trig", {4.5f, 0, 0}, 0.5f, true);
  Box("Mid", {6, 0, 0}, {1, 1, 1}, false, kWater);
  Box("Aside", {3, 0, 3}, {1, 1, 1});

  // The direction has length 2 on purpose. The distance must still come out as 2.5 world units,
  // not 1.25, so the service has to normalise it.
  std::optional<RaycastHit> hit = Physics->Raycast({0, 0, 0}, {2, 0, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object->GetName(), "Near");
  EXPECT_EQ(hit->HitCollider, hit->Object->GetComponent<Collider>());
  EXPECT_EQ(hit->Tag, "Prop");
  EXPECT_NEAR(hit->Distance, 2.5f, kEps);
  EXPECT_NEAR(glm::distance(hit->Point, glm::vec3(2.5f, 0, 0)), 0, kEps);
  EXPECT_NEAR(glm::distance(hit->Normal, glm::vec3(-1, 0, 0)), 0, kEps);

  auto names = [](std::span<const RaycastHit> hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.Object->GetName());
    return out;
  };
  // A span does not own its hits, so everything needed from it is checked before the next query is
  // made.
  std::span<const RaycastHit> all = Physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 20);
  EXPECT_EQ(names(all), (std::vector<std::string>{"Near", "Trig", "Mid", "Far"}));
  ASSERT_EQ(all.size(), 4u);
  // Trig's centre is at 4.5 and its radius is 0.5. Far's face is at 9 less half its edge.
  EXPECT_NEAR(all[1].Distance, 4.0f, kEps);
  EXPECT_NEAR(all[3].Distance, 8.5f, kEps);

  EXPECT_EQ(names(Physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 20, LayerMask::All(), false)),
            (std::vector<std::string>{"Near", "Mid", "Far"}));
  EXPECT_EQ(names(Physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 20, LayerMask::Only(kWater))),
            (std::vector<std::string>{"Mid"}));
  // The reach is inclusive: a face exactly at the end of the ray is hit.
  EXPECT_EQ(names(Physics->RaycastAll({0, 0, 0}, {1, 0, 0}, 5.5f)),
            (std::vector<std::string>{"Near", "Trig", "Mid"}));
  // The first face is at 2.5, so a reach of 2.4 ends just short of it.
  EXPECT_EQ(Physics->Raycast({0, 0, 0}, {1, 0, 0}, 2.4f), std::nullopt);
  // A trigger in front is skipped when triggers are excluded.
  hit = Physics->Raycast({4.5f, 0, -5}, {0, 0, 1}, 20, LayerMask::All(), false);
  EXPECT_EQ(hit, std::nullopt);
  // The same ray with triggers let in, which proves that the filter and not the aim caused the
  // miss above. At x = 4.5 the ray runs between Near and Mid.
  hit = Physics->Raycast({4.5f, 0, -5}, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object->GetName(), "Trig");
}

TEST_F(QueryTest, QueriesWithNoReachOrNoDirectionFindNothing) {
  Sphere("S", {0, 0, 0}, 1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Starts with an entry in it, so the check for empty also proves that a query which finds
  // nothing still clears the list.
  std::vector<Collider*> out{nullptr};
  // NaN compares false with everything, so a test for reach <= 0 alone would let it through.
  // Negative zero equals zero and has to be refused too.
  for (float reach : {0.0f, -1.0f, -0.0f, nan}) {
    SCOPED_TRACE(reach);
    Physics->OverlapSphere({0, 0, 0}, reach, LayerMask::All(), true, out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Physics->Raycast({0, 0, -5}, {0, 0, 1}, reach), std::nullopt);
    EXPECT_TRUE(Physics->RaycastAll({0, 0, -5}, {0, 0, 1}, reach).empty());
  }
  // A zero direction cannot be normalised, since dividing by its length gives no finite result.
  EXPECT_EQ(Physics->Raycast({0, 0, -5}, {0, 0, 0}, 10), std::nullopt);
  EXPECT_EQ(Physics->Raycast({0, 0, -5}, {0, 0, nan}, 10), std::nullopt);
  // The control: with a proper reach and direction the same ray does hit the sphere, so the misses
  // above are not due to the layout.
  EXPECT_TRUE(Physics->Raycast({0, 0, -5}, {0, 0, 1}, 10));
}

// The ray starts at the centre of Player, and that volume is not reported. A character can
// therefore cast from its own position without filtering itself out. The wall's near face is at 4
// - 0.5 = 3.5.
TEST_F(QueryTest, RayStartingInsideAVolumeFindsOnlyWhatLiesBeyond) {
  Sphere("Player", {0, 0, 0}, 1);
  Box("Wall", {0, 0, 4}, {4, 4, 1});
  std::optional<RaycastHit> hit = Physics->Raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object->GetName(), "Wall");
  EXPECT_NEAR(hit->Distance, 3.5f, kEps);
}

TEST_F(QueryTest, RaysHitEachShapeWithItsWorldTransformAndScale) {
  // Dir has length 1 in each case, and Distance is measured from Origin to the surface.
  struct Case {
    const char* Name;
    glm::vec3 Origin, Dir;
    float Distance;
    glm::vec3 Normal;
  };
  // Sphere of radius 0.5 on an object scaled (1, 3, 2): the largest axis counts, radius 1.5.
  Sphere("ScaledSphere", {0, 0, 10}, 0.5f)->GetSceneObject().SetLocalScale({1, 3, 2});
  // Box turned 45 degrees about y: its corner points at -x.
  Box("TurnedBox", {0, 0, 20}, {2, 2, 2})->GetSceneObject().SetEulerAngles({0, 45, 0});
  // Capsule along x, 6 long end to end, radius 1, centre offset by (1, 0, 0).
  auto* capsule = Object("Capsule", {0, 0, 30})->AddComponent<CapsuleCollider>();
  // Height includes both caps, so the straight core is 6 - 2 * 1 = 4 long. With the centre at x =
  // 1 it runs from -1 to 3, and the tips are at -2 and 4.
  capsule->Radius = 1;
  capsule->Height = 6;
  capsule->Axis = ECapsuleAxis::X;
  capsule->Center = {1, 0, 0};
  // A box under a parent that is turned and scaled: the child's volume follows both.
  SceneObject* parent = Object("Parent", {0, 0, 40});
  // The child's offset (1, 0, 0) is scaled to (2, 0, 0), and the quarter turn about y takes +x to
  // -z. That puts it 2 below the parent's z of 40.
  parent->SetLocalScale({2, 2, 2});
  parent->SetEulerAngles({0, 90, 0});
  SceneObject* child = W.Make("Child", parent);
  child->SetLocalPosition({1, 0, 0});  // world (0, 0, 38) after the turn and scale
  child->AddComponent<BoxCollider>()->Size = {1, 1, 1};
  Physics->SyncTransforms();

  // Distance from the centre of a square with edge 2 to its corner, about 1.414.
  const float diag = std::sqrt(2.0f);
  // In the TurnedBox row the ray passes 0.3 beside the centre line, where the slanted face is at x
  // = -(diag - 0.3), so the distance is 5 - (diag - 0.3). In the third Capsule row x = 3.5 is 0.5
  // past the cap's centre, where the surface is sqrt(1 - 0.25) high.
  const Case cases[] = {
      {"ScaledSphere", {-5, 0, 10}, {1, 0, 0}, 3.5f, {-1, 0, 0}},
      {"ScaledSphere", {0, 5, 10}, {0, -1, 0}, 3.5f, {0, 1, 0}},
      // Just beside the corner: the face whose normal leans toward +z.
      {"TurnedBox", {-5, 0, 20.3f}, {1, 0, 0}, 5.3f - diag, {-1 / diag, 0, 1 / diag}},
      // Core segment x = -1 .. 3 (centre 1, half height 3 less the radius).
      {"Capsule", {-10, 0, 30}, {1, 0, 0}, 8, {-1, 0, 0}},  // the -x cap's tip
      {"Capsule", {1, 5, 30}, {0, -1, 0}, 4, {0, 1, 0}},    // the side
      {"Capsule", {3.5f, 5, 30}, {0, -1, 0}, 5 - std::sqrt(0.75f), {0.5f, std::sqrt(0.75f), 0}},
      {"Child", {0, 5, 38}, {0, -1, 0}, 4, {0, 1, 0}},  // scaled by 2: 1 up from the centre
      {"Child", {5, 0, 38}, {-1, 0, 0}, 4, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " from " + std::to_string(c.Origin.x) + "," +
                 std::to_string(c.Origin.y));
    // The objects stand about 10 apart in z and these rays run along x or y, so each ray can meet
    // only the object it names.
    std::optional<RaycastHit> hit = Physics->Raycast(c.Origin, c.Dir, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object->GetName(), c.Name);
    // Wider than kEps, to leave room for rounding in the turns, scales and square roots.
    EXPECT_NEAR(hit->Distance, c.Distance, 1e-3f);
    EXPECT_NEAR(glm::distance(hit->Normal, c.Normal), 0, 1e-3f);
  }
  // Just past the scaled sphere's side, and past the turned box's corner.
  EXPECT_EQ(Physics->Raycast({-5, 1.51f, 10}, {1, 0, 0}, 100), std::nullopt);
  // The turned box also has a corner pointing along +z, at 20 + diag; the ray passes 0.01 beyond
  // it.
  EXPECT_EQ(Physics->Raycast({-5, 0, 20 + diag + 0.01f}, {1, 0, 0}, 100), std::nullopt);
  // Beside the capsule's +x tip at x = 4.
  EXPECT_EQ(Physics->Raycast({4.01f, 5, 30}, {0, -1, 0}, 100), std::nullopt);
}

// Most pairs here come in twos, one just touching and one just apart, so an overlap test that only
// compared bounding boxes would fail on the second.
TEST(WorldShapeTest, OverlapTestsSeparateShapesWhoseBoundsOverlap) {
  const glm::quat turn45 = QuatFromEuler({0, 45, 0});
  const float diag = std::sqrt(2.0f);
  struct Case {
    const char* What;
    WorldShape A, B;
    bool Touch;
  };
  // Boxes take half extents, so {1, 1, 1} reaches 1 from the centre, and {1, 0, 0, 0} is the
  // unturned rotation, w first. The corner at (1, 1) is 0.6 * 1.414 = 0.85 from the sphere at 1.6,
  // more than its radius of 0.8, but only 0.71 from the one at 1.5. Spheres exactly 2 apart with
  // radius 1 count as touching.
  const Case cases[] = {
      {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1),
       true},
      {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1),
       false},
      {"sphere by box corner", WorldShape::Sphere({1.6f, 1.6f, 0}, 0.8f),
       WorldShape::Box({0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}), false},
      {"sphere on box corner", WorldShape::Sphere({1.5f, 1.5f, 0}, 0.8f),
       WorldShape::Box({0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}), true},
      {"turned boxes corner to face, apart", WorldShape::Box({0, 0, 0}, turn45, {1, 1, 1}),
       WorldShape::Box({diag + 1.05f, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}), false},
      {"turned boxes corner in face", WorldShape::Box({0, 0, 0}, turn45, {1, 1, 1}),
       WorldShape::Box({diag + 0.95f, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}), true},
      {"boxes edge to edge, apart", WorldShape::Box({0, 0, 0}, turn45, {1, 1, 1}),
       WorldShape::Box({diag, 0, diag + 0.05f}, turn45, {1, 1, 1}), false},
      {"capsules crossed", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
       WorldShape::Capsule({0, 0.9f, -2}, {0, 0.9f, 2}, 0.5f), true},
      {"capsules crossed, apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
       WorldShape::Capsule({0, 1.1f, -2}, {0, 1.1f, 2}, 0.5f), false},
      {"capsule beside box edge", WorldShape::Capsule({-3, 1.5f, 1.5f}, {3, 1.5f, 1.5f}, 0.6f),
       WorldShape::Box({0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}), false},
      {"capsule on box edge", WorldShape::Capsule({-3, 1.4f, 1.4f}, {3, 1.4f, 1.4f}, 0.6f),
       WorldShape::Box({0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}), true},
      {"capsule through box", WorldShape::Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f),
       WorldShape::Box({0, 0, 0}, turn45, {1, 1, 1}), true},
      {"sphere at capsule end", WorldShape::Sphere({0, 3.9f, 0}, 1),
       WorldShape::Capsule({0, -2, 0}, {0, 2, 0}, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ShapesOverlap(c.A, c.B), c.Touch);
    // The answer may not depend on the order of the arguments, whichever kinds of shape meet.
    EXPECT_EQ(ShapesOverlap(c.B, c.A), c.Touch);
  }
}

// The grid must find exactly what a test against every volume finds, for every size and place.
TEST_F(QueryTest, GridQueriesAgreeWithTestingEveryVolume) {
  // A fixed seed repeats the same world and queries on each run. Placement and checks draw from
  // this one generator, so an added or removed draw changes everything after it.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-60, 60), size(0.2f, 3), angle(0, 360), unit(-1, 1);
  std::vector<Collider*> all;
  for (int i = 0; i < 400; ++i) {
    // The layer follows the same i % 3 as the shape: spheres on 0, boxes on 1, capsules on 2. A
    // mask for layer 1 therefore accepts boxes alone.
    SceneObject* o = Object("c" + std::to_string(i), {pos(rng), unit(rng) * 2, pos(rng)}, i % 3);
    o->SetEulerAngles({angle(rng), angle(rng), angle(rng)});
    Collider* c = nullptr;
    switch (i % 3) {
      case 0:
        c = o->AddComponent<SphereCollider>();
        static_cast<SphereCollider*>(c)->Radius = size(rng);
        break;
      case 1:
        c = o->AddComponent<BoxCollider>();
        static_cast<BoxCollider*>(c)->Size = {size(rng), size(rng), size(rng)};
        break;
      case 2: {
        auto* k = o->AddComponent<CapsuleCollider>();
        k->Radius = size(rng) / 2;
        // Drawn apart from the radius, so it can come out smaller than twice the radius, such as
        // 0.6 against 1.5. Capsules without a straight part are covered that way.
        k->Height = size(rng) * 3;
        c = k;
        break;
      }
    }
    if (i % 50 == 0) o->SetLocalScale({30, 1, 30});  // spans many cells, or more than a query walks
    // 7 and 3 share no factor, so the triggers are spread over all three shapes.
    c->IsTrigger = i % 7 == 0;
    // This is activation order, the order OverlapSphere reports, so the two lists can be compared
    // later without sorting.
    all.push_back(c);
  }
  Physics->SyncTransforms();

  // Runs 120 random queries against both the service and a loop over `all`. The shapes are
  // computed afresh on each call, so a check made after a move tests the new places.
  auto check = [&](int round) {
    std::vector<Collider*> got, expected;
    std::vector<WorldShape> shapes;
    for (Collider* c : all) shapes.push_back(c->ComputeWorldShape());
    for (int q = 0; q < 120; ++q) {
      SCOPED_TRACE("round " + std::to_string(round) + " query " + std::to_string(q));
      const glm::vec3 center{pos(rng), unit(rng) * 2, pos(rng)};
      const float radius = size(rng) * 3;
      // Every fourth query sees one layer and every fifth leaves triggers out; every twentieth
      // does both.
      const LayerMask mask = q % 4 == 0 ? LayerMask::Only(1) : LayerMask::All();
      const bool triggers = q % 5 != 0;
      auto accepts = [&](Collider* c) {
        return mask.Contains(c->GetSceneObject().GetLayer()) && (triggers || !c->IsTrigger);
      };
      Physics->OverlapSphere(center, radius, mask, triggers, got);
      expected.clear();
      for (size_t i = 0; i < all.size(); ++i)
        if (accepts(all[i]) && ShapesOverlap(WorldShape::Sphere(center, radius), shapes[i]))
          expected.push_back(all[i]);
      EXPECT_EQ(got, expected);

      glm::vec3 dir{unit(rng), unit(rng) * 0.1f, unit(rng)};
      // Straight down has zero x and z, so a grid walk that divides by either would get no finite
      // step.
      if (q % 10 == 0) dir = {0, -1, 0};
      dir = glm::normalize(dir);
      // Normalising a second time can change the last bit. The distances below are compared for
      // exact equality, so the reference has to go through the same rounding.
      const glm::vec3 used = dir / glm::length(dir);  // as the service normalises it
      const float reach = q % 3 == 0 ? PhysicsWorld::kNoLimit : size(rng) * 20;
      std::vector<std::pair<float, Collider*>> hits;
      for (size_t i = 0; i < all.size(); ++i) {
        RayShapeHit h;
        if (accepts(all[i]) && RaycastShape(shapes[i], center, used, reach, h))
          hits.push_back({h.Distance, all[i]});
      }
      std::stable_sort(hits.begin(), hits.end(),
                       [](auto& a, auto& b) { return a.first < b.first; });
      std::optional<RaycastHit> first = Physics->Raycast(center, dir, reach, mask, triggers);
      std::span<const RaycastHit> every = Physics->RaycastAll(center, dir, reach, mask, triggers);
      // These stop the check before first is dereferenced or every[i] runs past the end.
      ASSERT_EQ(first.has_value(), !hits.empty());
      ASSERT_EQ(every.size(), hits.size());
      if (!hits.empty()) {
        EXPECT_EQ(first->Distance, hits[0].first);
      }
      // Only distances are compared, so two volumes hit at the same distance may come in either
      // order.
      for (size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(every[i].Distance, hits[i].first);
    }
  };
  check(0);
  // Move a third of them far across the grid; after a frame the grid knows where they are.
  for (size_t i = 0; i < all.size(); i += 3)
    all[i]->GetSceneObject().SetPosition({pos(rng), 0, pos(rng)});
  // The moved indices 0, 3, 6 and so on are exactly the spheres, the oversized ones among them.
  // The step lets the service take the moves.
  W.Step();
  check(1);
  // A cell size smaller than most volumes works the same.
  Physics->SetCellSize(0.5f);
  // No step comes after SetCellSize, so the volumes must already be filed under the new size for
  // the very next query.
  check(2);
}

// Raycast gets no reach here, so the ray has no end of its own. The search must cross a long empty
// stretch to reach Far, and must also finish when nothing lies ahead.
TEST_F(QueryTest, AnEndlessRayCrossesEmptyCellsAndStops) {
  Sphere("Far", {1000, 0, 1000}, 1);
  Sphere("Near", {1, 0, 1}, 0.1f);
  std::optional<RaycastHit> hit = Physics->Raycast({0, 0, 0}, {1, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object->GetName(), "Near");
  // Starts beyond Near, so the next volume is Far, about 1410 away along the diagonal.
  hit = Physics->Raycast({2, 0, 2}, {1, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->Object->GetName(), "Far");
  EXPECT_EQ(Physics->Raycast({2, 0, 2}, {-1, 0, 1}), std::nullopt);
  // Starts past both volumes and heads further away, so there is nothing left to walk through.
  EXPECT_EQ(Physics->Raycast({5000, 0, 0}, {1, 0, 0}), std::nullopt);
}

TEST_F(QueryTest, AMovedVolumeIsFoundWhereItNowIs) {
  SphereCollider* s = Sphere("S", {0, 0, 0}, 1);
  std::vector<Collider*> out;
  W.Step();
  s->GetSceneObject().SetPosition({30, 0, 30});
  W.Step();
  Physics->OverlapSphere({0, 0, 0}, 2, LayerMask::All(), true, out);
  EXPECT_TRUE(out.empty());
  Physics->OverlapSphere({30, 0, 30}, 2, LayerMask::All(), true, out);
  EXPECT_EQ(out.size(), 1u);
  // Within one phase, SyncTransforms makes a move visible at once; so does a field change.
  s->GetSceneObject().SetPosition({-30, 0, 0});
  s->Radius = 3;
  Physics->SyncTransforms();
  // The centres are 4 apart. With the new radius 3 + 1.5 reaches that far, while the old radius
  // would give only 2.5, so a hit needs both the move and the field change.
  Physics->OverlapSphere({-30, 0, 4}, 1.5f, LayerMask::All(), true, out);
  EXPECT_EQ(out.size(), 1u);
}

// A collider added first is not lost: it logs a message, stays unregistered, and is picked up when
// the service is installed.
TEST(PhysicsServiceTest, AVolumeWithoutTheServiceIsReportedAndJoinsWhenItIsInstalled) {
  entourage::test::LogCapture log;
  entourage::test::TestWorld w;
  auto* s = w.Make("Lonely")->AddComponent<SphereCollider>();
  EXPECT_TRUE(log.Contains("SphereCollider on \"/Lonely\": no physics service"));
  EXPECT_FALSE(s->IsRegistered());
  PhysicsWorld& physics = InstallPhysics(w.World);
  // Installing again returns the same service instead of a second one.
  EXPECT_EQ(&physics, &InstallPhysics(w.World));
  EXPECT_TRUE(s->IsRegistered());
  EXPECT_TRUE(physics.Raycast({0, 0, -5}, {0, 0, 1}, 10));
}

}  // namespace
}  // namespace engine::physics_test
