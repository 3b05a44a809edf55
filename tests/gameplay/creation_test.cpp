// The character-creation area: the showroom, the item props, the fusing station with its
// recipe search and the timed hand-over to the play area.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/flow_fixture.h"
#include "app/product_specific_app.h"
#include "gameplay/character_creator.h"
#include "gameplay/combinable_item.h"
#include "gameplay/created_character_data_holder_so.h"
#include "gameplay/fuser.h"
#include "gates_fixture.h"
#include "platform/anim/register.h"
#include "platform/engine/operations.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"

namespace entourage::test {
namespace {

constexpr glm::vec3 kStand{0, 0, 10};
constexpr int kShowroomSize = 4;
constexpr float kW = 2;  // the hand-over unit

// The creation area of a level, built switched off and switched on at once, as the level
// switches it on: a station with three slots, a showroom of four player characters made from
// the real template, and four props (money, guitar, book, weights) in one group. A press at
// screen (x, y) casts a ray along +z from (x / 100, y / 100, -10).
class CreationTest : public GatesTest {
 protected:
  void SetUp() override { Build(/*showroom_first=*/false); }

  // Removes the area built last, so a test can build another.
  void TearDownArea() {
    W.World.Destroy(Area);
    W.World.Destroy(PlayArea);
    W.Step();
    Hide.clear();
    Homes.clear();
    Items.clear();
  }

  void Build(bool showroom_first) {
    engine::InstallAnim(W.World);
    Physics->SetScreenRayProvider([](glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) {
      origin = {screen.x / 100, screen.y / 100, -10};
      dir = {0, 0, 1};
      return true;
    });
    Created = std::make_unique<CCreatedCharacterDataHolderSO>();

    Area = W.Make("CreationLevel");
    Area->SetActive(false);
    PlayArea = W.Make("PlayLevel");
    PlayArea->SetActive(false);
    Level->CreationLevel = Area;
    Level->PlayLevel = PlayArea;

    if (showroom_first) MakeShowroom();
    MakeStation();
    if (!showroom_first) MakeShowroom();
    MakeProps();
    Area->SetActive(true);
    W.Step();
  }

  CRecipeSO* Recipe(const std::string& name) {
    auto* recipe = dynamic_cast<CRecipeSO*>(W.World.GetContent().GetAsset(name));
    EXPECT_TRUE(recipe) << name;
    return recipe;
  }

  void MakeStation() {
    engine::SceneObject* station = W.Make("Station", Area);
    for (int i = 0; i < 6; ++i) {
      engine::SceneObject* item = W.Make("Hide" + std::to_string(i), Area);
      item->SetActive(i != static_cast<int>(CFuser::kShownOnFuse));
      Hide.push_back(item);
    }
    engine::SceneObject* effect = W.Make("CreationEffect", Area);
    Effect = effect->AddComponent<engine::ParticleEffect>();
    Effect->PlayOnAwake = false;
    Fuser = station->AddComponent<CFuser>();
    Fuser->WaitBeforeLoadingNextSceneSec = kW;
    Fuser->CreationEffect = Effect;
    for (engine::SceneObject* item : Hide) Fuser->ItemsToHide.emplace_back(item);
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject* slot = W.Make("Slot" + std::to_string(i), station);
      slot->SetPosition({-2.0f + 2.0f * static_cast<float>(i), 1, 5});
      Fuser->Slots.emplace_back(slot);
    }
    Fuser->Recipes = {Recipe("RecipeMoneyMoneyBook"), Recipe("RecipeMoneyGuitarBook")};
  }

  void MakeShowroom() {
    engine::SceneObject* stand = W.Make("Stand", Area);
    stand->SetPosition(kStand);
    engine::SceneObject* showroom = W.Make("Showroom", Area);
    Creator = showroom->AddComponent<CCharacterCreator>();
    Creator->PlayerStand = stand;
    Creator->PlayerCharacters = Created.get();
    engine::SceneObject* templ = W.World.GetContent().GetPrefab("CharacterPlayer");
    ASSERT_TRUE(templ);
    for (int k = 0; k < kShowroomSize; ++k) {
      // Behind the pointer rays' origin, so no tap reaches them.
      const glm::vec3 home{-6.0f + 4.0f * static_cast<float>(k), 0, -30};
      engine::SceneObject* root = W.World.Clone(*templ, home, glm::quat(1, 0, 0, 0), Area);
      auto* character = root->GetComponentInChildren<CPlayerController>(true);
      ASSERT_TRUE(character);
      character->CanMove = false;  // showroom characters stand still until the play area
      Homes.push_back(home);
      Creator->Players.emplace_back(character);
      Creator->PlayerTemplates.emplace_back(templ);
    }
  }

