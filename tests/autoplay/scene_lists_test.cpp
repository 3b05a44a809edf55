// The bot's lists of components by type give what a scene walk gives, in the same order,
// through every kind of change, and never hand out a destroyed component.
#include "autoplay/scene_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/register.h"
#include "support/test_world.h"

namespace entourage {
namespace {

template <class T>
void ExpectSameAsAWalk(engine::World& world) {
  for (bool include_inactive : {false, true}) {
    const std::span<T* const> listed = SceneComponents<T>(world, include_inactive);
    const std::vector<T*> walked = world.FindObjectsOfType<T>(include_inactive);
    EXPECT_EQ(std::vector<T*>(listed.begin(), listed.end()), walked)
        << (include_inactive ? "with inactive ones" : "active ones");
  }
  EXPECT_EQ(SceneComponent<T>(world), world.FindObjectOfType<T>());
}

// A world with colliders that can be built, cloned and loaded.
struct SPhysicsWorld : test::TestWorld {
  SPhysicsWorld() {
    engine::RegisterPhysicsTypes();
    engine::InstallPhysics(World);
  }
};

TEST(SceneListsTest, FollowEveryChangeOfTheSceneInSceneOrder) {
  SPhysicsWorld w;
  engine::SceneObject* a = w.Make("A");
  engine::SceneObject* b = w.Make("B");
  engine::SceneObject* c = w.Make("C", a);
  a->AddComponent<engine::BoxCollider>();
  b->AddComponent<engine::CapsuleCollider>();
  c->AddComponent<engine::BoxCollider>();
  engine::SceneObject* kept = w.Make("Kept");
  kept->AddComponent<engine::CapsuleCollider>();
  w.World.DontDestroyOnLoad(kept);
  w.Step();
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"an object switched off", [&] { a->SetActive(false); }},
      {"switched on again", [&] { a->SetActive(true); }},
      {"a component switched off", [&] { b->GetComponent<engine::Collider>()->SetEnabled(false); }},
      {"a new object", [&] { w.Make("D", b)->AddComponent<engine::BoxCollider>(); }},
      {"a component added", [&] { a->AddComponent<engine::CapsuleCollider>(); }},
      {"a new parent", [&] { c->SetParent(b); }},
      {"a new sibling order", [&] { b->SetSiblingIndex(0); }},
      {"a clone", [&] { w.World.Clone(*b); }},
      {"a destroy asked for", [&] { w.World.Destroy(a); }},
      {"the destroy carried out", [&] { w.Step(); }},
      {"a component destroyed",
       [&] {
         w.World.Destroy(b->GetComponent<engine::Collider>());
         w.Step();
       }},
      {"a new scene", [&] { w.World.LoadSceneNow("Next", [](engine::SceneObject&) {}); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    ExpectSameAsAWalk<engine::Collider>(w.World);
    ExpectSameAsAWalk<engine::BoxCollider>(w.World);
  }
  // The run-long object outlived the scene.
  EXPECT_EQ(SceneComponents<engine::Collider>(w.World).size(), 1u);
}

TEST(SceneListsTest, AListOfAnotherWorldIsNeverReused) {
  // Worlds made one after another may share an address; their lists must not mix.
  for (int round = 0; round < 3; ++round) {
    SPhysicsWorld w;
    for (int i = 0; i <= round; ++i) w.Make("Box")->AddComponent<engine::BoxCollider>();
    ExpectSameAsAWalk<engine::BoxCollider>(w.World);
    EXPECT_EQ(SceneComponents<engine::BoxCollider>(w.World).size(), static_cast<size_t>(round + 1));
  }
}

}  // namespace
}  // namespace entourage
