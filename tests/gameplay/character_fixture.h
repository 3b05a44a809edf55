// Shared by the character and player tests: stand-ins for the pieces beside the player (the
// pheromone emitter with its wet-floor check, the level's follower list, the HUD with its
// joystick, the vibration manager, the camera shaker), and a world with physics, animation,
// UI and the camera rig over the real content, where the player template is spawned the
// way the level spawner does it and steered through the joystick with pointer drags.
#pragma once

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/callback_list.h"
#include "effects/i_camera_shaker.h"
#include "gameplay/player_controller.h"
#include "gameplay/player_partners.h"
#include "gameplay/recipe_so.h"
#include "gameplay/register_characters.h"
#include "platform/anim/register.h"
#include "platform/engine/content.h"
#include "platform/engine/screen.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_service.h"
#include "platform/ui/virtual_joystick.h"
#include "support/test_world.h"

namespace entourage::test {

// The emitter's part in the fall: a ray straight down from 5 units above the character, 5
// units long, against the "Water" layer; a floor tagged "Water" raises OnFall, loses its tag
// and stops the attraction until the player gets up.
class CTestEmitter : public engine::Component, public IFeromenEmitter {
  ENGINE_TYPE(CTestEmitter)
 public:
  engine::Ref<CRecipeSO> Comperation;
  float Strength = 0;
  bool CanAttract = true;
  int ReAtractCount = 0;
  int FallCount = 0;
  float EffectRadius = 0;
  CCallbackList OnFall;

  void SetComperationItems(CRecipeSO* recipe) override { Comperation = recipe; }
  void SetFeromenStrength(float strength) override { Strength = strength; }
  void SetReAtract() override {
    CanAttract = true;
    ++ReAtractCount;
  }
  CCallbackList& GetOnFall() override { return OnFall; }
  float GetEffectRadius() const override { return EffectRadius; }

  void OnFrameTick() override {
    auto* physics = GetWorld().GetService<engine::PhysicsWorld>();
    const int water = engine::NameToLayer(GetWorld(), "Water");
    if (!physics || !CanAttract || water < 0) return;
    const glm::vec3 from = GetSceneObject().GetPosition() + glm::vec3(0, 5, 0);
    auto hit = physics->Raycast(from, {0, -1, 0}, 5, engine::LayerMask::Only(water));
    if (!hit || hit->Tag != "Water") return;
    hit->Object->SetTag("Untagged");  // the wet floor dries out once stepped on
    ++FallCount;
    CanAttract = false;
    OnFall.Raise();
  }
};

class CTestLevel : public engine::Component, public IPlayerLevel {
  ENGINE_TYPE(CTestLevel)
 public:
  int FollowerCount = 0;
  engine::Ref<CPlayerController> Player;
  int GetFollowerCount() const override { return FollowerCount; }
  CPlayerController* GetPlayer() const override { return Player.Get(); }
};

class CTestHud : public engine::Component, public IPlayerHud {
  ENGINE_TYPE(CTestHud)
 public:
  engine::Ref<engine::VirtualJoystick> Joystick;
  engine::Ref<engine::SceneObject> Tutorial;
  engine::VirtualJoystick* GetPlayerJoystick() const override { return Joystick.Get(); }
  engine::SceneObject* GetTutorial() const override { return Tutorial.Get(); }
};

class CTestHaptics : public engine::Component, public IPlayerHaptics {
  ENGINE_TYPE(CTestHaptics)
 public:
  int Pulses = 0;
  void HapticLightImpact() override { ++Pulses; }
};

class CTestShaker : public engine::Component, public ICameraShaker {
  ENGINE_TYPE(CTestShaker)
 public:
  int Shakes = 0;
  void Shake(float, float, float) override { ++Shakes; }
};

inline void RegisterCharacterTestTypes() {
  RegisterCharacterTypes();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CTestEmitter>();
  registry.Register<CTestLevel>();
  registry.Register<CTestHud>();
  registry.Register<CTestHaptics>();
  registry.Register<CTestShaker>();
}

// A world over the real content with every service the player uses, a HUD whose joystick
// covers the lower half of a 1000 x 2000 screen (background radius 100 pixels), a level with
// a follower count, and helpers to spawn the player template and to drag the joystick.
class PlayerWorldTest : public ::testing::Test {
 protected:
  static constexpr int kScreenWidth = 1000;
  static constexpr int kScreenHeight = 2000;
  static constexpr float kStickRadius = 100;
  static constexpr glm::vec2 kStickCentre{500, 500};

  PlayerWorldTest() : W(ENTOURAGE_CONTENT_DIR) {
    RegisterCharacterTestTypes();
    engine::Screen::Get().SetSize(kScreenWidth, kScreenHeight);
    engine::InstallPhysics(W.World);
    engine::InstallAnim(W.World);
    engine::InstallUi(W.World).SetScreenSize(kScreenWidth, kScreenHeight);
    engine::InstallCameraRig(W.World);
    BuildHud();
    Level = W.Make("Level")->AddComponent<CTestLevel>();
  }
  ~PlayerWorldTest() override { engine::Screen::Get().Reset(); }

