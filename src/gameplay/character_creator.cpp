/*
 * Runs a showroom where the player steps through characters and the selected one is stored when a
 * fusion succeeds. Increment and Decrement move SelectedPlayerIndex, and ChangeCharacter then
 * places that character on the stand and updates PlayerController to match. SaveCharacterData,
 * called by the fuser's success notification, uses the index to pick the template and the pointer
 * to hand over the recipe. Players and PlayerTemplates are therefore parallel lists: an entry in
 * one belongs to the entry at the same index in the other.
 */
#include "gameplay/character_creator.h"

#include <string>

#include "gameplay/character_data.h"
#include "gameplay/fuser.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"

namespace entourage {

void CCharacterCreator::Describe(engine::Fields& f) {
  f("OverWriteTheList", OverWriteTheList);
  f("PlayerStand", PlayerStand);
  f("PlayerCharacters", PlayerCharacters);
  f("PlayerTemplates", PlayerTemplates);
  f("Players", Players);
}

void CCharacterCreator::Operations(engine::OpTable& ops) {
  ops("Increment", &CCharacterCreator::Increment);
  ops("Decrement", &CCharacterCreator::Decrement);
}

void CCharacterCreator::ReportField(std::string_view field, std::string_view message) const {
  engine::Log::Error("CCharacterCreator on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(message));
}

CPlayerController* CCharacterCreator::PlayerAt(int index) const {
  // An index outside the list gives null just as an unset entry does, so callers can pass -1 to
  // mean no character.
  if (index < 0 || static_cast<size_t>(index) >= Players.size()) return nullptr;
  return Players[static_cast<size_t>(index)].Get();
}

// ---- lifecycle -------------------------------------------------------------------------------

void CCharacterCreator::OnCreate() {
  // The selection is set before the first frame, but the character is moved to the stand only in
  // OnFirstFrame.
  SelectedPlayerIndex = 0;
  PlayerController = PlayerAt(0);
}

void CCharacterCreator::OnFirstFrame() {
  // These checks only log. Setup goes on, and the later code copes with each missing field.
  if (Players.empty()) ReportField("Players", "is empty; the showroom has no character");
  if (PlayerTemplates.size() != Players.size())
    ReportField("PlayerTemplates", "has " + std::to_string(PlayerTemplates.size()) +
                                       " entries for " + std::to_string(Players.size()) +
                                       " showroom characters");
  if (!PlayerStand)
    ReportField("PlayerStand", "is not set; the selected character stays where it is");
  if (!PlayerCharacters)
    ReportField("PlayerCharacters", "is not set; the created character is not stored");

  // The -1 means nothing is being deselected, so no character is reset to its starting body.
  ChangeCharacter(0, -1);

  CFuser* fuser = CFuser::Instance.Get();
  if (!fuser) {
    engine::Log::Error("CCharacterCreator on \"" + GetSceneObject().GetPath() +
                       "\": there is no fusing station; the created character is never stored");
    return;
  }
  // A non-zero value means the subscription exists; a second one would store every created
  // character twice.
  if (FuseSubscription == 0)
    FuseSubscription = fuser->SubscribeOnFuseSucceed(
        [this](CRecipeSO* recipe) { SaveCharacterData(recipe); }, this);
}

// ---- the showroom ----------------------------------------------------------------------------

bool CCharacterCreator::IsLocked() const {
  const CFuser* fuser = CFuser::Instance.Get();
  // An item in the fuser freezes the selection, so the character cannot be swapped during a
  // fusion. Without a fuser nothing is locked.
  return fuser && fuser->GetFuseItem();
}

void CCharacterCreator::Increment() {
  if (Players.empty() || IsLocked()) return;
  const int old_index = SelectedPlayerIndex;
  // Wraps at the end: with 3 characters, index 2 goes to 0. With a single character old and new
  // are both 0, so it is reset and put back on the stand.
  const int new_index = old_index >= static_cast<int>(Players.size()) - 1 ? 0 : old_index + 1;
  SelectedPlayerIndex = new_index;
  ChangeCharacter(new_index, old_index);
}

void CCharacterCreator::Decrement() {
  if (Players.empty() || IsLocked()) return;
  const int old_index = SelectedPlayerIndex;
  // Wraps the other way: with 3 characters, index 0 goes to 2.
  const int new_index = old_index <= 0 ? static_cast<int>(Players.size()) - 1 : old_index - 1;
  SelectedPlayerIndex = new_index;
  ChangeCharacter(new_index, old_index);
}

void CCharacterCreator::ChangeCharacter(int selected_player, int deselected_player) {
  // The old character is reset first, which also gives the right result when both indices are the
  // same. It is not moved away from the stand here.
  if (CPlayerController* old_player = PlayerAt(deselected_player)) old_player->SetBodyToStarting();
  CPlayerController* player = PlayerAt(selected_player);
  if (player)
    if (engine::SceneObject* body = player->GetCharacterBody(); body && PlayerStand)
      body->SetPosition(PlayerStand->GetPosition());
  PlayerController = player;
}

void CCharacterCreator::SaveCharacterData(CRecipeSO* recipe) {
  // Returns before anything is hidden or stored, so a null recipe leaves the showroom as it was.
  if (!recipe) return;
  for (int i = 0; i < static_cast<int>(Players.size()); ++i) {
    if (i == SelectedPlayerIndex) continue;
    if (const CPlayerController* other = PlayerAt(i))
      if (engine::SceneObject* body = other->GetCharacterBody()) body->SetActive(false);
  }

  SCharacterData data;
  // PlayerTemplates can be shorter than Players, as OnFirstFrame only reports a difference in
  // size. The template then stays unset and is logged below.
  if (static_cast<size_t>(SelectedPlayerIndex) < PlayerTemplates.size())
    data.PlayerTemplate = PlayerTemplates[static_cast<size_t>(SelectedPlayerIndex)];
  if (!data.PlayerTemplate)
    ReportField("PlayerTemplates", "has no template for showroom character " +
                                       std::to_string(SelectedPlayerIndex) +
                                       "; the character is stored without one");
  data.Recipe = recipe;

  // Done before the holder is checked, so the character on the stand receives its recipe even when
  // there is no list to store it in.
  if (CPlayerController* player = PlayerController.Get()) player->SetCharacterData(recipe);
  CCreatedCharacterDataHolderSO* list = PlayerCharacters.Get();
  if (!list) return;
  // Both branches move from data, so it must not be read after this point.
  if (OverWriteTheList)
    list->AddToCharactersListAt(std::move(data), 0);
  else
    list->AddToCharactersList(std::move(data));
}

}  // namespace entourage
