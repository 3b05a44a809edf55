// What the bot reads of the character-creation area: the props a player can tap now and
// where, what the fusing station holds and can make, and what the level's bystanders want.
// The play area is not switched on yet; its bystanders are read all the same, so the
// character is made for the level it will play.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "autoplay/recipe_planner.h"
#include "gameplay/character_vocabulary.h"

namespace engine {
class World;
}

namespace entourage {

class CRecipeSO;

struct SCreationView {
  bool Waiting = false;  // the station's props are shown and nothing is fused yet
  std::vector<SPropView> Props;
  std::vector<glm::vec2> PressPoints;  // parallel to Props: where a tap reaches each
  std::vector<EItemType> Placed;       // the station's items so far
  int SlotCount = 0;
  std::vector<const CRecipeSO*> Recipes;
  std::vector<SBystanderView> Bystanders;
  SEmitterView Emitter;
};

// Fills `view` (cleared first).
void ReadCreation(engine::World& world, SCreationView& view);

}  // namespace entourage