  CRecipeSO* Recipe(const std::string& name) {
    auto* recipe = dynamic_cast<CRecipeSO*>(W.World.GetContent().GetAsset(name));
    EXPECT_TRUE(recipe) << name;
    return recipe;
  }

  // As the level spawner does it: a copy of the template, its recipe, its body at once;
  // the emitter is the stand-in on the copy's root. Its first frame comes with the next step.
  CPlayerController* Spawn(const std::string& recipe_name, glm::vec3 position = {0, 0, 0}) {
    engine::SceneObject* prefab = W.World.GetContent().GetPrefab("CharacterPlayer");
    EXPECT_TRUE(prefab);
    if (!prefab) return nullptr;
    Root = W.World.Clone(*prefab, position, glm::quat(1, 0, 0, 0));
    // The template's own emitter stands aside for the stand-in.
    for (const auto& component : Root->GetComponents())
      if (component->TypeName() == "CFeromenSupplier") component->SetEnabled(false);
    Emitter = Root->AddComponent<CTestEmitter>();
    Player = Root->GetComponentInChildren<CPlayerController>();
    Player->FeromenSupplier = Emitter;
    if (!recipe_name.empty()) {
      Player->SetCharacterData(Recipe(recipe_name));
      Player->ChangeAtSpawn();
    }
    Level->Player = Player;
    return Player;
  }

  // Presses the joystick at its centre (one frame), then holds it pushed along `stick`
  // (each axis -1..1) for `frames` frames.
  void Push(glm::vec2 stick, int frames) {
    W.Input.SetPointer(true, kStickCentre);
    W.Step();
    W.Input.SetPointer(true, kStickCentre + stick * kStickRadius);
    W.Step(frames);
  }
  void Release() {
    W.Input.SetPointer(false, W.Input.Pending().PointerPosition);
    W.Step();
  }

  // A static box on `layer` (a wall on "Default", a wet floor on "Water").
  engine::SceneObject* MakeBox(const std::string& name, glm::vec3 centre, glm::vec3 size,
                               const std::string& layer = "Default",
                               const std::string& tag = "Untagged") {
    engine::SceneObject* box = W.Make(name);
    box->SetPosition(centre);
    box->SetLayer(engine::NameToLayer(W.World, layer));
    box->SetTag(tag);
    box->AddComponent<engine::BoxCollider>()->Size = size;
    return box;
  }

  float Dt() { return static_cast<float>(W.World.GetTime().GetDeltaTime()); }
  glm::vec3 Position() const { return Root->GetPosition(); }
  engine::Animator* Anim() const { return Player->AnimController.Get(); }
  bool Plays(std::string_view state) const { return Anim() && Anim()->GetBool(state); }
  // Where the front of the turned body (its local +x) points.
  glm::vec3 Facing() const { return Player->InnerBody->TransformDirection({1, 0, 0}); }

  TestWorld W;
  CTestLevel* Level = nullptr;
  CTestHud* Hud = nullptr;
  engine::VirtualJoystick* Stick = nullptr;
  engine::SceneObject* Tutorial = nullptr;
  engine::SceneObject* Root = nullptr;
  CPlayerController* Player = nullptr;
  CTestEmitter* Emitter = nullptr;

 private:
  engine::RectTransform* MakeRect(engine::SceneObject* parent, const std::string& name,
                                  glm::vec2 min, glm::vec2 size, glm::vec2 pivot) {
    engine::SceneObject* object = W.Make(name, parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(min);
    return rect;
  }

  void BuildHud() {
    engine::SceneObject* canvas = W.Make("Hud");
    canvas->AddComponent<engine::Canvas>();
    Hud = canvas->AddComponent<CTestHud>();
    engine::RectTransform* area = MakeRect(canvas, "Joystick", {0, 0}, {1000, 1000}, {0, 0});
    Stick = area->GetSceneObject().AddComponent<engine::VirtualJoystick>();
    engine::RectTransform* background =
        MakeRect(&area->GetSceneObject(), "Background", {0, 0},
                 {2 * kStickRadius, 2 * kStickRadius}, {0.5f, 0.5f});
    background->GetSceneObject().AddComponent<engine::Image>();
    engine::RectTransform* handle =
        MakeRect(&background->GetSceneObject(), "Handle", {0, 0}, {80, 80}, {0.5f, 0.5f});
    handle->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    handle->GetSceneObject().AddComponent<engine::Image>();
    Stick->Background = background;
    Stick->Handle = handle;
    Stick->HideWhenReleased = false;
    Stick->SetGraphicsVisible(true);
    Hud->Joystick = Stick;
    Tutorial = W.Make("Tutorial", canvas);
    Tutorial->SetActive(false);
    Hud->Tutorial = Tutorial;
  }
};

}  // namespace entourage::test
