/*
 * Finds the taps that fill a fusing station so that its recipe draws the most bystanders, by
 * trying tap orders depth first. PlanTaps works out how many slots are free and hands over to
 * Search, whose Visit taps a prop, recurses on what is still shown and takes the tap back. Each
 * full set of items goes through FusedRecipe and is counted with CountAttracted, and the best plan
 * so far gives way only to a strictly better one.
 */
#include "autoplay/recipe_planner.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "gameplay/character_so.h"
#include "gameplay/recipe_so.h"

namespace entourage {

namespace {

// More props than this are not told apart (the visible set is a bit mask); levels hold a
// handful per slot.
constexpr size_t kMaxProps = 64;
// A bound on the search, far above what a creation area needs (props ^ slots).
constexpr long kMaxVisits = 2'000'000;

// Holds views, not copies, of the caller's data, so an instance must not outlive the call that
// made it. Taps and Items grow and shrink together as the search goes down and back.
class Search {
 public:
  Search(std::span<const SPropView> props, int remaining, std::span<const CRecipeSO* const> recipes,
         std::span<const SBystanderView> bystanders, const SEmitterView& emitter)
      : Props(props.first(std::min(props.size(), kMaxProps))),
        Remaining(remaining),
        Recipes(recipes),
        Bystanders(bystanders),
        Emitter(emitter) {}

  std::optional<STapPlan> Run(std::span<const EItemType> placed) {
    // Items already in the station come first and count toward the recipe, but not toward Taps.
    Items.assign(placed.begin(), placed.end());
    std::uint64_t visible = 0;
    for (size_t i = 0; i < Props.size(); ++i) visible |= std::uint64_t{1} << i;
    Visit(visible);
    return Best;
  }

 private:
  void Visit(std::uint64_t visible) {
    // Past the budget every further call returns at once, so Run still gives the best plan found
    // up to then.
    if (++Visits > kMaxVisits) return;
    if (static_cast<int>(Taps.size()) == Remaining) {
      Score();
      return;
    }
    for (size_t i = 0; i < Props.size(); ++i) {
      if (!(visible >> i & 1u) || SameAsEarlierChoice(visible, i)) continue;
      Taps.push_back(static_cast<int>(i));
      Items.push_back(Props[i].Item);
      Visit(AfterTap(visible, i));
      Items.pop_back();
      Taps.pop_back();
    }
  }

  // Two shown props of one group with one item do the same thing; only the first is tried.
  bool SameAsEarlierChoice(std::uint64_t visible, size_t i) const {
    for (size_t j = 0; j < i; ++j)
      if ((visible >> j & 1u) && Props[j].Group == Props[i].Group && Props[j].Item == Props[i].Item)
        return true;
    return false;
  }

  std::uint64_t AfterTap(std::uint64_t visible, size_t tapped) const {
    // The tapped prop keeps its bit, so it can be tapped again: with props 0 and 1 in one group
    // and 2 in another, tapping 0 turns binary 111 into 101.
    for (size_t j = 0; j < Props.size(); ++j)
      if (j != tapped && Props[j].Group == Props[tapped].Group) visible &= ~(std::uint64_t{1} << j);
    return visible;
  }

  void Score() {
    const CRecipeSO* recipe = FusedRecipe(Items, Recipes);
    if (!recipe) return;
    const int attracted = AttractedBy(*recipe);
    // A recipe that attracts nobody is still kept when there is no plan yet.
    if (Best && Best->Attracted >= attracted) return;
    Best = STapPlan{Taps, recipe, attracted};
  }

  int AttractedBy(const CRecipeSO& recipe) {
    // Many tap orders can fuse the same recipe, so its count is worked out once and found again by
    // pointer.
    for (const auto& [known, count] : Scores)
      if (known == &recipe) return count;
    const int count = CountAttracted(recipe, Bystanders, Emitter);
    Scores.emplace_back(&recipe, count);
    return count;
  }

  std::span<const SPropView> Props;
  int Remaining;
  std::span<const CRecipeSO* const> Recipes;
  std::span<const SBystanderView> Bystanders;
  const SEmitterView& Emitter;
  std::vector<int> Taps;
  std::vector<EItemType> Items;
  std::vector<std::pair<const CRecipeSO*, int>> Scores;
  std::optional<STapPlan> Best;
  long Visits = 0;
};

}  // namespace

bool Attracts(const CRecipeSO& recipe, const SBystanderView& bystander,
              const SEmitterView& emitter) {
  const CCharacterSO* look = recipe.GetCharacterData();
  return Attracts(recipe.Ingredients, look ? look->GetFeromenStrength() : 0.0f, bystander, emitter);
}

int CountAttracted(const CRecipeSO& recipe, std::span<const SBystanderView> bystanders,
                   const SEmitterView& emitter) {
  int count = 0;
  for (const SBystanderView& bystander : bystanders)
    count += Attracts(recipe, bystander, emitter) ? 1 : 0;
  return count;
}

const CRecipeSO* FusedRecipe(std::span<const EItemType> items,
                             std::span<const CRecipeSO* const> recipes) {
  for (const CRecipeSO* recipe : recipes)
    if (recipe && recipe->EvaluateRecipe(items)) return recipe;
  return nullptr;
}

std::optional<STapPlan> PlanTaps(std::span<const SPropView> props,
                                 std::span<const EItemType> placed, int slot_count,
                                 std::span<const CRecipeSO* const> recipes,
                                 std::span<const SBystanderView> bystanders,
                                 const SEmitterView& emitter) {
  const int remaining = slot_count - static_cast<int>(placed.size());
  // With 3 slots and 1 item placed, 2 taps are planned; a full station gives no plan.
  if (remaining <= 0) return std::nullopt;
  Search search(props, remaining, recipes, bystanders, emitter);
  return search.Run(placed);
}

}  // namespace entourage
