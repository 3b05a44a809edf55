// Shared by the pheromone and level-build tests: a world with physics, navigation and
// animation over the real content; an application root with the game-session manager (its
// camera shaker counts shakes) and the level manager with a finish line; the player character
// spawned from the content's player template with a real pheromone emitter on its root; and
// bystanders made the way a level authors them (detection volume on the "Bystander" layer,
// navigation agent, follower, neutral changer, AI controller with the content's bodies, and the
// three particle effects).
#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager_base.h"
#include "effects/i_camera_shaker.h"
#include "gameplay/ai_controller.h"
#include "gameplay/attraction_partners.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/finish_line.h"
#include "gameplay/neutor_changer.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/recipe_so.h"
#include "gameplay/register_attraction.h"
#include "gameplay/slippery_floor.h"
#include "platform/anim/animator.h"
#include "platform/anim/register.h"
#include "platform/engine/content.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/register.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/particles.h"
#include "support/test_world.h"

namespace entourage::test {

class CCountingShaker : public engine::Component, public ICameraShaker {
  ENGINE_TYPE(CCountingShaker)
 public:
  int Shakes = 0;
  void Shake(float, float, float) override { ++Shakes; }
};

class CCountingHaptics : public engine::Component, public IAttractionHaptics {
  ENGINE_TYPE(CCountingHaptics)
 public:
  int Pulses = 0;
  void HapticSoftImpact() override { ++Pulses; }
};

class AttractionTest : public ::testing::Test {
 protected:
  static constexpr float kEffectRadius = 5;

  AttractionTest() : W(ENTOURAGE_CONTENT_DIR) {
    RegisterAttractionTypes();
    Physics = &engine::InstallPhysics(W.World);
    engine::InstallNav(W.World);
    engine::InstallAnim(W.World);
    AppRoot = W.Make("App");
    Game = AppRoot->AddComponent<CGameManagerBase>();
    Shaker = AppRoot->AddComponent<CCountingShaker>();
    Game->SetCameraShaker(Shaker);
    Haptics = AppRoot->AddComponent<CCountingHaptics>();
    Level = AppRoot->AddComponent<CProductSpecificLevelManager>();
    Level->OnFollowerCountChanged.Add([this] { ++CountNotifications; });
    engine::SceneObject* finish = W.Make("Finish");
    finish->SetPosition({0, 0, 60});
    finish->AddComponent<engine::BoxCollider>()->IsTrigger = true;
    finish->GetComponent<engine::BoxCollider>()->Size = {20, 4, 1};
    Finish = finish->AddComponent<CFinishLine>();
    Level->FinishLine = Finish;
    Stack = W.Make("StackStart");
    Stack->SetPosition({0, 0, 100});
    Level->StackStartPos = Stack;
  }

  CRecipeSO* Recipe(const std::string& name) {
    auto* recipe = dynamic_cast<CRecipeSO*>(W.World.GetContent().GetAsset(name));
    EXPECT_TRUE(recipe) << name;
    return recipe;
  }

  // A recipe built in code, for item lists no content recipe has.
  CRecipeSO* RecipeOf(std::vector<EItemType> items) {
    auto recipe = std::make_unique<CRecipeSO>();
    recipe->Ingredients = std::move(items);
    OwnRecipes.push_back(std::move(recipe));
    return OwnRecipes.back().get();
  }

  // The content's player template, with an emitter on its root if the content has none.
  engine::SceneObject* PlayerTemplate() {
    engine::SceneObject* prefab = W.World.GetContent().GetPrefab("CharacterPlayer");
    EXPECT_TRUE(prefab);
    if (!prefab || prefab->GetComponent<CFeromenSupplier>()) return prefab;
    auto* emitter = prefab->AddComponent<CFeromenSupplier>();
    emitter->EffectRadius = kEffectRadius;
    emitter->FeromenLayer = {"Bystander"};
    emitter->SlipperyLayer = {"Water"};
    prefab->GetComponentInChildren<CPlayerController>(true)->FeromenSupplier = emitter;
    return prefab;
  }

  // As the spawner does it, without the spawner: a copy of the template, its recipe, its body.
  CPlayerController* SpawnPlayer(CRecipeSO* recipe, glm::vec3 position = {0, 0, 0}) {
    engine::SceneObject* prefab = PlayerTemplate();
    if (!prefab) return nullptr;
    Root = W.World.Clone(*prefab, position, glm::quat(1, 0, 0, 0));
    Root->SetActive(true);
    Emitter = Root->GetComponent<CFeromenSupplier>();
    Emitter->EffectRadius = kEffectRadius;  // whatever the content authors
    Player = Root->GetComponentInChildren<CPlayerController>();
    Player->SetCharacterData(recipe);
    Player->ChangeAtSpawn();
    Level->SetPlayer(&Player->GetSceneObject());
    return Player;
  }