  // Each prop is a box with its own renderer, all in one group, far right of the showroom.
  void MakeProps() {
    Props = W.Make("Props", Area);
    const EItemType types[] = {EItemType::Money, EItemType::Guitar, EItemType::Book,
                               EItemType::Weight};
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject* prop = W.Make(std::string(engine::EnumName(types[i])), Props);
      prop->SetPosition({20.0f + 4.0f * static_cast<float>(i), 1, 0});
      prop->AddComponent<engine::BoxCollider>();
      prop->AddComponent<engine::MeshRenderer>();
      engine::SceneObject* put = W.Make("PutEffect", prop);
      auto* item = prop->AddComponent<CCombinableItem>();
      item->ItemType = types[i];
      item->PutEffect = put->AddComponent<engine::ParticleEffect>();
      item->PutEffect->PlayOnAwake = false;
      Items.push_back(item);
    }
  }

  CCombinableItem* Prop(EItemType type) { return Items[static_cast<size_t>(type)]; }
  // Presses and releases the primary pointer over the prop's current place.
  void Tap(CCombinableItem* prop) {
    const glm::vec3 at = prop->GetSceneObject().GetPosition();
    const glm::vec2 screen{at.x * 100, at.y * 100};
    W.Input.SetPointer(true, screen);
    W.Step();
    W.Input.SetPointer(false, screen);
    W.Step();
  }
  void Drop(std::initializer_list<EItemType> items) {
    for (EItemType item : items) Fuser->AddToIngredientsList(item);
  }

  engine::SceneObject* BodyOf(int k) const {
    return Creator->Players[static_cast<size_t>(k)]->GetCharacterBody();
  }
  bool OnStand(int k) const { return glm::length(BodyOf(k)->GetPosition() - kStand) < 1e-4f; }
  bool AtHome(int k) const {
    return glm::length(BodyOf(k)->GetPosition() - Homes[static_cast<size_t>(k)]) < 1e-4f;
  }

  std::unique_ptr<CCreatedCharacterDataHolderSO> Created;
  engine::SceneObject* Area = nullptr;
  engine::SceneObject* PlayArea = nullptr;
  engine::SceneObject* Props = nullptr;
  std::vector<engine::SceneObject*> Hide;
  engine::ParticleEffect* Effect = nullptr;
  CFuser* Fuser = nullptr;
  CCharacterCreator* Creator = nullptr;
  std::vector<glm::vec3> Homes;
  std::vector<CCombinableItem*> Items;
};

// ---- the showroom ----------------------------------------------------------------------------

TEST_F(CreationTest, ShowroomStartsWithTheFirstCharacterOnTheStand) {
  EXPECT_TRUE(OnStand(0));
  EXPECT_EQ(CCharacterCreator::PlayerController.Get(), Creator->Players[0].Get());
  EXPECT_EQ(CFuser::Instance.Get(), Fuser);
}

TEST_F(CreationTest, ShowroomCyclesBothWaysAndWrapsAround) {
  Creator->Decrement();
  EXPECT_EQ(Creator->SelectedPlayerIndex, 3);
  EXPECT_TRUE(OnStand(3));
  EXPECT_TRUE(AtHome(0)) << "the deselected one goes back to its place";
  EXPECT_EQ(CCharacterCreator::PlayerController.Get(), Creator->Players[3].Get());

  Creator->Increment();
  EXPECT_EQ(Creator->SelectedPlayerIndex, 0);
  EXPECT_TRUE(OnStand(0));
  EXPECT_TRUE(AtHome(3));

  ASSERT_TRUE(engine::CallOperation(*Creator, "Increment"));  // the creation screen's arrows
  EXPECT_EQ(Creator->SelectedPlayerIndex, 1);
}

