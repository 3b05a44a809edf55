/*
 * Adds a race-position readout, praise texts and the removal of tutorial hints from the result
 * screens to the framework HUD. Creation registers the singleton, prepares the reward popups and
 * finds the animator that SetRacePosition later restarts. The praise methods turn a count into a
 * text with a static function and hand it to the inherited achievement animation. The lifecycle
 * and result-screen overrides also call the base version, so its behaviour stays in place.
 */
#include "gameplay/product_gameplay_ui.h"

#include <cctype>

#include "gameplay/pickable_coin.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/ui/text.h"

namespace entourage {

void CProductSpecificGamePlayUI::Describe(engine::Fields& f) {
  CGameplayUIBase::Describe(f);
  f("TextRacePositionNumberField", TextRacePositionNumberField);
  f("TextRacePositionNumberSuffixField", TextRacePositionNumberSuffixField);
  f("Joystick", Joystick);
  f("Tutorial", Tutorial);
  f("TutorialPlay", TutorialPlay);
}

void CProductSpecificGamePlayUI::OnCreate() {
  // Registered ahead of the base's creation code, so whatever that code reaches already finds this
  // HUD.
  ProductSpecificGamePlayUIInstance = this;
  CGameplayUIBase::OnCreate();
  // One reward popup per coin of the level, made while it loads.
  PrepareRewardPopups(static_cast<int>(
      GetWorld().FindObjectsOfType<CPickableCoin>(/*include_inactive=*/true).size()));
  // If the text, its parent or the animator is missing, the reference stays as it was and the
  // readout still changes, just without the animation.
  if (const engine::Text* number = TextRacePositionNumberField.Get())
    if (const engine::SceneObject* parent = number->GetSceneObject().GetParent())
      RacePositionAnim = parent->GetComponent<engine::Animator>();
}

void CProductSpecificGamePlayUI::OnDestroy() {
  // Another HUD may have registered in the meantime; the comparison keeps this one from clearing
  // that entry.
  if (ProductSpecificGamePlayUIInstance == this) ProductSpecificGamePlayUIInstance = nullptr;
  CGameplayUIBase::OnDestroy();
}

// ---- race position -----------------------------------------------------------------------

std::string CProductSpecificGamePlayUI::RacePositionSuffixText(int pos) {
  const char* suffix = pos == 1 ? "st" : pos == 2 ? "nd" : pos == 3 ? "rd" : "th";
  std::string text = std::string(suffix) + " place";
  // toupper is undefined for negative values other than EOF, and a plain char may be negative, so
  // each one passes through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void CProductSpecificGamePlayUI::ShowFailUIs() {
  CGameplayUIBase::ShowFailUIs();
  HideTutorials();
}

void CProductSpecificGamePlayUI::ShowWinUIs() {
  CGameplayUIBase::ShowWinUIs();
  HideTutorials();
}

void CProductSpecificGamePlayUI::HideTutorials() {
  // The list holds pointers to the two members, so the references themselves are not copied; an
  // unset hint is skipped.
  for (const engine::Ref<engine::SceneObject>* hint : {&Tutorial, &TutorialPlay})
    if (engine::SceneObject* object = hint->Get()) object->SetActive(false);
}

void CProductSpecificGamePlayUI::SetRacePosition(int pos) {
  // Both values are kept apart from the text fields, so the getters report the position even when
  // a field is not set.
  RacePositionNumberValue = std::to_string(pos);
  RacePositionSuffixValue = RacePositionSuffixText(pos);
  if (engine::Text* t = TextRacePositionNumberField.Get()) t->SetText(RacePositionNumberValue);
  if (engine::Text* t = TextRacePositionNumberSuffixField.Get())
    t->SetText(RacePositionSuffixValue);
  ReplayRacePositionAnim();
}

void CProductSpecificGamePlayUI::ReplayRacePositionAnim() {
  // Counts requests, not clips played: it also rises when one of the checks below returns early.
  ++RacePositionAnimPlayCount;
  engine::Animator* anim = RacePositionAnim.Get();
  if (!anim || !anim->Controller) return;
  // The readout's clip is the default state of the base layer; playing it from time 0
  // stops whatever pass is running.
  const engine::AnimatorCompiled& compiled = anim->Controller->GetCompiled();
  if (compiled.Layers.empty()) return;
  const engine::AnimatorCompiledLayer& layer = compiled.Layers.front();
  // The default state comes as an index, so a negative one or one past the end must be refused
  // before it is used on States.
  if (layer.DefaultState < 0 || layer.DefaultState >= static_cast<int>(layer.States.size())) return;
  anim->Play(layer.States[static_cast<size_t>(layer.DefaultState)].Name, 0, 0);
}

// ---- praise ------------------------------------------------------------------------------

// The counts past the table are taken in 64 bits, so the lowest int does not overflow.
std::string CProductSpecificGamePlayUI::HitAchivementText(int n) {
  switch (n) {
    case 0:
    case 1:
      return "";
    case 2:
      return "Great Hit";
    case 3:
      return "Perfect Hit";
    case 4:
      return "Awesome Hit";
    // The surplus counts from 4: 6 reads "Awesome Hit+2".
    default:
      // Negative counts land here too.
      return "Awesome Hit+" + std::to_string(static_cast<std::int64_t>(n) - 4);
  }
}

// Strikes get their first wording at 1 and hits at 2, so the surplus here counts from 3 instead of
// 4: 5 reads "Amazing Strike+2".
std::string CProductSpecificGamePlayUI::WeaponHitAchivementText(int n) {
  switch (n) {
    case 0:
      return "";
    case 1:
      return "Nice Strike";
    case 2:
      return "Great Strike";
    case 3:
      return "Amazing Strike";
    default:
      // 4 reads "Amazing Strike+1"; negative counts land here too.
      return "Amazing Strike+" + std::to_string(static_cast<std::int64_t>(n) - 3);
  }
}

void CProductSpecificGamePlayUI::ShowHitAchivement(int successive_hit_count) {
  PlayAchivementAnim(HitAchivementText(successive_hit_count));
}

void CProductSpecificGamePlayUI::ShowWeaponHitAchivement(int successive_hit_count) {
  PlayAchivementAnim(WeaponHitAchivementText(successive_hit_count));
}

}  // namespace entourage
