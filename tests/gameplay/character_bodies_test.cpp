// The character base on the real character model: which body shows for a recipe, the
// animator parameters, the clothing pieces, and the neutral bystander taking the player's type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character_fixture.h"
#include "gameplay/base_character_controller.h"
#include "gameplay/neutor_changer.h"
#include "platform/anim/animator.h"
#include "platform/render/renderer.h"

namespace entourage::test {
namespace {

using I = EItemType;
using P = EClothingPieces;

// The position is the item value: Money 0, Guitar 1, Book 2, Weight 3. Body() and BodiesShown()
// index by it, so reordering this list breaks the expected vectors below.
const char* const kBodies[] = {"RichBody", "SingerBody", "NerdBody", "FitBody"};  // by EItemType
const char* const kRegions[] = {"Head", "Body", "Hand", "Feet"};
const char* const kStyles[] = {"Rich", "Nerd", "Fit", "Singer"};

// A bystander-like character: the base controller over a copy of the character model.
class CharacterBodyTest : public ::testing::Test {
 protected:
  // The types are registered and animation is installed before the first character is made,
  // because MakeCharacter clones a prefab and fetches its Animator at once.
  CharacterBodyTest() : W(ENTOURAGE_CONTENT_DIR) {
    RegisterCharacterTestTypes();
    engine::InstallAnim(W.World);
    Character = MakeCharacter("Bystander");
  }

  // Each call points Model at the newest copy, and Body(), Placeholder() and BodiesShown() follow
  // it. A test that makes another character therefore inspects that one, while Character still
  // refers to the one from the constructor.
  CBaseCharacterController* MakeCharacter(const std::string& name) {
    engine::SceneObject* root = W.Make(name);
    auto* character = root->AddComponent<CBaseCharacterController>();
    Model = W.World.Clone(*W.World.GetContent().GetPrefab("CharacterModel"), root);
    character->Gender = EGender::Female;
    character->CharacterBody = root;
    character->InnerBody = Model;
    character->PlaceHolderBody = Model->Find("PlaceHolder");
    // The placeholder's animator is the starting one; a successful body change is expected to
    // replace it with the animator of the shown body.
    character->AnimController = Model->Find("PlaceHolder")->GetComponent<engine::Animator>();
    for (const char* body : kBodies) character->RealBodies.emplace_back(Model->Find(body));
    // The pointers stand in the same order as kRegions, since one index picks both the list and
    // the path. For r = 2 and style "Fit" the path is "Clothes/Hand/HandFit", which goes into
    // HandPieces.
    CBaseCharacterController::PieceList* regions[] = {
        &character->HeadPieces, &character->BodyPieces, &character->HandPieces,
        &character->FeetPieces};
    for (int r = 0; r < 4; ++r)
      for (const char* style : kStyles)
        regions[r]->emplace_back(
            Model->Find(std::string("Clothes/") + kRegions[r] + "/" + kRegions[r] + style));
    return character;
  }

  // The caller owns the recipe. RecipeData only receives the raw pointer, so the returned owner
  // has to be kept for as long as the character uses it.
  std::unique_ptr<CRecipeSO> MakeRecipe(std::vector<I> ingredients) {
    auto recipe = std::make_unique<CRecipeSO>();
    recipe->Ingredients = std::move(ingredients);
    return recipe;
  }

  engine::SceneObject* Body(int index) const { return Model->Find(kBodies[index]); }
  engine::SceneObject* Placeholder() const { return Model->Find("PlaceHolder"); }
  // Reads each body's own switch, not whether its parents are active, in item order. {false, true,
  // false, false} means that only SingerBody is on.
  std::vector<bool> BodiesShown() const {
    std::vector<bool> shown;
    for (int i = 0; i < kItemTypeCount; ++i) shown.push_back(Body(i)->IsActiveSelf());
    return shown;
  }