// The hand-over dissolves the character on the stand; it must stay the one that got the recipe.
TEST_F(CreationTest, ShowroomIsFixedOnceARecipeIsFused) {
  Creator->Increment();
  Drop({EItemType::Money, EItemType::Money, EItemType::Book});
  ASSERT_TRUE(Fuser->GetFuseItem());
  Creator->Increment();
  Creator->Decrement();
  Creator->Decrement();
  EXPECT_EQ(Creator->SelectedPlayerIndex, 1);
  EXPECT_TRUE(OnStand(1));
  EXPECT_EQ(CCharacterCreator::PlayerController.Get(), Creator->Players[1].Get());
}

// ---- props and slots -------------------------------------------------------------------------

TEST_F(CreationTest, TappedPropGoesToTheNextSlotAndItsGroupDisappears) {
  CCombinableItem* money = Prop(EItemType::Money);
  engine::SceneObject& body = money->GetSceneObject();
  engine::ParticleEffect* put = money->PutEffect.Get();
  Tap(money);
  EXPECT_EQ(body.GetPosition(), Fuser->Slots[0]->GetPosition());
  EXPECT_EQ(body.GetLocalScale(), glm::vec3(2, 2, 2));
  EXPECT_EQ(put->GetSceneObject().GetParent(), nullptr) << "the landing effect stays behind";
  EXPECT_TRUE(put->IsPlaying());
  EXPECT_EQ(Fuser->GetIngredients(), std::vector<EItemType>{EItemType::Money});
  EXPECT_TRUE(body.GetComponent<engine::MeshRenderer>()->IsEnabled());
  for (EItemType other : {EItemType::Guitar, EItemType::Book, EItemType::Weight})
    EXPECT_FALSE(Prop(other)->GetSceneObject().GetComponent<engine::MeshRenderer>()->IsEnabled())
        << engine::EnumName(other);

  // The same prop, tapped where it now lies, moves on and counts again.
  Tap(money);
  EXPECT_EQ(body.GetPosition(), Fuser->Slots[1]->GetPosition());
  EXPECT_EQ(Fuser->GetIngredients(), (std::vector<EItemType>{EItemType::Money, EItemType::Money}));
}

TEST_F(CreationTest, SlotsFillInOrderAndTheLastOneIsReused) {
  std::vector<glm::vec3> places;
  for (int i = 0; i < 5; ++i) places.push_back(Fuser->GetPlaceableSlot());
  const glm::vec3 last = Fuser->Slots[2]->GetPosition();
  EXPECT_EQ(places, (std::vector<glm::vec3>{Fuser->Slots[0]->GetPosition(),
                                            Fuser->Slots[1]->GetPosition(), last, last, last}));
  Fuser->ItemRemoved();
  EXPECT_EQ(Fuser->CurrentPlaceableSlotIndex, 1);
}

// ---- fusing ----------------------------------------------------------------------------------

TEST_F(CreationTest, FuseTakesTheFirstRecipeTheDroppedItemsSatisfy) {
  struct Case {
    std::vector<std::string> Recipes;
    std::vector<EItemType> Dropped;
    std::string Winner;  // empty: nothing matches
  };
  const EItemType M = EItemType::Money, G = EItemType::Guitar, B = EItemType::Book,
                  Wt = EItemType::Weight;
  const std::vector<Case> cases = {
      // Order does not matter.
      {{"RecipeMoneyMoneyBook", "RecipeMoneyGuitarBook"}, {B, M, M}, "RecipeMoneyMoneyBook"},
      // Membership, not count: the first recipe holds every dropped type, although no guitar came.
      {{"RecipeMoneyGuitarBook", "RecipeMoneyMoneyBook"}, {M, B, B}, "RecipeMoneyGuitarBook"},
      {{"RecipeMoneyMoneyBook", "RecipeMoneyGuitarBook"}, {G, B, M}, "RecipeMoneyGuitarBook"},
      {{"RecipeMoneyMoneyBook", "RecipeMoneyGuitarBook"}, {Wt, Wt, Wt}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Winner.empty() ? "no match" : c.Winner);
    TearDownArea();
    Build(false);
    Fuser->Recipes.clear();
    for (const std::string& name : c.Recipes) Fuser->Recipes.emplace_back(Recipe(name));
    int raised = 0;
    CRecipeSO* carried = nullptr;
    Fuser->SubscribeOnFuseSucceed([&](CRecipeSO* recipe) {
      ++raised;
      carried = recipe;
    });
    for (EItemType item : c.Dropped) Fuser->AddToIngredientsList(item);

    if (c.Winner.empty()) {
      EXPECT_EQ(Fuser->GetFuseItem(), nullptr);
      EXPECT_EQ(raised, 0);
      EXPECT_FALSE(Fuser->IsHandingOver());
      EXPECT_FALSE(Hide[CFuser::kShownOnFuse]->IsActiveSelf());
      EXPECT_EQ(Fuser->GetIngredients().size(), 3u) << "the station stays full";
      Fuser->AddToIngredientsList(M);
      EXPECT_EQ(raised, 0) << "no further item brings the list back to the slot count";
    } else {
      EXPECT_EQ(Fuser->GetFuseItem(), Recipe(c.Winner));
      EXPECT_EQ(raised, 1);
      EXPECT_EQ(carried, Recipe(c.Winner));
      EXPECT_TRUE(Fuser->IsHandingOver());
      EXPECT_TRUE(Hide[CFuser::kShownOnFuse]->IsActiveSelf()) << "shown at once";
    }
  }
}

