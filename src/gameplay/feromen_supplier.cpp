#include "gameplay/feromen_supplier.h"

#include <glm/vec3.hpp>
#include <string>

#include "gameplay/attraction_rule.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/gameplay_feedback.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/slippery_floor.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace entourage {

void CFeromenSupplier::Describe(engine::Fields& f) {
  f("IgnoreGender", IgnoreGender);
  f("Gender", Gender);
  f("EffectRadius", EffectRadius);
  f("FeromenStrength", FeromenStrength);
  f("FeromenLayer", FeromenLayer);
  f("SlipperyLayer", SlipperyLayer);
  f("ComperationItems", ComperationItems);
}

std::string CFeromenSupplier::FieldContext(std::string_view field) const {
  return "CFeromenSupplier on \"" + GetSceneObject().GetPath() + "\": field \"" +
         std::string(field) + "\"";
}

void CFeromenSupplier::OnCreate() {
  FeromenMask =
      engine::LayerMask::FromNames(GetWorld(), FeromenLayer, FieldContext("FeromenLayer"));
  SlipperyMask =
      engine::LayerMask::FromNames(GetWorld(), SlipperyLayer, FieldContext("SlipperyLayer"));
  // Every follower subscribes to the fall when it joins: room for a large crowd up front.
  OnFall.Reserve(CProductSpecificLevelManager::kFollowerRoom);
  // And for as many bystanders in reach at once: the query's list never grows in a frame.
  Reached.reserve(CProductSpecificLevelManager::kFollowerRoom);
}

void CFeromenSupplier::Operations(engine::OpTable& ops) {
  ops("SetReAtract", &CFeromenSupplier::SetReAtract);
}

void CFeromenSupplier::SetComperationItems(CRecipeSO* recipe) { ComperationRecipe = recipe; }

void CFeromenSupplier::SetComperationItems(std::vector<EItemType> items) {
  ComperationRecipe = nullptr;
  ComperationItems = std::move(items);
}

std::span<const EItemType> CFeromenSupplier::GetComperationItems() const {
  if (const CRecipeSO* recipe = ComperationRecipe.Get()) return recipe->Ingredients;
  return ComperationItems;
}

void CFeromenSupplier::OnFrameTick() {
  if (CanAttract) Secrete();
  if (GetWorld().GetTime().GetFrameCount() % kWetFloorCheckPeriodFrames == 0) CheckWetFloor();
}

void CFeromenSupplier::Secrete() {
  engine::PhysicsWorld* physics = GetWorld().GetService<engine::PhysicsWorld>();
  if (!physics) return;
  physics->OverlapSphere(GetSceneObject().GetPosition(), EffectRadius, FeromenMask, true, Reached);
  const std::span<const EItemType> items = GetComperationItems();
  // Colliders stay valid for the frame even when a reached bystander switches one off:
  // destruction waits for the end of the frame.
  for (engine::Collider* volume : Reached) {
    CFeromenFollower* follower = volume->GetSceneObject().GetComponent<CFeromenFollower>();
    if (!follower) continue;
    if (PheromoneReaches(IgnoreGender, Gender, follower->GetGender()))
      follower->Effect(FeromenStrength, items);
  }
}

void CFeromenSupplier::CheckWetFloor() {
  engine::PhysicsWorld* physics = GetWorld().GetService<engine::PhysicsWorld>();
  if (!physics) return;
  const glm::vec3 origin = GetSceneObject().GetPosition() + glm::vec3(0, kWetFloorRayHeight, 0);
  const auto hit = physics->Raycast(origin, {0, -1, 0}, kWetFloorRayLength, SlipperyMask);
  if (!hit || hit->Tag != kWetFloorTag) return;
  // A player already down does not fall again: a floor that cannot dry (no CSlipperyFloor)
  // would otherwise trip it every fifth frame.
  if (!CanAttract) return;
  engine::SceneObject* floor = hit->Object;
  OnFall.Raise();
  if (IGameplaySounds* sounds = GetWorld().FindObjectOfType<IGameplaySounds>()) sounds->PlayFall();
  if (CSlipperyFloor* wet = floor->GetComponent<CSlipperyFloor>()) {
    wet->Trigger();
  } else {
    engine::Log::Error("CFeromenSupplier on \"" + GetSceneObject().GetPath() + "\": wet floor \"" +
                       floor->GetPath() +
                       "\" is tagged \"Water\" but has no CSlipperyFloor; it stays wet");
  }
  CanAttract = false;
}

}  // namespace entourage
