// The pheromone emitter on the player character's root. Every frame it reaches every
// bystander whose detection volume lies within EffectRadius and lets the bystander's
// CFeromenFollower decide whether it is attracted; every fifth frame it looks for a wet floor
// straight below the player and, on one tagged "Water", makes the player fall: OnFall is
// raised, the floor dries for a while and the emitter stops attracting until the player gets
// up (SetReAtract).
//
// The emitter's items are the player's recipe list itself (SetComperationItems(recipe)), read
// through the recipe, so they are never a stale copy; without a recipe the authored
// ComperationItems are used.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/callback_list.h"
#include "gameplay/character_vocabulary.h"
#include "gameplay/player_partners.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/physics/layer_mask.h"

namespace engine {
class Collider;
}

namespace entourage {

class CFeromenSupplier : public engine::Component, public IFeromenEmitter {
  ENGINE_TYPE(CFeromenSupplier)
 public:
  static constexpr int kWetFloorCheckPeriodFrames = 5;
  static constexpr float kWetFloorRayHeight = 5;
  static constexpr float kWetFloorRayLength = 5;
  static constexpr std::string_view kWetFloorTag = "Water";

  // Design-time fields, in order.
  bool IgnoreGender = true;  // false: only bystanders of the other gender are reached
  EGender Gender = EGender::Male;
  float EffectRadius = 5;
  float FeromenStrength = 0;               // set at spawn from the character's look
  std::vector<std::string> FeromenLayer;   // layer names of the detection volumes
  std::vector<std::string> SlipperyLayer;  // layer names of the wet floors
  std::vector<EItemType> ComperationItems;

  // Run time.
  bool CanAttract = true;
  CCallbackList OnFall;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  static void Operations(engine::OpTable& ops);

  // IFeromenEmitter.
  void SetComperationItems(CRecipeSO* recipe) override;
  void SetFeromenStrength(float strength) override { FeromenStrength = strength; }
  void SetReAtract() override { CanAttract = true; }
  CCallbackList& GetOnFall() override { return OnFall; }
  float GetEffectRadius() const override { return EffectRadius; }

  // `owner` drops the callback once it is destroyed. Returns an id for the unsubscribe.
  int SubscribeOnFall(CCallbackList::Callback callback, engine::Object* owner = nullptr) {
    return OnFall.Add(std::move(callback), owner);
  }
  void UnsubscribeOnFall(int id) { OnFall.Remove(id); }

  // Replaces the items with an own list (and forgets the recipe).
  void SetComperationItems(std::vector<EItemType> items);
  std::span<const EItemType> GetComperationItems() const;
  float GetFeromenStrength() const { return FeromenStrength; }
  EGender GetGender() const { return Gender; }
  engine::LayerMask GetFeromenMask() const { return FeromenMask; }
  engine::LayerMask GetSlipperyMask() const { return SlipperyMask; }

  // One reach of the pheromone (step 1 of the frame tick); public for the benchmark.
  void Secrete();
  // The wet-floor test (step 3 of every fifth frame).
  void CheckWetFloor();

 private:
  std::string FieldContext(std::string_view field) const;

  engine::Ref<CRecipeSO> ComperationRecipe;
  engine::LayerMask FeromenMask = engine::LayerMask::None();
  engine::LayerMask SlipperyMask = engine::LayerMask::None();
  std::vector<engine::Collider*> Reached;  // reused by every query; valid for one call only
};

}  // namespace entourage
