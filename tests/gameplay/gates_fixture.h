// Shared by the gate, hazard and creation tests: a level built in code with the real
// game-session manager and level manager on the application object, a player whose root is a
// body-less sphere tagged "Player" (as the player template has it), followers that are plain
// objects in the level's list, and helpers that walk the player into trigger volumes and run
// the clock.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/game_manager_base.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/register_gates_creation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace entourage::test {

class GatesTest : public ::testing::Test {
 protected:
  // Far from every gate the tests build.
  static constexpr glm::vec3 kAway{0, 0, -100};

  GatesTest() {
    RegisterGatesAndCreationTypes();
    Physics = &engine::InstallPhysics(W.World);
    engine::InstallUi(W.World);
    engine::SceneObject* app = W.Make("App");
    Game = app->AddComponent<CGameManagerBase>();
    Level = app->AddComponent<CProductSpecificLevelManager>();

    PlayerRoot = W.Make("PlayerRoot");
    PlayerRoot->SetTag("Player");
    PlayerRoot->SetPosition(kAway);
    PlayerRoot->AddComponent<engine::SphereCollider>()->Radius = 0.5f;
    engine::SceneObject* character = W.Make("Player", PlayerRoot);
    Player = character->AddComponent<CPlayerController>();
    Player->CanMove = false;
    Level->SetPlayer(character);
  }

  // `count` new followers, appended after the ones already listed (newest last).
  std::vector<engine::SceneObject*> AddFollowers(int count) {
    std::vector<engine::SceneObject*> added;
    for (int i = 0; i < count; ++i) {
      engine::SceneObject* follower = W.Make("Follower" + std::to_string(FollowerSerial++));
      Level->AddFollowerToList(follower);
      added.push_back(follower);
    }
    return added;
  }
  int Followers() const { return Level->GetFollowerCount(); }

  // A trigger box of `size` at `centre`.
  engine::SceneObject* MakeTrigger(const std::string& name, glm::vec3 centre, glm::vec3 size,
                                   engine::SceneObject* parent = nullptr) {
    engine::SceneObject* object = W.Make(name, parent);
    object->SetPosition(centre);
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->IsTrigger = true;
    box->Size = size;
    return object;
  }
  engine::Text* MakeText(const std::string& name, engine::SceneObject* parent) {
    return W.Make(name, parent)->AddComponent<engine::Text>();
  }

  // Puts the player's volume at `position` and runs two frames, so at least one physics step
  // sees it there.
  void WalkTo(glm::vec3 position) {
    PlayerRoot->SetPosition(position);
    W.Step(2);
  }
  void Leave() { WalkTo(kAway); }

  double Now() const { return const_cast<TestWorld&>(W).World.GetTime().GetTime(); }
  // Frames until at least `seconds` more of game clock have passed.
  void StepSeconds(double seconds) {
    const double until = Now() + seconds - 1e-9;
    while (Now() < until) W.Step();
  }
  // Frames until `done` holds, at most `limit` frames; false if it never does.
  template <class F>
  bool StepUntil(F done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      W.Step();
    }
    return done();
  }

  LogCapture Logs;  // first: the bare player and level log what they miss
  TestWorld W{ENTOURAGE_CONTENT_DIR};
  engine::PhysicsWorld* Physics = nullptr;
  CGameManagerBase* Game = nullptr;
  CProductSpecificLevelManager* Level = nullptr;
  engine::SceneObject* PlayerRoot = nullptr;
  CPlayerController* Player = nullptr;
  int FollowerSerial = 0;
};

}  // namespace entourage::test
