// Sits on a bystander. A neutral bystander (IsStillNeuter) takes the player's own recipe,
// and with it the player's body type and item list, the first time the player's pheromone
// reaches it; from then on it is an ordinary bystander. The flag goes from true to false
// once and never back.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

class CBaseCharacterController;
class CPlayerController;

class CNeutorChanger : public engine::Component {
  ENGINE_TYPE(CNeutorChanger)
 public:
  bool IsStillNeuter = false;
  engine::Ref<CPlayerController> Player;
  // The bystander's own character (its CAIController).
  engine::Ref<CBaseCharacterController> AIController;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;

  void SetPlayer(CPlayerController* player);
  // Called by the attraction rule each time the player's pheromone reaches this bystander,
  // before it compares the two. The player is looked up from the level now, since the
  // bystander may have had its first frame before the player was spawned; with no player,
  // or a player without a recipe yet, the bystander stays neutral.
  void ChangeBody();

 private:
  CPlayerController* CurrentPlayer();
};

}  // namespace entourage
