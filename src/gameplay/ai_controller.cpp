/*
 * Keeps a bystander's idle and walk animation and its follower's item list in step with the body
 * and recipe it has. The first frame connects controller and follower, then shows the recipe's
 * body. From then on the follower's idle and walk requests go through PlayAnimState, which
 * remembers the last animator and state written. Taking another body changes the animator, which
 * makes that memory stale, so the next request is written again.
 */
#include "gameplay/ai_controller.h"

#include "gameplay/character_so.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/recipe_so.h"
#include "platform/anim/animator.h"

namespace entourage {

void CAIController::Describe(engine::Fields& f) {
  CBaseCharacterController::Describe(f);
  f("FeromenFollower", FeromenFollower);
}

void CAIController::SetRecipe(CRecipeSO* recipe) {
  RecipeData = recipe;
  if (CFeromenFollower* follower = FeromenFollower.Get()) follower->SetComperationItems(recipe);
}

void CAIController::OnFirstFrame() {
  CFeromenFollower* follower = FeromenFollower.Get();
  if (!follower) {
    ReportField("FeromenFollower", "not set; the bystander neither animates nor compares items");
  } else {
    // The follower plays this controller's idle and walk itself; a second controller on the
    // same follower listens through its notifications.
    if (follower->SetAnimatedBy(this)) {
      // Animates stays null in the other branch, so only a controller that the follower plays
      // directly ends the follower's rest.
      Animates = follower;
    } else {
      follower->SubscribeOnIdleState([this] { SetAnimStateToIdle(); }, this);
      follower->SubscribeOnMoveState([this] { SetAnimStateToWalk(); }, this);
    }
    follower->SetSpeed(Speed);
  }
  CRecipeSO* recipe = RecipeData.Get();
  if (!recipe) return;
  const CCharacterSO* info = recipe->GetCharacterData();
  if (!info) {
    ReportField("RecipeData", "recipe \"" + recipe->GetAssetName() +
                                  "\" has no CharacterInfo; no clothing, no dominant trait");
    ChangeAtSpawn();
  } else {
    SetEquippedItems(info->GetEquippedItems());
  }
  if (follower) follower->SetComperationItems(recipe);
  // Written last on purpose: showing the body has already set the dominant parameter from the
  // first ingredient, and the character data's type replaces it.
  if (info) SetDominantAnim(info->GetDominantType());
}

void CAIController::PlayAnimState(EAnimationState state) {
  engine::Animator* animator = AnimController.Get();
  if (!animator) return;
  // Both halves are needed. Played starts as Idle while PlayedOn is null, so the first Idle is
  // still written, and a new body's animator gets the state even when it has not changed.
  if (state == Played && PlayedOn.Get() == animator) return;
  SetAnimState(state);
  PlayedOn = animator;
  Played = state;
  if (CFeromenFollower* follower = Animates.Get()) follower->EndRest();
}

bool CAIController::IsIdleCurrent() const {
  const engine::Animator* animator = AnimController.Get();
  // Without an animator PlayAnimState returns early, so that case counts as idle too.
  return !animator || (Played == EAnimationState::Idle && PlayedOn.Get() == animator);
}

void CAIController::OnAnimatorTaken() {
  if (CFeromenFollower* follower = Animates.Get()) follower->EndRest();
}

}  // namespace entourage
