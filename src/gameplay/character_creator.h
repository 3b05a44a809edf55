// The showroom of the character-creation area. It holds neutral characters; the player cycles
// through them (Increment / Decrement, bound to the creation screen's arrows) and the one on
// the stand is the selected one. When the fusing station fuses a recipe, the selected
// character takes it, the others disappear, and the created character (its template and the
// recipe) is stored in the run's created-character list: entry 0 replaced by default, or
// appended. The play area spawns entry 0.
//
// The showroom is fixed once a recipe is fused: the hand-over dissolves the character on the
// stand, so it must stay the one that received the recipe.
#pragma once

#include <string_view>
#include <vector>

#include "gameplay/created_character_data_holder_so.h"
#include "gameplay/player_controller.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CCharacterCreator : public engine::Component {
  ENGINE_TYPE(CCharacterCreator)
 public:
  // The character on the stand; the other parts reach the selected character through it.
  // None once its scene is gone.
  static inline engine::Ref<CPlayerController> PlayerController;

  // Design-time fields, in order.
  bool OverWriteTheList = true;  // replace entry 0 of the created list; false appends
  engine::Ref<engine::SceneObject> PlayerStand;
  engine::Ref<CCreatedCharacterDataHolderSO> PlayerCharacters;
  std::vector<engine::Ref<engine::SceneObject>> PlayerTemplates;  // parallel to Players
  std::vector<engine::Ref<CPlayerController>> Players;

  // Run time.
  int SelectedPlayerIndex = 0;

  void Describe(engine::Fields& f) override;
  // The stand's character is known from creation on, so nothing that starts with the area
  // reads a stale one; the body moves to the stand and the fuse subscription come at the
  // first frame, when the fusing station has registered.
  void OnCreate() override;
  void OnFirstFrame() override;

  void Increment();
  void Decrement();
  // On the fusing station's OnFuseSucceed.
  void SaveCharacterData(CRecipeSO* recipe);

  static void Operations(engine::OpTable& ops);

 private:
  void ChangeCharacter(int selected_player, int deselected_player);
  CPlayerController* PlayerAt(int index) const;
  bool IsLocked() const;
  void ReportField(std::string_view field, std::string_view message) const;

  int FuseSubscription = 0;
};

}  // namespace entourage
