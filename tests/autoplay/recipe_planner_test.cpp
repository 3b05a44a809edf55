// Choosing the character: the attraction rule the planner predicts, and the tap orders it
// finds under the fusing station's rules (first satisfied recipe wins, membership not count)
// and the props' (a tap hides the rest of the prop's group).
#include "autoplay/recipe_planner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gameplay/character_so.h"
#include "gameplay/recipe_so.h"

namespace entourage {
namespace {

using enum EItemType;

class RecipeBook {
 public:
  const CRecipeSO* Add(std::vector<EItemType> items, float strength = 0.6f) {
    auto look = std::make_unique<CCharacterSO>();
    look->FeromenStrength = strength;
    auto recipe = std::make_unique<CRecipeSO>();
    recipe->CharacterInfo = look.get();
    recipe->Ingredients = std::move(items);
    Looks.push_back(std::move(look));
    Recipes.push_back(std::move(recipe));
    Order.push_back(Recipes.back().get());
    return Order.back();
  }
  std::vector<const CRecipeSO*> Order;

 private:
  std::vector<std::unique_ptr<CCharacterSO>> Looks;
  std::vector<std::unique_ptr<CRecipeSO>> Recipes;
};

SBystanderView Wanting(std::vector<EItemType> wants) {
  return {std::move(wants), false, false, 0, EGender::Male};
}

TEST(Attraction, PredictsTheFollowerRule) {
  struct Case {
    const char* Name;
    std::vector<EItemType> Items;
    float Strength;
    SBystanderView Bystander;
    SEmitterView Emitter;
    bool Expected;
  };
  const SEmitterView any{true, EGender::Male};
  const std::vector<Case> cases = {
      {"one pair of one item", {Money, Book, Weight}, 0.6f, Wanting({Book}), any, true},
      {"no pair", {Money, Guitar, Weight}, 0.6f, Wanting({Book}), any, false},
      {"more pairs than items", {Book, Book, Weight}, 0.6f, Wanting({Book}), any, false},
      {"fewer pairs than items follow too",
       {Money, Guitar, Guitar},
       0.6f,
       Wanting({Money, Book, Weight}),
       any,
       true},
      {"neutral follows a recipe of different items",
       {Money, Guitar, Weight},
       0.6f,
       {{Book}, true, false, 0, EGender::Male},
       any,
       true},
      {"neutral counts a repeated item in both lists",
       {Weight, Weight, Book},
       0.6f,
       {{Book}, true, false, 0, EGender::Male},
       any,
       false},
      {"threshold reached", {Money}, 0.6f, {{}, false, true, 0.6f, EGender::Male}, any, true},
      {"threshold missed", {Money}, 0.5f, {{}, false, true, 0.6f, EGender::Male}, any, false},
      {"same gender when it counts", {Book}, 0.6f, Wanting({Book}), {false, EGender::Male}, false},
      {"other gender when it counts",
       {Book},
       0.6f,
       {{Book}, false, false, 0, EGender::Female},
       {false, EGender::Male},
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Attracts(c.Items, c.Strength, c.Bystander, c.Emitter), c.Expected) << c.Name;
}

TEST(RecipePlanner, PicksTheTapsWhoseRecipeAttractsTheMostBystanders) {
  RecipeBook book;
  const CRecipeSO* mgb = book.Add({Money, Guitar, Book});
  const CRecipeSO* mbw = book.Add({Money, Book, Weight});
  const std::vector<SPropView> props = {{1, 10, Money}, {2, 10, Guitar}, {3, 20, Guitar},
                                        {4, 20, Book},  {5, 30, Money},  {6, 30, Weight}};
  const std::vector<SBystanderView> bystanders = {Wanting({Book}), Wanting({Book}), Wanting({Book}),
                                                  Wanting({Weight})};
  const auto plan = PlanTaps(props, {}, 3, book.Order, bystanders, {});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->Recipe, mbw);
  EXPECT_EQ(plan->Attracted, 4);
  ASSERT_EQ(plan->Taps.size(), 3u);
  std::vector<EItemType> items;
  for (int tap : plan->Taps) items.push_back(props[static_cast<size_t>(tap)].Item);
  EXPECT_EQ(FusedRecipe(items, book.Order), mbw);
  // Without the weight lifter the first recipe in the station's order does as well and wins.
  const auto readers_only =
      PlanTaps(props, {}, 3, book.Order, std::vector(bystanders.begin(), bystanders.end() - 1), {});
  ASSERT_TRUE(readers_only);
  EXPECT_EQ(readers_only->Recipe, mgb);
}

TEST(RecipePlanner, NeverCountsOnAPropItsGroupHid) {
  RecipeBook book;
  book.Add({Money, Money});
  book.Add({Book, Book});
  const CRecipeSO* mixed = book.Add({Money, Book});  // only a money and a book together make it
  const std::vector<SBystanderView> banker = {Wanting({Money})};
  // One group: tapping the money hides the book and the other way round.
  const std::vector<SPropView> one_group = {{1, 10, Money}, {2, 10, Book}};
  const auto hidden = PlanTaps(one_group, {}, 2, book.Order, banker, {});
  ASSERT_TRUE(hidden);
  EXPECT_NE(hidden->Recipe, mixed);
  EXPECT_EQ(hidden->Attracted, 0);
  EXPECT_EQ(hidden->Taps[0], hidden->Taps[1]);  // the prop still shown, tapped again
  // In two groups both can be had.
  const std::vector<SPropView> two_groups = {{1, 10, Money}, {2, 20, Book}};
  const auto both = PlanTaps(two_groups, {}, 2, book.Order, banker, {});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->Recipe, mixed);
  EXPECT_EQ(both->Attracted, 1);
}

TEST(RecipePlanner, FillsOnlyTheSlotsLeftAfterThePlacedItems) {
  RecipeBook book;
  const CRecipeSO* ggb = book.Add({Guitar, Guitar, Book});
  book.Add({Money, Money, Money});
  const std::vector<SPropView> props = {{1, 10, Guitar}, {2, 20, Book}, {3, 30, Money}};
  const std::vector<EItemType> placed = {Guitar};
  const std::vector<SBystanderView> banker = {Wanting({Money})};
  const auto plan = PlanTaps(props, placed, 3, book.Order, banker, {});
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->Recipe, ggb);  // the guitar already in the station rules out the money recipe
  EXPECT_EQ(plan->Taps.size(), 2u);
  EXPECT_FALSE(PlanTaps(props, std::vector<EItemType>{Guitar, Book, Money}, 3, book.Order, {}, {}));
}

}  // namespace
}  // namespace entourage