TEST_F(CreationTest, FusedCharacterIsStoredAndTheOthersLeaveTheShowroom) {
  for (const bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite ? "overwrite" : "append");
    TearDownArea();
    Build(false);
    CRecipeSO* earlier = Recipe("RecipeMoneyGuitarBook");
    Created->AddToCharactersList({nullptr, earlier});
    Creator->OverWriteTheList = overwrite;
    Creator->Increment();
    Creator->Increment();
    Drop({EItemType::Book, EItemType::Money, EItemType::Money});

    CRecipeSO* fused = Recipe("RecipeMoneyMoneyBook");
    CPlayerController* chosen = Creator->Players[2].Get();
    EXPECT_EQ(chosen->GetCRecipe(), fused);
    for (int k = 0; k < kShowroomSize; ++k) EXPECT_EQ(BodyOf(k)->IsActiveSelf(), k == 2) << k;
    const std::vector<SCharacterData>& list = Created->GetCharacters();
    const SCharacterData made{Creator->PlayerTemplates[2], fused};
    if (overwrite) {
      EXPECT_EQ(list, std::vector<SCharacterData>{made});
    } else {
      ASSERT_EQ(list.size(), 2u);
      EXPECT_EQ(list[0].Recipe.Get(), earlier)
          << "entry 0, the first ever created, is still the one played";
      EXPECT_EQ(list[1], made);
    }
  }
}

// A combination that no recipe accepts leaves the station stuck, so the content check asks the
// station for every combination its props allow.
TEST_F(CreationTest, StationListsTheCombinationsNoRecipeAccepts) {
  const std::vector<EItemType> all = {EItemType::Money, EItemType::Guitar, EItemType::Book,
                                      EItemType::Weight};
  // Money-money-book and money-guitar-book accept exactly the ten choices without weights.
  const auto gaps = Fuser->FindUnmatchedCombinations(all);
  EXPECT_EQ(gaps.size(), 10u);
  for (const auto& gap : gaps)
    EXPECT_NE(std::find(gap.begin(), gap.end(), EItemType::Weight), gap.end());
  EXPECT_TRUE(
      Fuser->FindUnmatchedCombinations(std::vector<EItemType>{EItemType::Book, EItemType::Money})
          .empty());

  // The shipped recipes leave no gap over the four props.
  Fuser->Recipes.clear();
  for (const std::string& name : W.World.GetContent().ListFiles("assets"))
    if (name.rfind("Recipe", 0) == 0) Fuser->Recipes.emplace_back(Recipe(name));
  ASSERT_FALSE(Fuser->Recipes.empty());
  EXPECT_TRUE(Fuser->FindUnmatchedCombinations(all).empty());
}

// The station registers at creation, so a showroom that starts before it still subscribes.
TEST_F(CreationTest, ShowroomCreatedBeforeTheStationStillStoresTheCharacter) {
  TearDownArea();
  Build(/*showroom_first=*/true);
  Drop({EItemType::Money, EItemType::Money, EItemType::Book});
  ASSERT_EQ(Created->GetCharacters().size(), 1u);
  EXPECT_EQ(Created->GetCharacters()[0].Recipe.Get(), Recipe("RecipeMoneyMoneyBook"));
}

