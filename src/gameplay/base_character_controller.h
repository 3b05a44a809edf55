// What every person on screen is made of, the player's character and every bystander alike:
// a set of alternative bodies of which one is shown (the neutral placeholder until the
// character has a type, then the body of its recipe's first item), clothing pieces that can
// be switched on, and the animator of the body shown, driven by named parameters.
//
// A template is authored with the placeholder active and every real body inactive. A body,
// once shown, stays. A recipe whose first item has no body is a data error: the body
// switches log it and change nothing.
#pragma once

#include <string_view>
#include <vector>

#include "gameplay/character_vocabulary.h"
#include "gameplay/recipe_so.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace engine {
class Animator;
}

namespace entourage {

class CBaseCharacterController : public engine::Component {
  ENGINE_TYPE(CBaseCharacterController)
 public:
  using PieceList = std::vector<engine::Ref<engine::SceneObject>>;

  // Design-time fields, in order.
  EGender Gender = EGender::Male;
  engine::Ref<engine::SceneObject> CharacterBody;    // moved when the character walks
  engine::Ref<engine::SceneObject> InnerBody;        // turned to the walking direction
  engine::Ref<engine::SceneObject> PlaceHolderBody;  // the neutral body
  float Speed = 5;                                   // world units per second
  bool CanMove = true;
  engine::Ref<engine::Animator> AnimController;  // of the body shown; replaced with the body
  std::vector<EClothingPieces> Equipped;
  PieceList HeadPieces;
  PieceList BodyPieces;
  PieceList HandPieces;
  PieceList FeetPieces;
  PieceList RealBodies;  // indexed by EItemType
  engine::Ref<CRecipeSO> RecipeData;

  // Run time: the four region lists, head, body, hand, feet (CrateAndAssignClothes).
  std::vector<PieceList> Clothes;

  void Describe(engine::Fields& f) override;

  CRecipeSO* GetCRecipe() const { return RecipeData.Get(); }
  engine::SceneObject* GetCharacterBody() const { return CharacterBody.Get(); }

  // Animator "Dominant" := the item's value, "Gender" := this character's gender.
  void SetDominantAnim(EItemType dominant_trait);
  // Every other parameter of the animator, in its order, is set as a bool: true for the
  // one named like `state`, false for the rest.
  void SetAnimState(EAnimationState state);

  // Shows the recipe's body at once: placeholder off, body on, its animator taken, its
  // dominant parameters set and every renderer in it made whole ("_Dissolve" 0).
  void ChangeAtSpawn();
  // Stores the clothing list and shows the recipe's body (ChangeAtSpawn).
  void SetEquippedItems(std::vector<EClothingPieces> items);
  // For the dissolve transition: shows the recipe's body beside the placeholder, which
  // stays on, and returns it (null, and nothing changed, for a recipe without a body).
  engine::SceneObject* ChangeBodies();
  // Activates `real_body`, takes its animator and sets the recipe's dominant parameters.
  engine::SceneObject* SwitchBodies(engine::SceneObject* real_body);

  // Binds the animators of every real body and gives their renderers their own materials now
  // (at load), so a body switch in play allocates neither.
  void PrewarmBodies();

  void CrateAndAssignClothes();
  // Switches on every clothing object whose tag names an equipped piece. Pieces are only
  // ever switched on here; one that is not equipped keeps its flag.
  virtual void SetClothings();

  // Gives the character a recipe (a bystander's controller also hands the recipe's items to
  // its follower).
  virtual void SetRecipe(CRecipeSO* recipe) { RecipeData = recipe; }

 protected:
  // After a body switch has taken the new body's animator (ChangeAtSpawn, SwitchBodies).
  virtual void OnAnimatorTaken() {}
  // Logs one line naming this component's object and `field`.
  void ReportField(std::string_view field, std::string_view message) const;
  // The real body of the recipe's first item; null, logged for `operation`, when there is none.
  engine::SceneObject* RecipeBody(std::string_view operation) const;
  // The animator on `body` or the first one below it; null, logged, when there is none.
  engine::Animator* AnimatorOf(engine::SceneObject& body) const;
};

}  // namespace entourage
