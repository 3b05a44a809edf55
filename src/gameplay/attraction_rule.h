// Whether a bystander follows the character: the one rule the pheromone emitter and the
// follower apply in play, and the bot and the level plan reason with. Pure: it reads only its
// arguments, so a change to it changes play, the bot's choice and every level's plan alike.
//
// Three tests, in the order play applies them: the emitter reaches the bystander (gender
// filter); in threshold mode the pheromone strength must reach the bystander's resistance;
// in ingredient mode every equal pair of an emitter item and a bystander item counts (a
// repeated item counts once per partner), and one up to as many pairs as the bystander has
// items make it follow. No pair is a mismatch; more pairs than items leave it standing.
#pragma once

#include <span>
#include <vector>

#include "gameplay/character_vocabulary.h"

namespace entourage {

// The emitter's gender filter: without IgnoreGender only the other gender is reached.
bool PheromoneReaches(bool ignore_gender, EGender emitter_gender, EGender bystander_gender);

// Threshold mode.
bool StrongEnough(float strength, float resistance);

// Ingredient mode: every equal pair of an emitter item and one of the bystander's items.
int CountItemPairs(std::span<const EItemType> emitter_items, std::span<const EItemType> own_items);

enum class EPairAnswer {
  Mismatch,       // no pair: the bystander shakes its head
  FollowsPartly,  // fewer pairs than its items
  FollowsFully,   // as many pairs as its items
  TooManyPairs,   // more pairs than its items: it stays where it is
};
EPairAnswer AnswerToPairs(int pairs, int own_item_count);
bool Follows(EPairAnswer answer);

// What one bystander answers to, as the rule sees it.
struct SBystanderView {
  std::vector<EItemType> Wants;  // its own item list (ingredient mode)
  // Neutral, or handed the player's recipe: it compares the player's items with themselves.
  bool TakesPlayerRecipe = false;
  bool UseThreshold = false;
  float Resistance = 0;
  EGender Gender = EGender::Male;
};

// The emitter, as far as the rule depends on it.
struct SEmitterView {
  bool IgnoreGender = true;
  EGender Gender = EGender::Male;
};

// Whether an idle bystander that can be attracted starts following a character carrying
// `items` with pheromone `strength` once the emitter reaches its volume.
bool Attracts(std::span<const EItemType> items, float strength, const SBystanderView& bystander,
              const SEmitterView& emitter);

}  // namespace entourage
