// A bystander's character: the character base plus the follower component it animates. The
// follower's idle and move notifications play Idle and Walk; a recipe given to the bystander
// (authored, from the solution assigner, or taken from the player by CNeutorChanger) is also
// the list of items its follower compares with the player's.
#pragma once

#include "gameplay/base_character_controller.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace engine {
class Animator;
}

namespace entourage {

class CFeromenFollower;

class CAIController : public CBaseCharacterController {
  ENGINE_TYPE(CAIController)
 public:
  // Design-time fields, in order, after the base's.
  engine::Ref<CFeromenFollower> FeromenFollower;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;

  // RecipeData := recipe; the follower compares the recipe's own item list from now on.
  void SetRecipe(CRecipeSO* recipe) override;

  void SetAnimStateToIdle() { PlayAnimState(EAnimationState::Idle); }
  void SetAnimStateToWalk() { PlayAnimState(EAnimationState::Walk); }
  // SetAnimState, skipped when the body shown already plays `state` through this call: the
  // follower notifies every frame, and thousands of bystanders stand idle at once.
  void PlayAnimState(EAnimationState state);
  // Whether PlayAnimState(Idle) would change nothing now.
  bool IsIdleCurrent() const;

 protected:
  // A new body's animator: the follower's rest ends, its next idle notification plays Idle.
  void OnAnimatorTaken() override;

 private:
  // The animator last written, compared by reference, so a bystander standing idle reads
  // its own fields and never the animator's.
  engine::Ref<engine::Animator> PlayedOn;
  EAnimationState Played = EAnimationState::Idle;
  engine::Ref<CFeromenFollower> Animates;  // the follower that plays this character directly
};

}  // namespace entourage
