// The effect managers: the fail emoji in front of the camera, its 30 s life, the statics.
#include "effects/effect_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "effects/camera_shaker.h"
#include "effects/effect_manager_base.h"
#include "effects/fever_shaker.h"
#include "effects/life_controller.h"
#include "effects/register.h"
#include "foundation/c_time.h"
#include "foundation/object_pooling_system.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/transform_math.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

namespace entourage {
namespace {

class EffectManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTime::StartUpTime = 0;
    w.World.GetTime().SetTargetFrameRate(8);
    // Templates sit under an inactive holder, as prefabs do.
    engine::SceneObject* templates = w.Make("Templates");
    // Only the holder is switched off. A copy placed under another parent is then active in the
    // hierarchy without being switched on itself.
    templates->SetActive(false);
    Emoji = w.Make("FailEmoji", templates);
    // The three axes differ, so a scale that is applied evenly but wrongly, or to one axis only,
    // shows up in the copy.
    Emoji->SetLocalScale({0.5f, 0.25f, 1});
    CamObject = w.Make("Main Camera");
    CamObject->SetTag("MainCamera");
    CamObject->AddComponent<engine::Camera>();
    CamObject->SetPosition({0, 5, -10});
    // With the camera both moved and turned, a world position mistaken for an offset from the
    // camera would land somewhere else.
    CamObject->SetRotation(engine::QuatFromEuler({20, 30, 0}));
    Manager = w.Make("Effects")->AddComponent<CEffectManager>();
    Manager->FailEmoji = Emoji;
  }
  // The pool switches the logger off, and that setting outlives the test. Without this, later
  // tests that capture log lines could find none.
  void TearDown() override { engine::Log::SetEnabled(true); }

  test::TestWorld w;
  engine::SceneObject* Emoji = nullptr;
  engine::SceneObject* CamObject = nullptr;
  CEffectManager* Manager = nullptr;
};

// Compares with a tolerance because a world position stored under a turned parent goes through its
// transform and back, which costs some float precision.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << "axis " << i;
}

TEST_F(EffectManagerTest, FailEmojiIsACopyFourTimesTheSizeRidingWithTheMainCamera) {
  const glm::vec3 pos{1, 6, -8};
  engine::SceneObject* copy = Manager->StartFailEmojiEffect(pos);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, Emoji);
  EXPECT_EQ(copy->GetName(), "cloned FailEmoji");
  EXPECT_TRUE(copy->IsActiveInHierarchy());
  EXPECT_EQ(copy->GetParent(), CamObject);
  ExpectNear(copy->GetPosition(), pos);
  // Four times the template's (0.5, 0.25, 1). The local scale is compared, so the camera's own
  // scale plays no part.
  ExpectNear(copy->GetLocalScale(), {2, 1, 4});
  EXPECT_EQ(Emoji->GetLocalScale(), glm::vec3(0.5f, 0.25f, 1)) << "the template is untouched";

  const auto* life = copy->GetComponent<CLifeController>();
  ASSERT_NE(life, nullptr);
  EXPECT_FLOAT_EQ(life->LifeTimeSec, 30);
  EXPECT_TRUE(life->DestroyObjectWhenFinished);
  EXPECT_TRUE(life->UseObjectPoolingSystem);

  // Moving a parent shifts its children by the same world offset whatever its rotation, so the
  // copy must move by exactly the camera's step.
  CamObject->SetPosition(CamObject->GetPosition() + glm::vec3(0, 0, 4));
  ExpectNear(copy->GetPosition(), pos + glm::vec3(0, 0, 4));
}

TEST_F(EffectManagerTest, FailEmojiIsDiscardedThroughThePoolThirtySecondsLater) {
  auto* pool = w.Make("Pool")->AddComponent<CObjectPoolingSystem>();
  w.Step();
  // A Ref reads as null once its object is destroyed, which lets the checks below tell an object
  // that is queued from one that is gone. A raw pointer could not show that.
  engine::Ref<engine::SceneObject> copy = Manager->StartFailEmojiEffect({0, 5, -8});
  // The first frame starts the count at zero, and the other 239 add 239 / 8 = 29.875 s. The next
  // step reaches 30 s and ends the life.
  w.Step(240);  // its first frame and 29.875 s more
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsActiveInHierarchy());
  w.Step();
  ASSERT_TRUE(copy) << "queued, not destroyed at once";
  EXPECT_FALSE(copy->IsActiveSelf());
  ASSERT_EQ(pool->DestroyedObjects.size(), 1u);
  EXPECT_EQ(pool->DestroyedObjects[0], copy);
}

TEST_F(EffectManagerTest, StaticsNameTheLiveManagerAndReadNullOnceItIsGone) {
  // No frame has run yet: both statics are set as soon as the component is added. The product
  // manager fills its own static and the base one with the same object.
  EXPECT_EQ(CEffectManager::Instance.Get(), Manager);
  EXPECT_EQ(CEffectManagerBase::EffectManagerBaseInstance.Get(), Manager);

  w.World.Destroy(&Manager->GetSceneObject());
  // Destroy only asks for the removal; the step carries it out, and the statics are checked after
  // that.
  w.Step();
  EXPECT_FALSE(CEffectManager::Instance);
  EXPECT_FALSE(CEffectManagerBase::EffectManagerBaseInstance);

  // A plain base manager takes over the base static after the first manager is gone, and leaves
  // the derived one null.
  auto* base = w.Make("BaseEffects")->AddComponent<CEffectManagerBase>();
  EXPECT_EQ(CEffectManagerBase::EffectManagerBaseInstance.Get(), base);
  EXPECT_FALSE(CEffectManager::Instance) << "only the product manager sets its own";
}

