/*
 * Gives a neutral bystander the player's recipe and rebuilds its body from it, at most once.
 * Creation prepares the bodies and the first frame stores a player reference, but ChangeBody looks
 * the player up again before it converts. Its early exits for a missing character, player or
 * recipe leave the flag set, so the next call tries again.
 */
#include "gameplay/neutor_changer.h"

#include <string>

#include "gameplay/player_controller.h"
#include "gameplay/player_partners.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace entourage {

void CNeutorChanger::Describe(engine::Fields& f) {
  f("IsStillNeuter", IsStillNeuter);
  f("Player", Player);
  f("AIController", AIController);
}

void CNeutorChanger::SetPlayer(CPlayerController* player) { Player = player; }

// A neutral bystander may take any real body in play: their animators are bound with the scene.
void CNeutorChanger::OnCreate() {
  if (!IsStillNeuter) return;
  if (CBaseCharacterController* own = AIController.Get()) own->PrewarmBodies();
}

void CNeutorChanger::OnFirstFrame() {
  if (CPlayerController* player = CurrentPlayer()) Player = player;
}

// The level's present player wins over the stored reference, which is the fallback when no level
// partner is found or it has no player.
CPlayerController* CNeutorChanger::CurrentPlayer() {
  if (const IPlayerLevel* level = FindPlayerPartner<IPlayerLevel>(GetWorld()))
    if (CPlayerController* player = level->GetPlayer()) return player;
  return Player.Get();
}

void CNeutorChanger::ChangeBody() {
  if (!IsStillNeuter) return;
  CBaseCharacterController* own = AIController.Get();
  if (!own) {
    engine::Log::Error("CNeutorChanger on \"" + GetSceneObject().GetPath() +
                       "\": field \"AIController\" is not set; the bystander stays neutral");
    return;
  }
  CPlayerController* player = CurrentPlayer();
  if (!player || !player->GetCRecipe()) return;
  Player = player;
  own->SetRecipe(player->GetCRecipe());
  own->ChangeAtSpawn();
  IsStillNeuter = false;
}

}  // namespace entourage
