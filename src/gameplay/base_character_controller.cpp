/*
 * Shows one of a character's alternative bodies, points AnimController at that body's animator and
 * writes the animator's parameters. ChangeAtSpawn and ChangeBodies both find the body through
 * RecipeBody and change nothing when it returns null. Each switch then takes the animator, calls
 * OnAnimatorTaken and sets the dominant parameters, in that order, because the last step writes to
 * whatever AnimController holds. Clothing is separate: CrateAndAssignClothes has to fill Clothes
 * before SetClothings has pieces to go through.
 */
#include "gameplay/base_character_controller.h"

#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/render/renderer.h"

namespace entourage {

void CBaseCharacterController::Describe(engine::Fields& f) {
  f("Gender", Gender);
  f("CharacterBody", CharacterBody);
  f("InnerBody", InnerBody);
  f("PlaceHolderBody", PlaceHolderBody);
  f("Speed", Speed);
  f("CanMove", CanMove);
  f("AnimController", AnimController);
  f("Equipped", Equipped);
  f("HeadPieces", HeadPieces);
  f("BodyPieces", BodyPieces);
  f("HandPieces", HandPieces);
  f("FeetPieces", FeetPieces);
  f("RealBodies", RealBodies);
  f("RecipeData", RecipeData);
}

void CBaseCharacterController::ReportField(std::string_view field, std::string_view message) const {
  engine::Log::Error(std::string(TypeName()) + " on \"" + GetSceneObject().GetPath() +
                     "\": field \"" + std::string(field) + "\": " + std::string(message));
}

// ---- animation -------------------------------------------------------------------------------

void CBaseCharacterController::SetDominantAnim(EItemType dominant_trait) {
  engine::Animator* animator = AnimController.Get();
  if (!animator) return;
  // The enum's numeric value is what the animator receives, so renumbering EItemType or EGender
  // changes which animations its conditions select.
  animator->SetInteger(kDominantParameter, static_cast<int>(dominant_trait));
  animator->SetInteger(kGenderParameter, static_cast<int>(Gender));
}

void CBaseCharacterController::SetAnimState(EAnimationState state) {
  engine::Animator* animator = AnimController.Get();
  if (!animator) return;
  const std::string_view name = engine::EnumName(state);
  for (const engine::AnimatorParameterDef& parameter : animator->GetParameters()) {
    // These two hold integers set by SetDominantAnim and must outlast a state change. The rest are
    // matched by spelling, so a state with no parameter of its name leaves them all false.
    if (parameter.Name == kDominantParameter || parameter.Name == kGenderParameter) continue;
    animator->SetBool(parameter.Name, parameter.Name == name);
  }
}

// ---- bodies ----------------------------------------------------------------------------------

engine::SceneObject* CBaseCharacterController::RecipeBody(std::string_view operation) const {
  const CRecipeSO* recipe = RecipeData.Get();
  if (!recipe) {
    ReportField("RecipeData", std::string(operation) + ": no recipe; the body stays as it is");
    return nullptr;
  }
  const std::optional<EItemType> type = recipe->GetBodyType();
  if (!type) {
    ReportField("RecipeData", std::string(operation) + ": recipe \"" + recipe->GetAssetName() +
                                  "\" has no first ingredient; the body stays as it is");
    return nullptr;
  }
  // The item's enum value is the index into RealBodies, which is authored data and may be too
  // short: with 3 bodies, value 3 takes the null path. A negative value would wrap to a huge index
  // and end there too.
  const size_t index = static_cast<size_t>(*type);
  engine::SceneObject* body = index < RealBodies.size() ? RealBodies[index].Get() : nullptr;
  if (!body) {
    ReportField("RealBodies",
                std::string(operation) + ": no body at index " + std::to_string(index) + " (" +
                    std::string(engine::EnumName(*type)) + "); the body stays as it is");
    return nullptr;
  }
  return body;
}

engine::Animator* CBaseCharacterController::AnimatorOf(engine::SceneObject& body) const {
  engine::Animator* animator = body.GetComponentInChildren<engine::Animator>(true);
  if (!animator) ReportField("RealBodies", "body \"" + body.GetName() + "\" has no Animator");
  return animator;
}

void CBaseCharacterController::ChangeAtSpawn() {
  engine::SceneObject* body = RecipeBody("ChangeAtSpawn");
  if (!body) return;
  if (engine::SceneObject* placeholder = PlaceHolderBody.Get()) placeholder->SetActive(false);
  body->SetActive(true);
  // Null when the body has no Animator. The body is then still shown, and SetDominantAnim does
  // nothing.
  AnimController = AnimatorOf(*body);
  OnAnimatorTaken();
  // Reading the first ingredient relies on RecipeBody having returned a body, which it does only
  // for a recipe that has a body type.
  SetDominantAnim(RecipeData->Ingredients[0]);
  // One list for every character, kept between calls: a bystander taking the player's recipe
  // mid-level allocates no list for its renderers.
  static std::vector<engine::Renderer*> renderers;
  // Drops the pointers left by the previous call, which may belong to another character. Because
  // the list is shared, two calls must not run at the same time.
  renderers.clear();
  body->CollectInChildren(renderers, true);
  for (engine::Renderer* renderer : renderers) renderer->SetFloat(engine::Renderer::kDissolve, 0);
}

void CBaseCharacterController::PrewarmBodies() {
  std::vector<engine::Renderer*> renderers;
  for (const engine::Ref<engine::SceneObject>& body : RealBodies) {
    engine::SceneObject* object = body.Get();
    // RealBodies may have unset slots, since its positions are fixed by EItemType; they are passed
    // over without a log line.
    if (!object) continue;
    if (engine::Animator* animator = object->GetComponentInChildren<engine::Animator>(true))
      animator->Prewarm();
    // ChangeAtSpawn writes each renderer's dissolve, which gives the renderer its own copy of
    // the material: the copy is made now. It starts equal to the shared material, which play
    // never changes, so what is drawn stays the same.
    renderers.clear();
    object->CollectInChildren(renderers, true);
    for (engine::Renderer* renderer : renderers) renderer->GetMaterial();
  }
}

void CBaseCharacterController::SetEquippedItems(std::vector<EClothingPieces> items) {
  // Stored even when the recipe turns out to have no body. No piece is switched on here; that
  // waits for SetClothings, which reads this list.
  Equipped = std::move(items);
  ChangeAtSpawn();
}

engine::SceneObject* CBaseCharacterController::ChangeBodies() {
  // Unlike ChangeAtSpawn, this path leaves the placeholder and the renderers' dissolve values
  // alone, so the caller running the transition has to handle both.
  engine::SceneObject* body = RecipeBody("ChangeBodies");
  return body ? SwitchBodies(body) : nullptr;
}

engine::SceneObject* CBaseCharacterController::SwitchBodies(engine::SceneObject* real_body) {
  if (!real_body) return nullptr;
  real_body->SetActive(true);
  AnimController = AnimatorOf(*real_body);
  OnAnimatorTaken();
  // A caller may pass a body that did not come from RecipeBody, so the recipe and its body type
  // are checked again before the first ingredient is read.
  if (const CRecipeSO* recipe = RecipeData.Get(); recipe && recipe->GetBodyType())
    SetDominantAnim(recipe->Ingredients[0]);
  return real_body;
}

// ---- clothing --------------------------------------------------------------------------------

void CBaseCharacterController::CrateAndAssignClothes() {
  // Copies the four lists, replacing what was there: a repeated call adds no duplicates, but a
  // later change to HeadPieces or the others is not seen until the next call.
  Clothes = {HeadPieces, BodyPieces, HandPieces, FeetPieces};
}

void CBaseCharacterController::SetClothings() {
  for (const PieceList& region : Clothes)
    for (const engine::Ref<engine::SceneObject>& piece : region) {
      engine::SceneObject* object = piece.Get();
      if (!object) continue;
      for (EClothingPieces equipped : Equipped) {
        const std::string_view name = engine::EnumName(equipped);
        // An enum value without a name is skipped, so it cannot match an object whose tag is
        // empty.
        if (!name.empty() && object->CompareTag(name)) object->SetActive(true);
      }
    }
}

}  // namespace entourage
