// A level's plan as the game itself works it out: for every character a player can fuse, how
// many of the level's bystanders it attracts (the attraction rule of attraction_rule.h); the
// recipes that attract the most; for every gate in track order, how many of those the best
// recipe can have gathered in front of its trigger, what the gate asks or takes; and how many
// reach the finish. The level generator's own figures are checked against it, and a level is
// winnable when every gate asks fewer than the best recipe can have gathered by then.
//
// Read from a freshly built level scene, before play: nothing here changes the game.
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace entourage {

struct SGatePlan {
  char Kind = 'D';   // D: a gate that opens for a crowd; T: a toll that takes followers
  float Z = 0;       // the gate's place along the track
  float TouchZ = 0;  // where its trigger begins: who stands in front of it can be gathered
  int Count = 0;     // a gate's OpenLimit, a toll's SacrificeAmount
  int Gathered = 0;  // the least any best recipe can have gathered in front of it
  bool Passable = false;
};

struct SRecipeScore {
  std::string Recipe;
  int Attracted = 0;
};

struct SLevelPlan {
  std::string Scene;
  int Bystanders = 0;
  std::vector<SRecipeScore> Scores;  // every recipe the fusing station can make, station order
  std::vector<std::string> Best;
  std::vector<SGatePlan> Gates;
  int FinalFollowers = 0;  // the best recipe's followers less every toll
  float LineUpSpacing = 0;
  bool Winnable = false;
  std::vector<std::string> Problems;  // why it is not, one line each
};

// The plan of the level scene that `world` holds now.
SLevelPlan PlanLevel(engine::World& world);
std::string LevelPlanJson(const SLevelPlan& plan);

}  // namespace entourage