// With W = 2 s: [3] at once, the dissolve at 0.5 s, the effect and [5] off at 1.5 s, the play
// area at 3.1 s. Each wait ends on the first frame at or past its deadline.
TEST_F(CreationTest, HandOverShowsDissolvesPlaysAndSwitchesOnItsTimes) {
  CPlayerController* shown = Creator->Players[0].Get();
  engine::SceneObject* rich_body = shown->RealBodies[static_cast<size_t>(EItemType::Money)].Get();
  ASSERT_FALSE(rich_body->IsActiveSelf());

  Drop({EItemType::Money, EItemType::Money, EItemType::Book});
  const double fused = Now();
  EXPECT_TRUE(Hide[CFuser::kShownOnFuse]->IsActiveSelf());

  double dissolved = -1, effect = -1, switched = -1;
  ASSERT_TRUE(StepUntil([&] {
    const double t = Now() - fused;
    if (dissolved < 0 && rich_body->IsActiveSelf()) dissolved = t;
    if (effect < 0 && Effect->IsPlaying()) {
      effect = t;
      EXPECT_FALSE(Hide[CFuser::kHiddenOnEffect]->IsActiveSelf());
    }
    if (switched < 0 && PlayArea->IsActiveSelf()) switched = t;
    return switched >= 0;
  }));
  const double frame = 0.021;
  EXPECT_NEAR(dissolved, 0.25 * kW, frame);
  EXPECT_NEAR(effect, 0.75 * kW, 2 * frame);
  EXPECT_NEAR(switched, 1.55 * kW, 3 * frame);
  EXPECT_FALSE(Area->IsActiveSelf());
  EXPECT_FALSE(Level->Hide);
}

TEST_F(CreationTest, StationWithTooFewItemsToHideLogsAndStillHandsOver) {
  engine::SceneObject* other = W.Make("ShortStation");
  other->SetActive(false);
  other->AddComponent<CFuser>()->ItemsToHide.resize(2);
  other->SetActive(true);
  W.Step();
  EXPECT_TRUE(
      Logs.Contains("CFuser on \"/ShortStation\": field \"ItemsToHide\": needs 6 entries, has 2"));

  // The area's own station, cut short the same way, still takes the player to the play area.
  CFuser::Instance = Fuser;
  Fuser->ItemsToHide.resize(2);
  Drop({EItemType::Money, EItemType::Money, EItemType::Book});
  EXPECT_TRUE(StepUntil([&] { return PlayArea->IsActiveSelf(); }));
}

// ---- the game start in late-load mode ----------------------------------------------------------

// In late-load mode the level root is switched on inside the application's StartLevel, which
// raises the game-started notification right after, before any first frame of the level.
class CreationFlowTest : public FlowTest {};

TEST_F(CreationFlowTest, PropsAppearWhenTheGameStartsInLateLoadMode) {
  LogCapture logs;
  RegisterGatesAndCreationTypes();
  engine::SceneObject* props = nullptr;
  FlowOptions options;
  options.AddToScene = [&](engine::SceneObject& scene) {
    engine::World& w = Run->World;
    engine::SceneObject* level = scene.Find("Level 1");
    ASSERT_TRUE(level);
    engine::SceneObject* area = w.CreateObject("CreationLevel", level);
    auto* fuser = w.CreateObject("Station", area)->AddComponent<CFuser>();
    for (int i = 0; i < 6; ++i) {
      engine::SceneObject* item = w.CreateObject("Hide" + std::to_string(i), area);
      if (i == static_cast<int>(CFuser::kShownOnGameStart)) {
        item->SetActive(false);
        props = item;
      }
      fuser->ItemsToHide.emplace_back(item);
    }
  };
  Build(options);
  ASSERT_TRUE(StepUntil(EAppState::MainMenuEntered));
  EXPECT_FALSE(props->IsActiveInHierarchy());

  S.App->StartPlay();
  engine::SceneObject* level = S.LevelRoots[0];
  for (int i = 0; i < 20 && !level->IsActiveSelf(); ++i) Step();
  ASSERT_TRUE(level->IsActiveSelf());
  EXPECT_TRUE(props->IsActiveSelf()) << "in the very frame the level came on";
}

}  // namespace
}  // namespace entourage::test
