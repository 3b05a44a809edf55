// The character data assets: recipe matching, the look's clothing list, the created-character
// list, and the authored content (one identity per run, every drop combination has a recipe,
// every character file loads without an error).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character_fixture.h"
#include "gameplay/character_so.h"
#include "gameplay/created_character_data_holder_so.h"
#include "gameplay/recipe_so.h"
#include "support/test_world.h"

namespace entourage::test {
namespace {

using I = EItemType;
// One-letter shorthands keep the ingredient tables below readable. W8 rather than W avoids sharing
// a name with the W world member of the fixtures.
constexpr I M = I::Money, G = I::Guitar, B = I::Book, W8 = I::Weight;

// The rule under test is one-directional: the lengths must agree and each given item must occur
// somewhere among the ingredients. How often it occurs isn't compared. Against {M, M, B}, the drop
// {B, B, B} passes because B is an ingredient, though no M was given, while {M, G, B} fails on G
// alone.
TEST(RecipeTest, MatchesByMembershipOfEqualLengthListsInAnyOrder) {
  CRecipeSO recipe;
  recipe.Ingredients = {M, M, B};
  struct Case {
    std::vector<I> Given;
    bool Accepted;
  } cases[] = {
      {{M, M, B}, true},     {{B, M, B}, true},  {{M, B, B}, true},   {{B, M, M}, true},
      {{B, B, B}, true},     {{M, G, B}, false}, {{W8, M, M}, false}, {{M, B}, false},
      {{M, M, B, B}, false}, {{}, false},
  };
  for (const Case& c : cases) {
    // The first item is printed as -1 for the empty case, because reading element 0 of an empty
    // vector is undefined.
    SCOPED_TRACE(testing::Message() << "given " << c.Given.size() << " items, first "
                                    << (c.Given.empty() ? -1 : static_cast<int>(c.Given[0])));
    EXPECT_EQ(recipe.EvaluateRecipe(c.Given), c.Accepted);
  }
  // Lists of different lengths never match, even when every item does.
  recipe.Ingredients = {M, G};
  EXPECT_FALSE(recipe.EvaluateRecipe(std::vector<I>{M, G, G}));
  EXPECT_FALSE(recipe.EvaluateRecipe(std::vector<I>{M}));
}

// Bad values are refused on both sides. Given {M, M} against {-1, M}, plain membership would
// accept, since M is an ingredient, so the expected refusal shows that the recipe's own items are
// checked as well.
TEST(RecipeTest, AnItemValueOutsideTheVocabularyNeverMatches) {
  CRecipeSO recipe;
  recipe.Ingredients = {M, B};
  EXPECT_FALSE(recipe.EvaluateRecipe(std::vector<I>{M, static_cast<I>(7)}));
  recipe.Ingredients = {static_cast<I>(-1), M};
  EXPECT_FALSE(recipe.EvaluateRecipe(std::vector<I>{M, M}));
  // The result is empty instead of falling back to a default, which matters because Money has the
  // value 0 and would otherwise look like a real answer.
  EXPECT_FALSE(recipe.GetBodyType());  // no body for a first item that is no item
  recipe.Ingredients = {};
  EXPECT_FALSE(recipe.GetBodyType());
}

// The list keeps duplicates and order. After three additions it is {HeadRich, FeetFit, HeadRich};
// one removal takes entry 0 and leaves {FeetFit, HeadRich}.
TEST(CharacterLookTest, ClothingListAppendsAndRemovesTheFirstOccurrenceOnly) {
  CCharacterSO look;
  // A look that nobody has filled in already has usable values: Money as dominant type and a
  // strength of 0.6.
  EXPECT_EQ(look.GetDominantType(), I::Money);
  EXPECT_FLOAT_EQ(look.GetFeromenStrength(), 0.6f);
  look.AddToEquippedItemsList(EClothingPieces::HeadRich);
  look.AddToEquippedItemsList(EClothingPieces::FeetFit);
  look.AddToEquippedItemsList(EClothingPieces::HeadRich);
  look.RemoveFromEquippedItemList(EClothingPieces::HeadRich);
  EXPECT_EQ(look.GetEquippedItems(),
            (std::vector<EClothingPieces>{EClothingPieces::FeetFit, EClothingPieces::HeadRich}));
  look.RemoveFromEquippedItemList(EClothingPieces::BodyNerd);  // not there: nothing happens
  EXPECT_EQ(look.GetEquippedItems().size(), 2u);
}

class CreatedCharactersTest : public ::testing::Test {
 protected:
  // Distinct records: each names its own template object.
  SCharacterData Make(const char* name) {
    // The recipe stays null in these records, so the template pointer alone tells them apart. A
    // second call gives a new object, hence a record unequal to the earlier ones.
    Templates.push_back(W.Make(name));
    return {Templates.back(), nullptr};
  }
  // Members are destroyed in reverse order, so the holder and its records go before the world that
  // made their template objects.
  TestWorld W;
  std::vector<engine::SceneObject*> Templates;
  CCreatedCharacterDataHolderSO Holder;
};

TEST_F(CreatedCharactersTest, AddAtIndexReplacesInsideTheListAppendsAtItsEndAndRefusesBeyond) {
  LogCapture log;
  const SCharacterData x = Make("X");
  Holder.AddToCharactersListAt(x, 0);  // empty list: appended
  ASSERT_EQ(Holder.GetCharacters().size(), 1u);
  EXPECT_EQ(Holder.GetDefaultCharacterData(), x);

  const SCharacterData a = Make("A"), b = Make("B"), c = Make("C");
  Holder.ResetCharacterList();
  for (const auto& d : {a, b, c}) Holder.AddToCharactersList(d);
  // Index 0 lies below the count of 3, so B and C keep their places and only A is lost.
  Holder.AddToCharactersListAt(x, 0);  // three entries: entry 0 replaced, still three
  EXPECT_EQ(Holder.GetCharacters(), (std::vector<SCharacterData>{x, b, c}));

  // The index equal to the count is the one position past the last entry that is still accepted;
  // the list grows from 3 to 4.
  Holder.AddToCharactersListAt(a, 3);  // at the count: appended
  EXPECT_EQ(Holder.GetCharacters().size(), 4u);
  // With four entries, 4 would still append, so 5 is the first index refused at the top and -1 the
  // first at the bottom. Both leave the list as it was.
  for (int bad : {5, -1}) {
    Holder.AddToCharactersListAt(b, bad);
    EXPECT_EQ(Holder.GetCharacters(), (std::vector<SCharacterData>{x, b, c, a})) << bad;
  }
  // Exactly two messages: one for each refused index, and none for the earlier append or
  // replacement, which this capture also covered.
  EXPECT_EQ(log.Count("cannot put a character at index"), 2);
}

TEST_F(CreatedCharactersTest, ReadingOutsideTheListIsLoggedAndGivesAnEmptyRecord) {
  LogCapture log;
  // The default character is entry 0, so asking for it on an empty list takes the same logged path
  // as a bad index.
  EXPECT_EQ(Holder.GetDefaultCharacterData(), SCharacterData{});
  EXPECT_TRUE(log.Contains("no created character at index 0 (the list holds 0)"));
  const SCharacterData a = Make("A");
  Holder.AddToCharactersList(a);
  EXPECT_EQ(Holder.GetCharacterAt(0), a);
  // Index 1 equals the count here. Adding at that index would append, but reading there is out of
  // range and must not create an entry.
  EXPECT_EQ(Holder.GetCharacterAt(1), SCharacterData{});
  EXPECT_EQ(Holder.GetCharacterAt(-3), SCharacterData{});
  EXPECT_EQ(Holder.GetCharacters().size(), 1u);
}

TEST_F(CreatedCharactersTest, RemoveTakesTheFirstEqualEntryOnly) {
  const SCharacterData a = Make("A"), b = Make("B");
  for (const auto& d : {a, b, a}) Holder.AddToCharactersList(d);
  Holder.RemoveFromCharacterList(a);
  EXPECT_EQ(Holder.GetCharacters(), (std::vector<SCharacterData>{b, a}));
  // The record has a new template, so it equals no entry and the list of two stays whole.
  Holder.RemoveFromCharacterList(Make("Other"));
  EXPECT_EQ(Holder.GetCharacters().size(), 2u);
  Holder.ResetCharacterList();
  EXPECT_TRUE(Holder.GetCharacters().empty());
}

// ---- the authored content ------------------------------------------------------------------

class CharacterContentTest : public ::testing::Test {
 protected:
  CharacterContentTest() : W(ENTOURAGE_CONTENT_DIR) { RegisterCharacterTestTypes(); }
  template <class T>
  T* Asset(const std::string& name) {
    // An asset of another type becomes null through the cast, so the tests assert the pointer
    // before they use it.
    return dynamic_cast<T*>(W.World.GetContent().GetAsset(name));
  }
  TestWorld W;
};

TEST_F(CharacterContentTest, CreatedCharacterListKeepsOneIdentityAndItsChangesAcrossSceneLoads) {
  auto* holder = Asset<CCreatedCharacterDataHolderSO>("CreatedCharacterDataHolder");
  ASSERT_TRUE(holder);
  EXPECT_TRUE(holder->GetCharacters().empty());
  auto* recipe = Asset<CRecipeSO>("RecipeMoneyMoneyBook");
  ASSERT_TRUE(recipe);
  engine::SceneObject* player_template = W.World.GetContent().GetPrefab("CharacterPlayer");
  ASSERT_TRUE(player_template);
  // The list was just checked to be empty, so index 0 appends. Both pointers come from the content
  // rather than from the scene that is about to be replaced.
  holder->AddToCharactersListAt({player_template, recipe}, 0);

  W.World.LoadSceneNow("Another", [](engine::SceneObject&) {});
  W.Step();
  auto* again = Asset<CCreatedCharacterDataHolderSO>("CreatedCharacterDataHolder");
  // Pointer equality is the point: a reloaded copy with equal values would fail here, and the
  // stored choice would be lost between scenes.
  EXPECT_EQ(again, holder);
  ASSERT_EQ(again->GetCharacters().size(), 1u);
  EXPECT_EQ(again->GetDefaultCharacterData().Recipe.Get(), recipe);
  EXPECT_EQ(again->GetDefaultCharacterData().PlayerTemplate.Get(), player_template);
}

// The fusing station tries its recipes in order and takes the first that accepts the three
// dropped items. Searched in this order (single-item recipes first, then pairs, then
// triples), every drop finds a recipe, and a drop of one item kind gets that kind's body.
TEST_F(CharacterContentTest, EveryThreeItemDropFindsARecipeInTheSearchOrder) {
  const std::vector<std::string> order = {
      "RecipeMoneyMoneyMoney",    "RecipeGuitarGuitarGuitar", "RecipeBookBookBook",
      "RecipeWeightWeightWeight", "RecipeMoneyMoneyGuitar",   "RecipeMoneyMoneyBook",
      "RecipeMoneyMoneyWeight",   "RecipeGuitarGuitarBook",   "RecipeGuitarGuitarWeight",
      "RecipeBookBookWeight",     "RecipeMoneyGuitarBook",    "RecipeMoneyGuitarWeight",
      "RecipeMoneyBookWeight",    "RecipeGuitarBookWeight"};
  std::vector<CRecipeSO*> recipes;
  for (const auto& name : order) {
    recipes.push_back(Asset<CRecipeSO>(name));
    // Asserting inside the loop ends the test at the first missing asset, before the null pointer
    // is used on the following lines.
    ASSERT_TRUE(recipes.back()) << name;
    ASSERT_TRUE(recipes.back()->GetCharacterData()) << name;
    EXPECT_EQ(recipes.back()->GetCharacterData()->GetDominantType(), recipes.back()->Ingredients[0])
        << name;
  }
  // Runs through all 4 x 4 x 4 = 64 ordered drops, so every arrangement of the same items is tried
  // too.
  for (int a = 0; a < kItemTypeCount; ++a)
    for (int b = 0; b < kItemTypeCount; ++b)
      for (int c = 0; c < kItemTypeCount; ++c) {
        const std::vector<I> drop = {static_cast<I>(a), static_cast<I>(b), static_cast<I>(c)};
        const CRecipeSO* found = nullptr;
        for (const CRecipeSO* r : recipes) {
          if (r->EvaluateRecipe(drop)) {
            found = r;
            // Stopping at the first match is essential. A drop of three Books is also accepted by
            // any three-item recipe with a Book among its ingredients, so a later match could give
            // another body.
            break;
          }
        }
        ASSERT_TRUE(found) << a << b << c;
        if (a == b && b == c) {
          EXPECT_EQ(found->GetBodyType(), static_cast<I>(a));
        }
      }
}

TEST_F(CharacterContentTest, EveryCharacterFileLoadsWithoutAnError) {
  std::vector<std::string> problems;
  // Looking for the prefix at position 0 only tests whether the path starts with "scenes/". A
  // scene whose name contains "Character" is therefore still left out.
  for (const engine::LoadError& e : W.World.GetContent().CheckAll()) {
    // The character prefabs and assets; scenes that show characters need the level's types too.
    const bool mine =
        e.File.rfind("scenes/", 0) != 0 && (e.File.find("Character") != std::string::npos ||
                                            e.File.find("Recipe") != std::string::npos);
    if (mine) problems.push_back(e.Format());
  }
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

}  // namespace
}  // namespace entourage::test
