// What the bot reads of a level, the way a player reads the screen: where the character, the
// bystanders, the gates, the wet floors and the finish are, which gates are open and what
// they ask, who follows already and who would follow. Reading only: nothing here changes
// the game. Positions are on the ground plane (x = world x, y = world z).
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

#include "autoplay/nav_grid.h"
#include "autoplay/recipe_planner.h"
#include "platform/engine/object.h"
#include "platform/physics/layer_mask.h"

namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace entourage {

class CFeromenFollower;
class CSolutionAssigner;

struct SBystanderSpot {
  engine::ObjectId Id = 0;  // the bystander's scene object
  glm::vec2 Position{0, 0};
  bool Following = false;
  bool Attractable = false;  // idle, in reach of the pheromone, and its wants match
};

struct SGateSpot {
  engine::ObjectId Id = 0;
  SGroundRect Touch;  // the gate's trigger volume
  int OpenLimit = 0;
  bool Open = false;
  bool Touched = false;
};

struct SSacrificeSpot {
  engine::ObjectId Id = 0;
  SGroundRect Area;
  int Amount = 0;
};

struct SFloorSpot {
  SGroundRect Area;
  bool Wet = false;  // dry floors get wet again after a while
};

struct SLevelView {
  bool HasPlayer = false;
  bool CanMove = false;
  bool Slipped = false;  // down on a wet floor: no walking, no attracting until it gets up
  bool FreeJoystick = true;
  glm::vec2 Player{0, 0};
  float PlayerHeight = 0;  // world y of the controller, where its wall ray runs
  float Speed = 5;
  float EffectRadius = 5;
  int Followers = 0;
  engine::LayerMask WallMask = engine::LayerMask::None();
  std::vector<SBystanderSpot> Bystanders;
  std::vector<SGateSpot> Gates;
  std::vector<SSacrificeSpot> Sacrifices;
  std::vector<SFloorSpot> Floors;
  std::vector<SGroundRect> Walls;  // what stops the character: wall volumes and closed gates
  std::optional<SGroundRect> Finish;
  engine::ObjectId FinishId = 0;
  bool FinishPassed = false;
};

// Fills `view` from the live level (cleared first).
void ReadLevel(engine::World& world, SLevelView& view);
// Brings only the character's part of `view` up to date (where it is, whether it can move,
// how many follow, whether the finish is passed): cheap enough for every frame.
void ReadPlayer(engine::World& world, SLevelView& view);

// What a bystander answers to, readable before its play area has started: its character's
// recipe, or its own list, neutral and solution-assigned bystanders taking any recipe.
// `assigners` are the level's solution assigners (inactive ones included).
SBystanderView ViewOfBystander(std::span<CSolutionAssigner* const> assigners,
                               const CFeromenFollower& follower);

}  // namespace entourage
