// Colliders, bodies and layers as scene files author them.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/engine/content.h"

namespace engine::physics_test {
namespace {

// Builds scenes from inline JSON against the real content directory. Errors gathers what a build
// reports and is not cleared between builds, so the exact counts checked below rely on one Build
// per test.
class DataTest : public PhysicsFixture {
 protected:
  DataTest() : PhysicsFixture(ENTOURAGE_CONTENT_DIR) {}
  // The caller owns the returned tree, and pointers found in it live only as long as that root.
  // The fixed path is the file name that errors carry, and HasError looks for the same one.
  std::unique_ptr<SceneObject> Build(const char* json) {
    return W.World.GetContent().BuildSceneFromText("scenes/Gates.json", json, Errors);
  }
  // File, object path and field must match exactly, the message only by a part of it. Object paths
  // here start with a slash, unlike the paths given to Find.
  bool HasError(const std::string& object, const std::string& field,
                const std::string& text = "") const {
    for (const LoadError& e : Errors)
      if (e.File == "scenes/Gates.json" && e.ObjectPath == object && e.Field == field &&
          e.Message.find(text) != std::string::npos)
        return true;
    return false;
  }
  std::vector<LoadError> Errors;
};

// A layer may be given by name or by number. The bad name costs one error and leaves its object on
// layer 0, while the siblings after it still load with their own layers.
TEST_F(DataTest, AnUnknownLayerNameIsALoadErrorNamingFileObjectAndField) {
  auto root = Build(R"({"objects": [{"name": "Level", "children": [
      {"name": "Gate", "layer": "Gates"},
      {"name": "Floor", "layer": "Water"},
      {"name": "Wall", "layer": 3}]}]})");
  ASSERT_TRUE(root);
  EXPECT_TRUE(HasError("/Level/Gate", "layer")) << (Errors.empty() ? "" : Errors[0].Format());
  EXPECT_EQ(Errors.size(), 1u);
  EXPECT_EQ(root->Find("Level/Gate")->GetLayer(), 0);
  EXPECT_EQ(root->Find("Level/Floor")->GetLayer(), NameToLayer(W.World, "Water"));
  EXPECT_EQ(root->Find("Level/Wall")->GetLayer(), 3);
}

TEST_F(DataTest, LayerMasksAreBuiltFromLayerNamesAndLeaveOutUnknownOnes) {
  entourage::test::LogCapture log;
  const int water = NameToLayer(W.World, "Water"), player = NameToLayer(W.World, "Player");
  // An unknown name gives -1, which is no layer to put in a mask, so the test stops here if the
  // content lacks either name.
  ASSERT_GE(water, 0);
  ASSERT_GE(player, 0);
  EXPECT_EQ(NameToLayer(W.World, "Nope"), -1);
  EXPECT_EQ(LayerToName(W.World, water), "Water");
  EXPECT_EQ(LayerToName(W.World, 31), "");

  const std::vector<std::string> authored{"Water", "Nope", "Player"};
  // The last argument says where the names came from and is put in front of the warning. The
  // unknown name is dropped and the one after it still counts, so one typing error does not empty
  // the mask.
  LayerMask mask = LayerMask::FromNames(W.World, authored,
                                        "CFeromenSupplier on \"/Player\": field \"SlipperyLayer\"");
  EXPECT_EQ(mask, LayerMask::None().With(water).With(player));
  EXPECT_TRUE(log.Contains(
      "CFeromenSupplier on \"/Player\": field \"SlipperyLayer\": unknown layer \"Nope\""));
  EXPECT_EQ(LayerMask::FromNames(W.World, {}, "empty"), LayerMask::None());
}

TEST_F(DataTest, ColliderAndBodyFieldsLoadFromASceneFile) {
  auto root = Build(R"({"objects": [
      {"name": "Gate", "tag": "Gate", "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [4, 2, 1]}]},
      {"name": "Pole", "components": [{"type": "CapsuleCollider", "Radius": 0.25, "Height": 3, "Axis": "X",
                                       "Center": [0, 1, 0]}]},
      {"name": "Ball", "components": [{"type": "SphereCollider", "Radius": 2},
                                      {"type": "PhysicsBody", "Mass": 3, "UseGravity": false, "IsKinematic": true}]},
      {"name": "Bad", "components": [{"type": "CapsuleCollider", "Axis": "W"}]}]})");
  ASSERT_TRUE(root);
  // Component fields are reported as type and field joined by a dot, whereas an object's own
  // field, such as layer, stands alone.
  EXPECT_TRUE(HasError("/Bad", "CapsuleCollider.Axis"));
  EXPECT_EQ(Errors.size(), 1u);
  auto* gate = root->Find("Gate")->GetComponent<BoxCollider>();
  EXPECT_TRUE(gate->IsTrigger);
  EXPECT_EQ(gate->Size, glm::vec3(4, 2, 1));
  auto* pole = root->Find("Pole")->GetComponent<CapsuleCollider>();
  EXPECT_EQ(pole->Axis, ECapsuleAxis::X);
  EXPECT_EQ(pole->Center, glm::vec3(0, 1, 0));
  EXPECT_EQ(root->Find("Ball")->GetComponent<SphereCollider>()->Radius, 2);
  auto* body = root->Find("Ball")->GetComponent<PhysicsBody>();
  EXPECT_EQ(body->Mass, 3);
  EXPECT_FALSE(body->UseGravity);
  EXPECT_TRUE(body->IsKinematic);
  // A value that cannot be read does not lose the component: it is still added, with Axis at Y.
  EXPECT_EQ(root->Find("Bad")->GetComponent<CapsuleCollider>()->Axis, ECapsuleAxis::Y);
}

TEST_F(DataTest, ANegativeSizeIsReportedAndTheVolumeStillWorks) {
  entourage::test::LogCapture log;
  SceneObject* o = Object("Odd", {0, 0, 0});
  // Switched off first so that the collider already has its bad radius when the object becomes
  // active, which is when the warning is expected.
  o->SetActive(false);
  o->AddComponent<SphereCollider>()->Radius = -1;
  o->SetActive(true);
  EXPECT_TRUE(log.Contains("SphereCollider on \"/Odd\": field \"Radius\""));
  std::vector<Collider*> out;
  Physics->OverlapSphere({0, 0, 0}, 1, LayerMask::All(), true, out);
  EXPECT_EQ(out.size(), 1u);  // a point volume is still found where it is
}

}  // namespace
}  // namespace engine::physics_test
