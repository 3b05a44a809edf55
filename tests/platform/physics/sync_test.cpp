#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

using SyncTest = PhysicsFixture;

// Moves its object during the frame ticks (after the physics step took the moves) and destroys
// it at the end of the same frame.
class MoveAndGo : public Component {
  ENGINE_TYPE(MoveAndGo)
 public:
  void OnFrameTick() override {
    GetSceneObject().SetPosition({9, 0, 0});
    GetWorld().Destroy(&GetSceneObject());
  }
};

// Volumes are computed again only for objects that moved themselves or through an ancestor.
TEST_F(SyncTest, AStepComputesAgainOnlyTheVolumesWhoseObjectOrAncestorMoved) {
  SceneObject* cart = Object("Cart", {0, 0, 0});
  SceneObject* crate = W.Make("Crate", cart);
  crate->SetLocalPosition({0, 0, 2});
  auto* crate_volume = crate->AddComponent<SphereCollider>();
  Sphere("Rock", {20, 0, 0}, 0.5f);
  Box("Wall", {-20, 0, 0}, {1, 1, 1});
  W.Step();
  std::vector<Collider*> out;

  const std::uint64_t before = Physics->GetShapeRefreshCount();
  W.Step(3);  // nothing moves
  EXPECT_EQ(Physics->GetShapeRefreshCount(), before);

  cart->SetPosition({5, 0, 0});  // the parent moves: only the crate's volume follows
  W.Step();
  EXPECT_EQ(Physics->GetShapeRefreshCount(), before + 1);
  Physics->OverlapSphere({5, 0, 2}, 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{crate_volume});
  Physics->OverlapSphere({0, 0, 2}, 0.1f, LayerMask::All(), true, out);
  EXPECT_TRUE(out.empty());

  // A move is seen at the next phase, or at once after SyncTransforms; several moves of one
  // object in a frame compute its volume once.
  crate->SetLocalPosition({0, 0, 4});
  crate->SetLocalPosition({0, 0, 6});
  Physics->OverlapSphere({5, 0, 2}, 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{crate_volume});  // the same phase
  const std::uint64_t moved = Physics->GetShapeRefreshCount();
  Physics->SyncTransforms();
  EXPECT_EQ(Physics->GetShapeRefreshCount(), moved + 1);
  Physics->OverlapSphere({5, 0, 6}, 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{crate_volume});

  // A new parent is a move too; so is a rotation of the parent.
  SceneObject* truck = Object("Truck", {-5, 0, 0});
  crate->SetParent(truck, false);
  W.Step();
  Physics->OverlapSphere({-5, 0, 6}, 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{crate_volume});
  truck->SetEulerAngles({0, 90, 0});
  W.Step();
  ASSERT_GT(glm::distance(crate->GetPosition(), glm::vec3(-5, 0, 6)), 1);
  Physics->OverlapSphere(crate->GetPosition(), 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{crate_volume});
}

TEST_F(SyncTest, LayerIsSeenAtOnceFieldsFromTheNextFrameAndAMovedObjectMayBeDestroyed) {
  SphereCollider* ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  SceneObject& object = ball->GetSceneObject();
  W.Step();
  std::vector<Collider*> out;

  object.SetLayer(4);  // seen by the next query, in the same phase
  Physics->OverlapSphere({0, 0, 0}, 1, LayerMask::Only(0), true, out);
  EXPECT_TRUE(out.empty());
  Physics->OverlapSphere({0, 0, 0}, 1, LayerMask::Only(4), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{ball});

  ball->Radius = 3;  // fields are compared at the first sync of the next frame
  ball->IsTrigger = true;
  W.Step();
  Physics->OverlapSphere({2.5f, 0, 0}, 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(out, std::vector<Collider*>{ball});
  Physics->OverlapSphere({2.5f, 0, 0}, 0.1f, LayerMask::All(), false, out);
  EXPECT_TRUE(out.empty());

  // Moved, then destroyed before any sync took the move: nothing refers to it afterwards.
  Sphere("Second", {0, 0, 0}, 0.5f)->GetSceneObject().SetPosition({2, 0, 0});
  object.AddComponent<MoveAndGo>();
  W.Step(2);
  Physics->OverlapSphere({2, 0, 0}, 0.1f, LayerMask::All(), true, out);
  EXPECT_EQ(Names(out), std::vector<std::string>{"Second"});
  EXPECT_EQ(Physics->GetColliderCount(), 1u);
}

}  // namespace
}  // namespace engine::physics_test
