// How the bot chooses its character: which props to tap, in which order, so the fusing
// station makes the recipe that attracts the most bystanders of the level.
//
// The planner works on what a player can see: the props still shown (tapping one hides the
// other props of its group; the tapped one stays and can be tapped again), the items already
// in the station, the station's recipe list (the first recipe the items satisfy is the one
// fused), and what each bystander wants. Equal scores keep the first plan found, props in
// scene order, so the same scene always gives the same plan.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "gameplay/attraction_rule.h"
#include "gameplay/character_vocabulary.h"

namespace entourage {

class CRecipeSO;

// A prop the player can tap now.
struct SPropView {
  std::uint64_t Id = 0;     // the prop's scene object
  std::uint64_t Group = 0;  // the prop's parent: tapping one prop hides the rest of its group
  EItemType Item = EItemType::Money;
};

struct STapPlan {
  std::vector<int> Taps;  // indices into the props, in tap order
  const CRecipeSO* Recipe = nullptr;
  int Attracted = 0;  // bystanders the recipe's character attracts
};

// The attraction rule (gameplay/attraction_rule.h) for a character fused from `recipe`: its
// items and its look's strength.
bool Attracts(const CRecipeSO& recipe, const SBystanderView& bystander,
              const SEmitterView& emitter);
int CountAttracted(const CRecipeSO& recipe, std::span<const SBystanderView> bystanders,
                   const SEmitterView& emitter);

// The first recipe (in the station's order) that `items` make, or null.
const CRecipeSO* FusedRecipe(std::span<const EItemType> items,
                             std::span<const CRecipeSO* const> recipes);

// The best way to fill the remaining slots: `placed` are the items already in the station,
// `slot_count` the station's slots. None when no tap order makes any recipe.
std::optional<STapPlan> PlanTaps(std::span<const SPropView> props,
                                 std::span<const EItemType> placed, int slot_count,
                                 std::span<const CRecipeSO* const> recipes,
                                 std::span<const SBystanderView> bystanders,
                                 const SEmitterView& emitter);

}  // namespace entourage