TEST_F(EffectManagerTest, MissingTemplateOrCameraIsLoggedAndNothingBreaks) {
  test::LogCapture log;
  // Without a template there is nothing to copy, so the call logs and returns null. Callers have
  // to allow for that result.
  Manager->FailEmoji = nullptr;
  EXPECT_EQ(Manager->StartFailEmojiEffect({0, 0, 0}), nullptr);
  EXPECT_TRUE(log.Contains("CEffectManagerBase on \"/Effects\": FailEmoji"));

  Manager->FailEmoji = Emoji;
  w.World.Destroy(CamObject);
  // The camera has to be really gone before the next call, and a requested destroy is carried out
  // by a step.
  w.Step();
  engine::SceneObject* copy = Manager->StartFailEmojiEffect({1, 2, 3});
  ASSERT_NE(copy, nullptr);
  // With no camera to ride on, the copy stays at the top of the scene at the position asked for.
  // It still gets its life controller, so it is not left without an end.
  EXPECT_EQ(copy->GetParent(), nullptr);
  ExpectNear(copy->GetPosition(), {1, 2, 3});
  EXPECT_TRUE(log.Contains("no main camera"));
  EXPECT_NE(copy->GetComponent<CLifeController>(), nullptr);
}

// The effects' components as a level scene file writes them.
TEST(EffectsData, EveryEffectComponentLoadsFromSceneData) {
  // The scene text names components by type, so the types have to be registered before it is
  // built.
  RegisterEffectsTypes();
  engine::TypeRegistry::Global().Register<engine::Camera>();
  test::TestWorld w;
  // References such as "/FailEmoji" are paths from the top of this same scene. They must resolve
  // to the objects built here, which the checks below compare by address.
  constexpr const char* kScene = R"({"objects": [
    {"name": "FailEmoji", "active": false},
    {"name": "Spark", "active": false},
    {"name": "Effects", "components": [{"type": "CEffectManager", "FailEmoji": "/FailEmoji",
                                       "EffectTemplates": ["/Spark"], "AudioClips": []}]},
    {"name": "Base", "components": [{"type": "CEffectManagerBase", "FailEmoji": "/FailEmoji"}]},
    {"name": "CM vcam1", "components": [{"type": "CCameraShaker"}]},
    {"name": "FeverModeSlider", "components": [{"type": "CFeverShaker", "ShakeXAmountPix": 12,
                                               "ShakeYAmountPix": 6, "MinShakeFreq": 2, "MaxShakeFreq": 30}]},
    {"name": "Popup", "components": [{"type": "CLifeController", "DestroyObjectWhenFinished": false,
                                     "LifeTimeSec": 0.5, "ScaleTimeSec": 0.35, "StartScale": [0.2, 0.2, 0.2],
                                     "EndScale": [1, 2, 3], "UseObjectPoolingSystem": false}]}
  ]})";
  std::vector<engine::LoadError> errors;
  // The test owns the built tree through this pointer, and the raw pointers fetched below are good
  // only as long as it lives.
  std::unique_ptr<engine::SceneObject> root =
      w.World.GetContent().BuildSceneFromText("scenes/Level.json", kScene, errors);
  ASSERT_NE(root, nullptr);
  // Each load error becomes its own failure without stopping the test, so one run shows all of
  // them.
  for (const engine::LoadError& e : errors) ADD_FAILURE() << e.Format();

  const auto* manager = root->Find("Effects")->GetComponent<CEffectManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->FailEmoji.Get(), root->Find("FailEmoji"));
  ASSERT_EQ(manager->EffectTemplates.size(), 1u);
  EXPECT_EQ(manager->EffectTemplates[0].Get(), root->Find("Spark"));
  EXPECT_NE(root->Find("Base")->GetComponent<CEffectManagerBase>(), nullptr);
  EXPECT_NE(root->Find("CM vcam1")->GetComponent<CCameraShaker>(), nullptr);

  const auto* fever = root->Find("FeverModeSlider")->GetComponent<CFeverShaker>();
  ASSERT_NE(fever, nullptr);
  // The four numbers are all different, so a value read into the wrong field is caught.
  EXPECT_FLOAT_EQ(fever->ShakeXAmountPix, 12);
  EXPECT_FLOAT_EQ(fever->ShakeYAmountPix, 6);
  EXPECT_FLOAT_EQ(fever->MinShakeFreq, 2);
  EXPECT_FLOAT_EQ(fever->MaxShakeFreq, 30);

  const auto* life = root->Find("Popup")->GetComponent<CLifeController>();
  ASSERT_NE(life, nullptr);
  // A controller destroys its object unless told otherwise, so false here shows that the value
  // came from the data.
  EXPECT_FALSE(life->DestroyObjectWhenFinished);
  EXPECT_FLOAT_EQ(life->LifeTimeSec, 0.5f);
  EXPECT_FLOAT_EQ(life->ScaleTimeSec, 0.35f);
  EXPECT_EQ(life->StartScale, glm::vec3(0.2f, 0.2f, 0.2f));
  // Different numbers on each axis reveal a mixed-up order.
  EXPECT_EQ(life->EndScale, glm::vec3(1, 2, 3));
  EXPECT_FALSE(life->UseObjectPoolingSystem);
}

}  // namespace
}  // namespace entourage
