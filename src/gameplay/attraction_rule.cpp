/*
 * Chains small tests into one yes or no: gender first, then either strength against resistance or
 * the pair count turned into an answer. Item lists are only viewed through spans, and threshold
 * mode never looks at them.
 */
#include "gameplay/attraction_rule.h"

namespace entourage {

bool PheromoneReaches(bool ignore_gender, EGender emitter_gender, EGender bystander_gender) {
  return ignore_gender || bystander_gender != emitter_gender;
}

bool StrongEnough(float strength, float resistance) { return strength >= resistance; }

int CountItemPairs(std::span<const EItemType> emitter_items, std::span<const EItemType> own_items) {
  int pairs = 0;
  for (EItemType e : emitter_items)
    for (EItemType c : own_items) pairs += e == c ? 1 : 0;
  return pairs;
}

EPairAnswer AnswerToPairs(int pairs, int own_item_count) {
  // Tested before the equality below, so a bystander with an empty list (0 pairs, 0 items) is a
  // Mismatch and not FollowsFully.
  if (pairs == 0) return EPairAnswer::Mismatch;
  if (pairs == own_item_count) return EPairAnswer::FollowsFully;
  if (pairs < own_item_count) return EPairAnswer::FollowsPartly;
  return EPairAnswer::TooManyPairs;
}

bool Follows(EPairAnswer answer) {
  return answer == EPairAnswer::FollowsPartly || answer == EPairAnswer::FollowsFully;
}

bool Attracts(std::span<const EItemType> items, float strength, const SBystanderView& bystander,
              const SEmitterView& emitter) {
  if (!PheromoneReaches(emitter.IgnoreGender, emitter.Gender, bystander.Gender)) return false;
  if (bystander.UseThreshold) return StrongEnough(strength, bystander.Resistance);
  // One taking the player's recipe compares the recipe with itself, so every repeated item
  // adds pairs: only a recipe of different items stays within the count.
  const std::span<const EItemType> wants =
      bystander.TakesPlayerRecipe ? items : std::span<const EItemType>(bystander.Wants);
  // Items {A, B} compared with themselves give 2 pairs for 2 wants, FollowsFully. Items {A, A}
  // give 4 pairs for 2 wants, TooManyPairs, so the bystander stays.
  return Follows(AnswerToPairs(CountItemPairs(items, wants), static_cast<int>(wants.size())));
}

}  // namespace entourage
