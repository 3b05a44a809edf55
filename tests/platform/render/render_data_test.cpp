/*
 * Builds scene objects from JSON text and checks that cameras, a virtual camera rig and a mesh
 * renderer receive the values written there. One test loads a complete scene and reads every
 * component back through object paths, including references from one object to another. The other
 * loads a scene with an unknown mesh name and checks that the error says where it is.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/content.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register.h"
#include "platform/render/virtual_camera.h"
#include "support/test_world.h"

namespace engine {
namespace {

// A level's camera objects written as data, as content/scenes files hold them.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [
    {"type": "Camera", "FieldOfView": 50, "Orthographic": true, "ClearColor": "#102040"}]},
  {"name": "VCTarget", "position": [0, 3, 0]},
  {"name": "CM", "tag": "CMCamera", "children": [
    {"name": "CM vcam1", "components": [
      {"type": "VirtualCamera", "Priority": 12, "FollowTarget": "/VCTarget", "LookAtTarget": "/VCTarget",
       "Lens": {"FieldOfView": 45, "NearClipPlane": 1, "FarClipPlane": 300},
       "Body": {"FollowOffset": [0, 10, -14]}, "Aim": {"TrackedObjectOffset": [0, 1, 0]},
       "Noise": {"Enabled": true, "AmplitudeGain": 3, "FrequencyGain": 10}}]}]},
  {"name": "Gate", "components": [{"type": "MeshRenderer", "Mesh": "Capsule", "Color": "#FF0000", "enabled": false}]}
]})";

TEST(RenderDataTest, CamerasRigAndRenderersLoadFromSceneData) {
  RegisterRenderTypes();
  entourage::test::TestWorld t;
  std::vector<LoadError> errors;
  // The returned root owns the whole tree, so it must outlive the plain component pointers taken
  // from it below.
  std::unique_ptr<SceneObject> root =
      t.World.GetContent().BuildSceneFromText("scenes/Level.json", kScene, errors);
  ASSERT_NE(root, nullptr);
  // Reports each load error as a failure of its own with its text, so a bad scene shows all its
  // problems in one run.
  for (const LoadError& e : errors) ADD_FAILURE() << e.Format();

  const auto* cam = root->Find("Main Camera")->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->FieldOfView, 50);
  EXPECT_TRUE(cam->IsOrthographic());
  // The last pair of #102040 is blue: hex 40 is 64, and 64 / 255 is about 0.251.
  EXPECT_NEAR(cam->ClearColor.b, 0x40 / 255.0f, 1e-6f);

  auto* v = root->Find("CM/CM vcam1")->GetComponent<VirtualCamera>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Priority, 12);
  // The data names its targets by path, and both must resolve to the very object in this tree, not
  // to a copy.
  EXPECT_EQ(v->GetFollow(), root->Find("VCTarget"));
  EXPECT_EQ(v->GetLookAt(), root->Find("VCTarget"));
  EXPECT_FLOAT_EQ(v->GetFieldOfView(), 45);
  EXPECT_FLOAT_EQ(v->Lens.FarClipPlane, 300);
  EXPECT_EQ(v->GetFollowOffset(), glm::vec3(0, 10, -14));
  EXPECT_EQ(v->GetTrackedObjectOffset(), glm::vec3(0, 1, 0));
  EXPECT_TRUE(v->IsNoiseEnabled());
  EXPECT_FLOAT_EQ(v->GetAmplitudeGain(), 3);
  EXPECT_FLOAT_EQ(v->GetFrequencyGain(), 10);
  EXPECT_EQ(root->Find("CM")->GetComponentInChildren<VirtualCamera>(true), v)
      << "found from the rig root";

  const auto* r = root->Find("Gate")->GetComponent<MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Mesh, MeshKind::Capsule);
  EXPECT_EQ(r->GetMainColor(), glm::vec4(1, 0, 0, 1));
  // Being disabled in data must not keep the renderer from being created or from receiving its
  // other fields.
  EXPECT_FALSE(r->IsEnabled());
}

TEST(RenderDataTest, UnknownMeshKindIsReportedWithItsPlace) {
  RegisterRenderTypes();
  entourage::test::TestWorld t;
  std::vector<LoadError> errors;
  // The built scene is ignored here; only the collected errors matter.
  t.World.GetContent().BuildSceneFromText(
      "scenes/Bad.json",
      R"({"objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "Mesh": "Cone"}]}]})",
      errors);
  // An assertion, because the lines below index the first error. Exactly one is expected, so a
  // single bad value must not cause follow-up errors.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].File, "scenes/Bad.json");
  EXPECT_NE(errors[0].Field.find("Mesh"), std::string::npos);
}

}  // namespace
}  // namespace engine