  engine::ParticleEffect* MakeParticle(engine::SceneObject* parent, const std::string& name) {
    auto* effect = W.Make(name, parent)->AddComponent<engine::ParticleEffect>();
    effect->Stop(true);
    effect->Looping = false;
    effect->Duration = 0.1f;
    effect->StartLifetime = 0.1f;
    return effect;
  }

  // A bystander at `position` with its own items (none and `neutral` for a neutral one),
  // sent after the player at `offset` as the spawner would.
  CFeromenFollower* MakeBystander(const std::string& name, glm::vec3 position,
                                  std::vector<EItemType> items, bool neutral = false,
                                  glm::vec3 offset = {0, 0, -5}) {
    engine::SceneObject* object = W.Make(name);
    object->SetPosition(position);
    object->SetLayer(engine::NameToLayer(W.World, "Bystander"));
    auto* volume = object->AddComponent<engine::SphereCollider>();
    volume->IsTrigger = true;
    auto* agent = object->AddComponent<engine::NavAgent>();
    auto* follower = object->AddComponent<CFeromenFollower>();
    auto* changer = object->AddComponent<CNeutorChanger>();
    auto* character = object->AddComponent<CAIController>();
    engine::SceneObject* model =
        W.World.Clone(*W.World.GetContent().GetPrefab("CharacterModel"), object);
    model->SetActive(true);
    character->PlaceHolderBody = model->Find("PlaceHolder");
    character->AnimController = model->Find("PlaceHolder")->GetComponent<engine::Animator>();
    for (const char* body : {"RichBody", "SingerBody", "NerdBody", "FitBody"})
      character->RealBodies.emplace_back(model->Find(body));
    character->FeromenFollower = follower;
    changer->IsStillNeuter = neutral;
    changer->AIController = character;
    follower->NeutorChanger = changer;
    follower->FollowParticle = MakeParticle(object, "Follow");
    follower->FailParticle = MakeParticle(object, "Fail");
    follower->MismatchParticle = MakeParticle(object, "Mismatch");
    follower->NavmesAgentController = agent;
    follower->DetectionCollider = volume;
    follower->SetComperationItems(std::move(items));
    if (Player) follower->SetFollowTarget(&Player->GetSceneObject(), offset);
    return follower;
  }

  // A wet floor under `centre`, on the slippery layer and tagged "Water".
  engine::SceneObject* MakeWetFloor(glm::vec3 centre, bool with_floor_component = true) {
    engine::SceneObject* floor = W.Make("WetFloor");
    floor->SetPosition(centre);
    floor->SetLayer(engine::NameToLayer(W.World, "Water"));
    floor->SetTag("Water");
    floor->AddComponent<engine::BoxCollider>()->Size = {4, 0.2f, 4};
    if (with_floor_component) floor->AddComponent<CSlipperyFloor>();
    return floor;
  }

  // Steps until the frame about to run is a wet-floor check (a multiple of five).
  void StepToWetFloorCheck() {
    while ((W.World.GetTime().GetFrameCount() + 1) % CFeromenSupplier::kWetFloorCheckPeriodFrames !=
           0)
      W.Step();
    W.Step();
  }

  void StepSeconds(double seconds) {
    W.Step(static_cast<int>(seconds / W.World.GetTime().SimulatedStep() + 0.5));
  }
  double Now() { return W.World.GetTime().GetTime(); }
  bool IsListed(const CFeromenFollower* follower) const {
    return Level->IsInTheList(&follower->GetSceneObject());
  }
  static bool VolumeOn(const CFeromenFollower* follower) {
    return follower->DetectionCollider->IsEnabled();
  }
  static glm::vec3 At(const CFeromenFollower* follower) {
    return follower->GetSceneObject().GetPosition();
  }

  TestWorld W;
  engine::PhysicsWorld* Physics = nullptr;
  engine::SceneObject* AppRoot = nullptr;
  CGameManagerBase* Game = nullptr;
  CCountingShaker* Shaker = nullptr;
  CCountingHaptics* Haptics = nullptr;
  CProductSpecificLevelManager* Level = nullptr;
  CFinishLine* Finish = nullptr;
  engine::SceneObject* Stack = nullptr;
  engine::SceneObject* Root = nullptr;
  CPlayerController* Player = nullptr;
  CFeromenSupplier* Emitter = nullptr;
  int CountNotifications = 0;
  std::vector<std::unique_ptr<CRecipeSO>> OwnRecipes;
};

}  // namespace entourage::test
