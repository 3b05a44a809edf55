// CLifeController: the end of a spawned object's life (through the pool's discard queue, or
// outright), the notifier, the scale ramp, and the controller that removes itself.
#include "effects/life_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/c_time.h"
#include "foundation/object_pooling_system.h"
#include "platform/engine/log.h"
#include "support/test_world.h"

namespace entourage {
namespace {

class LifeControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTime::StartUpTime = 0;
    w.World.GetTime().SetTargetFrameRate(8);  // frames of 0.125 s, exact in binary
  }
  // The pool switches the logger off for the run; later tests want it back.
  void TearDown() override { engine::Log::SetEnabled(true); }

  CLifeController* Spawn(const char* name, float life_sec) {
    engine::SceneObject* o = w.Make(name);
    auto* life = o->AddComponent<CLifeController>();
    life->LifeTimeSec = life_sec;
    life->LifeTimeNotifier = [this](engine::SceneObject& ended) { Notified.push_back(&ended); };
    return life;
  }

  test::TestWorld w;
  std::vector<engine::SceneObject*> Notified;
};

TEST_F(LifeControllerTest, EndsItsObjectWhenItsLifeIsOverThroughThePoolWhenAsked) {
  struct Case {
    const char* Name;
    bool UsePool, PoolInScene;
    bool Queued;  // deactivated and in the pool's discard list, not destroyed
  };
  for (const Case& c : std::vector<Case>{{"pooling with a pool", true, true, true},
                                         {"pooling without a pool", true, false, false},
                                         {"no pooling", false, true, false}}) {
    SCOPED_TRACE(c.Name);
    Notified.clear();
    engine::Ref<engine::SceneObject> pool_object = c.PoolInScene ? w.Make("Pool") : nullptr;
    CObjectPoolingSystem* pool =
        pool_object ? pool_object->AddComponent<CObjectPoolingSystem>() : nullptr;
    CLifeController* life = Spawn("Emoji", 1);
    life->UseObjectPoolingSystem = c.UsePool;
    engine::Ref<engine::SceneObject> emoji = &life->GetSceneObject();

    w.Step(8);  // the count starts at the first frame: 0.875 s so far
    ASSERT_TRUE(emoji);
    EXPECT_TRUE(emoji->IsActiveInHierarchy());
    EXPECT_TRUE(Notified.empty());

    w.Step();  // 1 s
    ASSERT_EQ(Notified.size(), 1u);
    if (c.Queued) {
      ASSERT_TRUE(emoji) << "queued, not destroyed";
      EXPECT_FALSE(emoji->IsActiveSelf());
      ASSERT_EQ(pool->DestroyedObjects.size(), 1u);
      EXPECT_EQ(pool->DestroyedObjects[0], emoji);
    } else {
      EXPECT_FALSE(emoji) << "destroyed at the end of the frame";
      if (pool) {
        EXPECT_TRUE(pool->DestroyedObjects.empty());
      }
    }
    w.Step(16);
    EXPECT_EQ(Notified.size(), 1u) << "told once";
    if (pool_object) w.World.Destroy(pool_object.Get());
    w.Step();
  }
}

TEST_F(LifeControllerTest, NotifierGetsTheObjectWhoseLifeEnded) {
  CLifeController* life = Spawn("Popup", 0.25f);
  engine::SceneObject* popup = &life->GetSceneObject();
  w.Step(3);
  ASSERT_EQ(Notified.size(), 1u);
  EXPECT_EQ(Notified[0], popup);
}

// The collect popup of the HUD: grows to full size, then stays once its controller is gone.
TEST_F(LifeControllerTest, AStayingObjectScalesTakesTheEndScaleAndLosesItsController) {
  CLifeController* life = Spawn("Popup", 0.5f);
  life->DestroyObjectWhenFinished = false;
  life->ScaleTimeSec = 0.375f;
  life->StartScale = {0.25f, 0.5f, 1};
  life->EndScale = {1, 1, 1};
  engine::SceneObject* popup = &life->GetSceneObject();
  popup->SetLocalScale({7, 7, 7});

  // Frames at 0, 0.125, 0.25 and 0.375 s.
  const std::vector<glm::vec3> expected{
      {0.25f, 0.5f, 1}, {0.5f, 2 / 3.0f, 1}, {0.75f, 5 / 6.0f, 1}, {1, 1, 1}};
  for (size_t frame = 0; frame < expected.size(); ++frame) {
    w.Step();
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(popup->GetLocalScale()[axis], expected[frame][axis], 1e-5f)
          << "frame " << frame << " axis " << axis;
  }
  EXPECT_TRUE(Notified.empty());
  ASSERT_NE(popup->GetComponent<CLifeController>(), nullptr);

  popup->SetLocalScale({3, 3, 3});  // someone else's scale at the end is replaced
  w.Step();                         // 0.5 s
  ASSERT_EQ(Notified.size(), 1u);
  EXPECT_EQ(popup->GetComponent<CLifeController>(), nullptr) << "removed itself";
  EXPECT_EQ(popup->GetLocalScale(), glm::vec3(1, 1, 1));
  EXPECT_TRUE(popup->IsActiveInHierarchy()) << "the object stays";
  w.Step(8);
  EXPECT_EQ(Notified.size(), 1u);
}

TEST_F(LifeControllerTest, WithoutAScaleTimeTheScaleIsNeverTouched) {
  for (float scale_time : {-1.0f, 0.0f}) {
    SCOPED_TRACE(scale_time);
    CLifeController* life = Spawn("Badge", 0.5f);
    life->DestroyObjectWhenFinished = false;
    life->ScaleTimeSec = scale_time;
    life->StartScale = {2, 2, 2};
    life->EndScale = {5, 5, 5};
    engine::SceneObject* badge = &life->GetSceneObject();
    badge->SetLocalScale({3, 3, 3});
    for (int frame = 0; frame < 6; ++frame) {
      w.Step();
      ASSERT_EQ(badge->GetLocalScale(), glm::vec3(3, 3, 3)) << "frame " << frame;
    }
    EXPECT_EQ(badge->GetComponent<CLifeController>(), nullptr);
  }
}

TEST_F(LifeControllerTest, ALifeShorterThanItsScaleTimeEndsMidRamp) {
  CLifeController* life = Spawn("Spark", 0.5f);
  life->UseObjectPoolingSystem = false;
  life->ScaleTimeSec = 1;  // longer than the life: the ramp is cut short
  life->StartScale = {0, 0, 0};
  life->EndScale = {8, 8, 8};
  engine::Ref<engine::SceneObject> spark = &life->GetSceneObject();
  w.Step(4);
  ASSERT_TRUE(spark);
  EXPECT_FLOAT_EQ(spark->GetLocalScale().x, 3);
  w.Step();
  EXPECT_FALSE(spark);
}

}  // namespace
}  // namespace entourage