  TestWorld W;
  CBaseCharacterController* Character = nullptr;
  engine::SceneObject* Model = nullptr;
};

TEST_F(CharacterBodyTest, SpawnShowsTheFirstItemsBodyWholeWithItsAnimatorAndDominantParameters) {
  for (int first = 0; first < kItemTypeCount; ++first) {
    SCOPED_TRACE(kBodies[first]);
    CBaseCharacterController* character = MakeCharacter(std::string("C") + std::to_string(first));
    // Only the first ingredient differs between the rounds. The fixed Money and Weight behind it
    // show that later items have no say in the body.
    auto recipe = MakeRecipe({static_cast<I>(first), I::Money, I::Weight});
    character->RecipeData = recipe.get();
    // Authored: the real bodies start dissolved, so the dissolve transition can fade them in.
    for (auto* r : Body(first)->GetComponentsInChildren<engine::Renderer>(true))
      EXPECT_FLOAT_EQ(r->GetFloat(engine::Renderer::kDissolve), 1);

    // Does the whole change at once: placeholder off, one body on, its dissolve taken from 1 to 0,
    // and the controller's animator replaced.
    character->ChangeAtSpawn();
    EXPECT_FALSE(Placeholder()->IsActiveSelf());
    std::vector<bool> expected(kItemTypeCount, false);
    expected[first] = true;
    EXPECT_EQ(BodiesShown(), expected);
    auto renderers = Body(first)->GetComponentsInChildren<engine::Renderer>(true);
    // Without a minimum count the loop below would pass on a body that has no renderers at all.
    ASSERT_GE(renderers.size(), 3u);
    for (auto* r : renderers) EXPECT_FLOAT_EQ(r->GetFloat(engine::Renderer::kDissolve), 0);
    ASSERT_TRUE(character->AnimController);
    EXPECT_EQ(&character->AnimController->GetSceneObject(), Body(first));
    EXPECT_EQ(character->AnimController->GetInteger("Dominant"), first);
    // The Female set in MakeCharacter is written as 1, next to the item value in "Dominant".
    EXPECT_EQ(character->AnimController->GetInteger("Gender"), 1);
  }
}

TEST_F(CharacterBodyTest, ATransitionSwitchShowsTheBodyBesideThePlaceholder) {
  auto recipe = MakeRecipe({I::Guitar, I::Book});
  Character->RecipeData = recipe.get();
  // Unlike ChangeAtSpawn, this leaves the placeholder on and the dissolve untouched, and returns
  // the body it switched on. The caller gets both bodies visible at once for the blend.
  engine::SceneObject* shown = Character->ChangeBodies();
  EXPECT_EQ(shown, Body(1));
  EXPECT_TRUE(Placeholder()->IsActiveSelf());
  EXPECT_EQ(BodiesShown(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Character->AnimController->GetInteger("Dominant"), 1);
  // Still dissolved: the transition fades it in.
  EXPECT_FLOAT_EQ(
      Body(1)->GetComponentInChildren<engine::Renderer>()->GetFloat(engine::Renderer::kDissolve),
      1);
}

TEST_F(CharacterBodyTest, ARecipeWithoutABodyIsLoggedAndChangesNothing) {
  struct Case {
    const char* Name;
    std::vector<I> Ingredients;
    bool WithRecipe;
    size_t BodyCount;
    const char* Logged;
  } cases[] = {
      {"no recipe", {}, false, 4, "field \"RecipeData\": ChangeAtSpawn: no recipe"},
      {"no ingredients", {}, true, 4, "has no first ingredient"},
      {"no body for the item",
       {I::Weight},
       true,
       3,
       "field \"RealBodies\": ChangeAtSpawn: no body at index 3 (Weight)"},
      {"no item at all", {static_cast<I>(12)}, true, 4, "has no first ingredient"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new capture for each case keeps a message from an earlier round from satisfying this
    // round's checks.
    LogCapture log;
    CBaseCharacterController* character = MakeCharacter(c.Name);
    auto recipe = MakeRecipe(c.Ingredients);
    character->RecipeData = c.WithRecipe ? recipe.get() : nullptr;
    character->RealBodies.resize(c.BodyCount);
    engine::Animator* before = character->AnimController.Get();
    // Both ways of changing the body are tried on the same broken setup; neither may hide the
    // placeholder, show a body or swap the animator.
    character->ChangeAtSpawn();
    EXPECT_EQ(character->ChangeBodies(), nullptr);
    EXPECT_TRUE(Placeholder()->IsActiveSelf());
    EXPECT_EQ(BodiesShown(), std::vector<bool>(kItemTypeCount, false));
    EXPECT_EQ(character->AnimController.Get(), before);
    EXPECT_TRUE(log.Contains(c.Logged)) << testing::PrintToString(log.Lines);
    EXPECT_TRUE(log.Contains("CBaseCharacterController on \"/" + std::string(c.Name) + "\""));
  }
}

// Uses a hand-built controller with three bools, so that states without a matching parameter can
// be tried as well.
TEST_F(CharacterBodyTest, AnimStateWritesEveryBoolButLeavesDominantAndGender) {
  engine::AnimatorController controller;
  controller.SetName("Edge");
  for (auto [name, kind] : {std::pair{"Dominant", engine::EAnimatorParameterKind::Int},
                            std::pair{"Gender", engine::EAnimatorParameterKind::Int},
                            std::pair{"Idle", engine::EAnimatorParameterKind::Bool},
                            std::pair{"Walk", engine::EAnimatorParameterKind::Bool},
                            std::pair{"Win", engine::EAnimatorParameterKind::Bool}})
    controller.Parameters.push_back({name, kind, 0});
  engine::AnimatorLayerDef layer;
  layer.Name = "Base";
  layer.States.push_back({});
  layer.States.back().Name = "Idle";
  controller.Layers.push_back(layer);
  auto* animator = W.Make("Edge")->AddComponent<engine::Animator>();
  animator->Controller = &controller;
  Character->AnimController = animator;
  // The starting values differ from what a reset would leave. Two bools are on at once, so
  // switching off only the previous state's bool would not be enough to pass.
  animator->SetInteger("Dominant", 3);
  animator->SetInteger("Gender", 1);
  animator->SetBool("Idle", true);
  animator->SetBool("Win", true);

  Character->SetAnimState(EAnimationState::Walk);
  EXPECT_EQ(animator->GetInteger("Dominant"), 3);
  EXPECT_EQ(animator->GetInteger("Gender"), 1);
  EXPECT_TRUE(animator->GetBool("Walk"));
  EXPECT_FALSE(animator->GetBool("Idle"));
  EXPECT_FALSE(animator->GetBool("Win"));
  // "Run" and "Fail" are not parameters of this controller: a state without one leaves
  // every bool false.
  Character->SetAnimState(EAnimationState::Fail);
  for (const char* b : {"Idle", "Walk", "Win"}) EXPECT_FALSE(animator->GetBool(b)) << b;
}

TEST_F(CharacterBodyTest, TheCharacterControllerHasExactlyOneStateBoolSetAfterEachAnimState) {
  auto recipe = MakeRecipe({I::Book});
  Character->RecipeData = recipe.get();
  Character->ChangeAtSpawn();
  // The recipe's Book gave "Dominant" the value 2; this overrides it with 3. If setting a state
  // wrote the recipe's item again, the check in the loop would see 2.
  Character->SetDominantAnim(I::Weight);
  engine::Animator* animator = Character->AnimController.Get();
  ASSERT_TRUE(animator);
  // The names must stand in the order of the EAnimationState values, because s serves both as the
  // state and as the index of the one bool expected to be true.
  const char* const names[] = {"Idle", "Walk", "Run", "Win", "Fail"};
  for (int s = 0; s < 5; ++s) {
    Character->SetAnimState(static_cast<EAnimationState>(s));
    for (int b = 0; b < 5; ++b)
      EXPECT_EQ(animator->GetBool(names[b]), b == s) << names[s] << " " << names[b];
    EXPECT_EQ(animator->GetInteger("Dominant"), 3);
    EXPECT_EQ(animator->GetInteger("Gender"), 1);
  }
}

TEST_F(CharacterBodyTest, ClothingSwitchesOnTheEquippedPiecesOnlyAndNeverSwitchesOff) {
  engine::SceneObject* head_nerd = Model->Find("Clothes/Head/HeadNerd");
  head_nerd->SetActive(true);  // already on, not equipped: stays on
  engine::SceneObject* stray = W.Make("Stray", Model);
  // Pieces are recognised by their tag, so an unknown one has to be passed over without being
  // switched on.
  stray->SetTag("Hat");  // names no piece
  stray->SetActive(false);
  Character->HeadPieces.emplace_back(stray);
  // The value 99 is no clothing piece; it must neither match anything nor stop the other two from
  // being applied.
  Character->Equipped = {P::BodyRich, P::FeetFit, static_cast<P>(99)};
  // Fills Clothes from the piece lists and must run before SetClothings, which does the switching.
  // The count is four, as there are region lists, although HeadPieces holds five objects and three
  // values are equipped.
  Character->CrateAndAssignClothes();
  ASSERT_EQ(Character->Clothes.size(), 4u);
  Character->SetClothings();

  std::vector<std::string> on;
  for (const char* region : kRegions)
    for (const char* style : kStyles) {
      const std::string piece = std::string(region) + style;
      if (Model->Find("Clothes/" + std::string(region) + "/" + piece)->IsActiveSelf())
        on.push_back(piece);
    }
  // The result follows the order of the loops, region first and then style. HeadNerd appears only
  // because it was on beforehand.
  EXPECT_EQ(on, (std::vector<std::string>{"HeadNerd", "BodyRich", "FeetFit"}));
  EXPECT_FALSE(stray->IsActiveSelf());
}

TEST_F(CharacterBodyTest, RecipeClothesGiveTheLooksListAndShowTheBody) {
  auto* recipe =
      dynamic_cast<CRecipeSO*>(W.World.GetContent().GetAsset("RecipeGuitarGuitarWeight"));
  ASSERT_TRUE(recipe);
  Character->RecipeData = recipe;
  // One call does both jobs: it copies the look's pieces into Equipped, in the order head, body,
  // hand, feet, and shows the body of the first ingredient, Guitar at index 1.
  recipe->SetClothes(*Character);
  EXPECT_EQ(Character->Equipped,
            (std::vector<P>{P::HeadSinger, P::BodySinger, P::HandSinger, P::FeetSinger}));
  EXPECT_EQ(BodiesShown(), (std::vector<bool>{false, true, false, false}));
}

// ---- the neutral bystander -------------------------------------------------------------

class NeutorChangerTest : public CharacterBodyTest {
 protected:
  NeutorChangerTest() {
    Level = W.Make("Level")->AddComponent<CTestLevel>();
    Changer = Character->GetSceneObject().AddComponent<CNeutorChanger>();
    Changer->IsStillNeuter = true;
    Changer->AIController = Character;
    // A player that takes no part in the frame: only its recipe is read.
    engine::SceneObject* holder = W.Make("PlayerHolder");
    holder->SetActive(false);
    Player = holder->AddComponent<CPlayerController>();
    // The two recipes lead to different bodies, Money to index 0 and Book to index 2, so a wrong
    // second change would be visible.
    Rich = MakeRecipe({I::Money, I::Book, I::Guitar});
    Nerd = MakeRecipe({I::Book});
  }
  CTestLevel* Level = nullptr;
  CNeutorChanger* Changer = nullptr;
  CPlayerController* Player = nullptr;
  // These belong to the derived fixture, so they are destroyed before the base fixture's world and
  // its characters.
  std::unique_ptr<CRecipeSO> Rich, Nerd;
};

TEST_F(NeutorChangerTest, TakesThePlayersRecipeAndBodyOnTheFirstContactOnly) {
  W.Step();  // the bystander's first frame: no player in the level yet
  Player->RecipeData = Rich.get();
  // The changer is never handed the player directly; it has to find it through the level, which is
  // why setting this field is enough.
  Level->Player = Player;
  Changer->ChangeBody();
  EXPECT_FALSE(Changer->IsStillNeuter);
  EXPECT_EQ(Character->RecipeData.Get(), Rich.get());
  EXPECT_EQ(BodiesShown(), (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(Placeholder()->IsActiveSelf());

  Player->RecipeData = Nerd.get();
  // The first contact cleared IsStillNeuter, so the player's new recipe is ignored and the
  // bystander keeps the Money body.
  Changer->ChangeBody();
  EXPECT_EQ(Character->RecipeData.Get(), Rich.get());
  EXPECT_EQ(BodiesShown(), (std::vector<bool>{true, false, false, false}));
}

// A contact that finds no player or no recipe must not use up the one change. The flag stays set
// through two such attempts, and the third, with a recipe, succeeds.
TEST_F(NeutorChangerTest, StaysNeutralWhileThereIsNoPlayerWithARecipe) {
  W.Step();
  Changer->ChangeBody();  // no player at all
  EXPECT_TRUE(Changer->IsStillNeuter);
  Level->Player = Player;  // a player still on the showroom, without a recipe
  Changer->ChangeBody();
  EXPECT_TRUE(Changer->IsStillNeuter);
  EXPECT_FALSE(Character->RecipeData);
  EXPECT_TRUE(Placeholder()->IsActiveSelf());
  Player->RecipeData = Nerd.get();
  Changer->ChangeBody();
  EXPECT_FALSE(Changer->IsStillNeuter);
  EXPECT_EQ(BodiesShown(), (std::vector<bool>{false, false, true, false}));
}

TEST_F(NeutorChangerTest, ABystanderThatIsNotNeutralIsNeverChanged) {
  Changer->IsStillNeuter = false;
  Player->RecipeData = Rich.get();
  // Player and recipe are both in place, so the cleared flag is the only thing that can hold back
  // the change.
  Level->Player = Player;
  Changer->ChangeBody();
  EXPECT_FALSE(Character->RecipeData);
  EXPECT_TRUE(Placeholder()->IsActiveSelf());
}

}  // namespace
}  // namespace entourage::test
