// The popup movers on their own: the straight flight, the hop before it, how each ends, and
// that a long frame moves an object further instead of making its trip longer.
#include "ui/object_transformer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/object_pooling_system.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/test_world.h"
#include "ui/object_jump_transformer.h"

namespace entourage {
namespace {

using test::TestWorld;

// 8 frames per second: exact 0.125 s frames.
class TransformerTest : public ::testing::Test {
 protected:
  TransformerTest() {
    W.World.GetTime().SetTargetFrameRate(8);
    W.Step();
  }
  template <class T>
  T* Make(const std::function<void(T&)>& configure) {
    Object = W.Make("Mover");
    Notified = 0;
    T* mover = Object->AddComponent<T>();
    configure(*mover);
    mover->LifeTimeNotifier = [this](engine::SceneObject& o) {
      ++Notified;
      NotifiedWith = &o;
    };
    return mover;
  }

  TestWorld W;
  engine::SceneObject* Object = nullptr;
  int Notified = 0;
  engine::SceneObject* NotifiedWith = nullptr;
};

TEST_F(TransformerTest, AFlightIsAStraightLineTimedFromItsFirstFrameAndEndsOnItsEndPoint) {
  Make<CObjectTransformer>([](CObjectTransformer& t) {
    t.StartPoint = {0, 0, 0};
    t.EndPoint = {100, 50, 10};
    t.TravelTimeSec = 0.5f;
    t.DestroyObjectWhenFinished = false;
  });
  for (int frame = 0; frame < 4; ++frame) {
    W.Step();
    const float k = frame * 0.125f / 0.5f;
    EXPECT_NEAR(glm::distance(Object->GetPosition(), glm::vec3(100, 50, 10) * k), 0, 1e-4f)
        << frame;
  }
  EXPECT_EQ(Notified, 0);
  W.Step();
  EXPECT_EQ(Notified, 1);
  EXPECT_EQ(NotifiedWith, Object);
  EXPECT_EQ(Object->GetPosition(), glm::vec3(100, 50, 10));
  W.Step(3);
  EXPECT_EQ(Notified, 1);
  // Not to be destroyed: only the mover goes; the object stays where it arrived.
  EXPECT_EQ(Object->GetComponent<CObjectTransformer>(), nullptr);
  EXPECT_TRUE(Object->IsActiveSelf());
}

TEST_F(TransformerTest, AFinishedMoverEndsItsObjectAsItsSwitchesSay) {
  struct Case {
    const char* Name;
    bool Destroy;
    bool UsePool;
    bool WithPool;
    bool ObjectLives;  // after the end of the frame
    bool MoverLives;
    bool InDiscardQueue;
  };
  const Case cases[] = {
      {"through the pool", true, true, true, true, true, true},
      {"no pool in the scene", true, true, false, false, false, false},
      {"destroyed outright", true, false, true, false, false, false},
      {"the object stays", false, true, true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    W.World.LoadSceneNow("Case", [](engine::SceneObject&) {});
    CObjectPoolingSystem* pool = nullptr;
    if (c.WithPool) {
      pool = W.Make("Pool")->AddComponent<CObjectPoolingSystem>();
      engine::Log::SetEnabled(true);  // the pool switches the logger off for the run
    }
    auto* mover = Make<CObjectTransformer>([&](CObjectTransformer& t) {
      t.EndPoint = {1, 0, 0};
      t.TravelTimeSec = 0.25f;
      t.DestroyObjectWhenFinished = c.Destroy;
      t.UseObjectPoolingSystem = c.UsePool;
    });
    engine::Ref<engine::SceneObject> object(Object);
    engine::Ref<CObjectTransformer> ref(mover);
    W.Step(4);
    EXPECT_EQ(Notified, 1);
    EXPECT_EQ(static_cast<bool>(object), c.ObjectLives);
    EXPECT_EQ(static_cast<bool>(ref), c.MoverLives);
    if (object && c.Destroy) {
      EXPECT_FALSE(object->IsActiveSelf());
    }
    if (pool) {
      EXPECT_EQ(!pool->DestroyedObjects.empty(), c.InDiscardQueue);
    }
  }
}

TEST_F(TransformerTest, AHopArcsToAPointInsideItsEllipseRestsThenFlies) {
  auto* jump = Make<CObjectJumpTransformer>([](CObjectJumpTransformer& t) {
    t.StartPoint = {500, 500, 0};
    t.EndPoint = {900, 1700, 0};
    t.TravelTimeSec = 0.25f;
    t.MidDelay = 0.25f;
  });
  W.Step();  // first frame: t = 0, the hop's target is drawn
  const glm::vec3 start{500, 500, 0};
  const glm::vec3 d = jump->JumpPoint - start;
  EXPECT_LE((d.x / 180) * (d.x / 180) + (d.y / 72) * (d.y / 72), 1.0f + 1e-5f);
  EXPECT_EQ(d.z, 0);
  EXPECT_GE(jump->JumpHeight.y, 150);
  EXPECT_LE(jump->JumpHeight.y, 200);
  EXPECT_EQ(jump->JumpHeight.x, 0);
  EXPECT_NEAR(glm::distance(Object->GetPosition(), start), 0, 1e-3f);
  W.Step(2);  // t = 0.25: halfway, at the top of the arc
  EXPECT_NEAR(glm::distance(Object->GetPosition(), start + d * 0.5f + jump->JumpHeight), 0, 1e-2f);
  W.Step();  // t = 0.375
  const glm::vec3 last_hop = Object->GetPosition();
  W.Step(2);  // t = 0.5, 0.625: resting
  EXPECT_EQ(Object->GetPosition(), last_hop);
  EXPECT_FALSE(jump->JumpFinished);
  W.Step();  // t = 0.75 = hop + rest: the flight starts from the hop's end, nothing moves
  EXPECT_TRUE(jump->JumpFinished);
  EXPECT_EQ(jump->StartPoint, jump->JumpPoint);
  EXPECT_EQ(Object->GetPosition(), last_hop);
  W.Step();  // flight t = 0.125: halfway to the end
  EXPECT_NEAR(
      glm::distance(Object->GetPosition(), (jump->JumpPoint + glm::vec3(900, 1700, 0)) * 0.5f), 0,
      1e-2f);
  EXPECT_EQ(Notified, 0);
  W.Step();
  EXPECT_EQ(Notified, 1);
}

TEST_F(TransformerTest, ALongFrameMovesFurtherButDoesNotLengthenTheTrip) {
  Make<CObjectTransformer>([](CObjectTransformer& t) {
    t.EndPoint = {100, 0, 0};
    t.TravelTimeSec = 0.5f;
  });
  W.Step();  // t = 0
  engine::Time& time = W.World.GetTime();
  time.SetTargetFrameRate(4);  // two frames' time in one
  W.Step();                    // t = 0.25
  EXPECT_NEAR(Object->GetPosition().x, 50, 1e-3f);
  W.Step();  // t = 0.5: arrived, on time
  EXPECT_EQ(Notified, 1);
}

TEST_F(TransformerTest, ZeroDurationsFinishAtOnceWithoutNotANumber) {
  auto* jump = Make<CObjectJumpTransformer>([](CObjectJumpTransformer& t) {
    t.StartPoint = {10, 10, 0};
    t.EndPoint = {20, 20, 0};
    t.JumpDurationSec = 0;
    t.TravelTimeSec = 0;
    t.DestroyObjectWhenFinished = false;
  });
  W.Step();
  EXPECT_TRUE(jump->JumpFinished);
  W.Step();
  EXPECT_EQ(Notified, 1);
  EXPECT_EQ(Object->GetPosition(), glm::vec3(20, 20, 0));
}

}  // namespace
}  // namespace entourage
