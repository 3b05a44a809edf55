/*
 * Checks that a component class is marked for just the tick hooks that it or a base overrides, and
 * that stepping a world follows those marks.
 */
#include <gtest/gtest.h>

#include "platform/engine/component.h"
#include "support/test_world.h"

namespace engine {
namespace {

struct Quiet : Component {
  ENGINE_TYPE(Quiet)
 public:
  int Creates = 0;
  void OnCreate() override { ++Creates; }
};

struct Ticker : Component {
  ENGINE_TYPE(Ticker)
 public:
  int Ticks = 0;
  void OnFrameTick() override { ++Ticks; }
};

struct LateTicker : Ticker {
  ENGINE_TYPE(LateTicker)
 public:
  int Lates = 0;
  void OnLateFrameTick() override { ++Lates; }
};

TEST(TickHooks, AClassTicksOnlyInTheHooksItOrABaseOverrides) {
  EXPECT_EQ(Component::TickHooksOf<Quiet>(), 0);  // it lives, but never ticks
  EXPECT_EQ(Component::TickHooksOf<Ticker>(), Component::kFrameTick);
  // LateTicker overrides only the late tick itself; the frame tick bit comes from Ticker.
  EXPECT_EQ(Component::TickHooksOf<LateTicker>(), Component::kFrameTick | Component::kLateTick);
}

TEST(TickHooks, ComponentsThatOverrideNoTickStillLiveAndTickersStillTick) {
  entourage::test::TestWorld w;
  SceneObject* object = w.Make("Mixed");
  Quiet* quiet = object->AddComponent<Quiet>();
  LateTicker* late = object->AddComponent<LateTicker>();
  // Three frames give three ticks of each kind but a single creation, even for a component without
  // tick hooks.
  w.Step(3);
  EXPECT_EQ(quiet->Creates, 1);
  EXPECT_EQ(late->Ticks, 3);
  EXPECT_EQ(late->Lates, 3);
}

}  // namespace
}  // namespace engine
