// Putting a level together and taking it to its end: the follower list, the spawn, the
// solution assigner, the switch from creation to play, the finish (line-up, glide, outcome)
// and the small level pieces (target follower, spectators).
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "attraction_fixture.h"
#include "gameplay/character_creator.h"
#include "gameplay/character_so.h"
#include "gameplay/created_character_data_holder_so.h"
#include "gameplay/crowd.h"
#include "gameplay/door_controller.h"
#include "gameplay/player_spawner.h"
#include "gameplay/solution_assigner.h"
#include "gameplay/target_follower.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/transform_math.h"

namespace entourage::test {
namespace {

using enum EItemType;

// Shared setup for the level tests. A typical finish test spawns a player, gathers followers,
// moves the player into the finish volume and then runs the glide. Each helper leans on the state
// left by the one before: GatherFollowers and CrossFinish work on Root, so a player has to exist
// first, and RunSlide waits for a finish that has already started.
class LevelBuildTest : public AttractionTest {
 protected:
  LevelBuildTest() : Characters(std::make_unique<CCreatedCharacterDataHolderSO>()) {}

  // Entry 0 of the run's created characters: the content's player template with `recipe`.
  void CreateDefaultCharacter(const std::string& recipe) {
    // The holder starts empty, so the first call supplies entry 0. A test that skips this call
    // gets the spawner's failure path.
    Characters->AddToCharactersList({PlayerTemplate(), Recipe(recipe)});
  }

  // `count` bystanders next to the player that follow it from the next frame on.
  std::vector<CFeromenFollower*> GatherFollowers(int count) {
    std::vector<CFeromenFollower*> followers;
    for (int i = 0; i < count; ++i)
      followers.push_back(MakeBystander("Follower" + std::to_string(i),
                                        Root->GetPosition() + glm::vec3(i - 1, 0, 2),
                                        {Money, Guitar, Book}));
    // Joining happens during a frame, so the count is only right after this step.
    W.Step();
    EXPECT_EQ(Level->GetFollowerCount(), count);
    return followers;
  }

  // Walks the player into the finish line's trigger volume.
  void CrossFinish() {
    Root->SetPosition({0, 0, 60});
    // The loop ends on the first frame in which the finish has started, so checks made right after
    // this call see the very beginning of the line-up. If the finish had already started, no frame
    // is stepped at all.
    for (int i = 0; i < 5 && !Level->IsFinishStarted(); ++i) W.Step();
    // A failed assertion here returns from this helper only; the calling test goes on.
    ASSERT_TRUE(Level->IsFinishStarted());
  }
  void LeaveFinish() {
    Root->SetPosition({0, 0, 50});
    // The finish has to notice that the player is outside before a later entry can count as a new
    // one.
    W.Step(2);
  }

  // Steps until the glide has landed (or `limit` seconds passed); returns the glide's length.
  double RunSlide(double limit = 10) {
    // The limit is turned into a number of frames, and each of the two loops below may use all of
    // them: one to wait for the glide, one to follow it.
    const int frames = static_cast<int>(limit / W.World.GetTime().SimulatedStep());
    for (int i = 0; i < frames && !Level->CanPlayerSlide; ++i) W.Step();
    // Read after the glide has begun, so the line-up before it is not part of the returned length.
    const double start = Level->ref_time;
    for (int i = 0; i < frames && Level->CanPlayerSlide; ++i) {
      W.Step();
      // The frame that lands is left out, because the player is then back at the height of the row
      // and would spoil the checks for a constant glide height. Heights are appended and not
      // cleared, so call RunSlide once per test.
      if (Level->CanPlayerSlide) SlideHeights.push_back(Root->GetPosition().y);
    }
    return Now() - start;
  }

  EEndGameState Outcome() const { return Game->GetEndGameState(); }

  // Owned here, while spawners and assigners receive a plain pointer. It has to stay alive for as
  // long as they are stepped.
  std::unique_ptr<CCreatedCharacterDataHolderSO> Characters;
  std::vector<float> SlideHeights;
};

// ---- the follower list -----------------------------------------------------------------------

TEST_F(LevelBuildTest, FollowerListKeepsJoinOrderAndNotifiesOnlyOnJoinAndLeave) {
  engine::SceneObject* a = W.Make("A");
  engine::SceneObject* b = W.Make("B");
  engine::SceneObject* stranger = W.Make("Stranger");
  Level->AddFollowerToList(a);
  Level->AddFollowerToList(b);
  Level->AddFollowerToList(a);
  ASSERT_EQ(Level->GetFollowerCount(), 3);
  EXPECT_EQ(Level->GetFollowers()[2].Get(), a) << "the list takes duplicates";
  EXPECT_EQ(CountNotifications, 3);

  // The list goes from A, B, A to B, A. Removing the stranger then leaves both entries in place
  // but still raises the fifth notification.
  Level->RemoveFromTheList(a);
  EXPECT_EQ(Level->GetFollowers()[0].Get(), b) << "the oldest occurrence goes";
  Level->RemoveFromTheList(stranger);
  EXPECT_EQ(Level->GetFollowerCount(), 2);
  EXPECT_EQ(CountNotifications, 5) << "a removal notifies even when nothing was listed";

  EXPECT_TRUE(Level->RemoveFromTheListAtTheBack());
  EXPECT_FALSE(a->IsActiveSelf()) << "the newest follower disappears";
  LogCapture log;
  // Only B is left, so index 3 is out of range: it is logged and the list stays as it is. Index 0
  // then removes B, and the next removal at the back finds an empty list and returns false.
  Level->RemoveFromTheListAt(3);
  EXPECT_TRUE(log.Contains("RemoveFromTheListAt: index 3"));
  Level->RemoveFromTheListAt(0);
  EXPECT_EQ(Level->GetFollowerCount(), 0);
  EXPECT_FALSE(Level->RemoveFromTheListAtTheBack());
  EXPECT_EQ(CountNotifications, 5) << "the sacrifice removals do not notify";
}

// ---- spawning --------------------------------------------------------------------------------

TEST_F(LevelBuildTest, SpawnerCreatesTheDefaultCharacterAndSendsTheAreasBystandersAfterIt) {
  CreateDefaultCharacter("RecipeGuitarGuitarBook");
  engine::SceneObject* play = W.Make("PlayLevel");
  // The area stays off until the spawner's fields are filled in and the bystanders are its
  // children; switching it on then starts everything together.
  play->SetActive(false);
  engine::SceneObject* spawn_point = W.Make("SpawnPoint", play);
  spawn_point->SetPosition({3, 0, 7});
  engine::SceneObject* camera_target = W.Make("VCTarget");
  W.Make("Gate", play)->AddComponent<CDoorController>();
  auto* spawner = play->AddComponent<CPlayerSpawner>();
  spawner->FreeJoystick = false;
  spawner->SpawnPoint = spawn_point;
  spawner->VCTarget = camera_target;
  spawner->PlayerCharacters = Characters.get();
  std::vector<CFeromenFollower*> bystanders;
  for (int i = 0; i < 4; ++i) {
    bystanders.push_back(
        MakeBystander("Bystander" + std::to_string(i), {10.0f * i, 0, 40}, {Weight}));
    bystanders.back()->GetSceneObject().SetParent(play);
  }
  // An inactive child of the same area, there to show that the spawner passes it over.
  bystanders[3]->GetSceneObject().SetActive(false);

  play->SetActive(true);
  W.Step();
  CPlayerController* player = spawner->GetSpawnedPlayer();
  ASSERT_TRUE(player);
  // The controller sits on a child object. Position, rotation, emitter and camera target belong to
  // its parent, so moving the player means moving that parent.
  engine::SceneObject& root = *player->GetSceneObject().GetParent();
  EXPECT_LT(glm::distance(root.GetPosition(), glm::vec3(3, 0, 7)), 1e-4f);
  EXPECT_NEAR(engine::EulerFromQuat(root.GetRotation()).y, 90, 1e-3);
  EXPECT_EQ(player->GetCRecipe(), Recipe("RecipeGuitarGuitarBook"));
  EXPECT_FALSE(player->IsFreeJoystick);
  EXPECT_EQ(Level->GetPlayer(), player);
  EXPECT_EQ(CDoorController::Instance->Arrow.Get(), player->GetArrow());
  EXPECT_EQ(camera_target->GetParent(), &root);
  EXPECT_EQ(camera_target->GetLocalPosition(), glm::vec3(0, 3, 0));
  auto* emitter = root.GetComponent<CFeromenSupplier>();
  EXPECT_FLOAT_EQ(emitter->GetFeromenStrength(),
                  Recipe("RecipeGuitarGuitarBook")->CharacterInfo->FeromenStrength);
  // Comparing the data pointers shows that the emitter refers to the recipe's own ingredient list
  // and holds no copy.
  EXPECT_EQ(emitter->GetComperationItems().data(),
            Recipe("RecipeGuitarGuitarBook")->Ingredients.data());

  ASSERT_EQ(spawner->FeromenFollowers.size(), 3u) << "only the area's active bystanders";
  std::vector<float> lateral;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bystanders[i]->FollowTarget.Get(), &player->GetSceneObject());
    // The offset spreads bystanders up to 5 units to either side, at the same height and with z
    // fixed at -5.
    EXPECT_GE(bystanders[i]->Offset.x, -5);
    EXPECT_LE(bystanders[i]->Offset.x, 5);
    EXPECT_EQ(bystanders[i]->Offset.y, 0);
    EXPECT_EQ(bystanders[i]->Offset.z, -5);
    lateral.push_back(bystanders[i]->Offset.x);
  }
  EXPECT_NE(lateral[0], lateral[1]) << "each walks at its own lateral offset";
  EXPECT_FALSE(bystanders[3]->FollowTarget);
}

TEST_F(LevelBuildTest, SpawnerWithoutCreatedCharacterReportsAndSpawnsNothing) {
  LogCapture log;
  auto* spawner = W.Make("PlayLevel")->AddComponent<CPlayerSpawner>();
  spawner->PlayerCharacters = Characters.get();
  W.Step();
  EXPECT_FALSE(spawner->GetSpawnedPlayer());
  // The message names the object's path and the field, and must appear exactly once.
  EXPECT_EQ(log.Count("CPlayerSpawner on \"/PlayLevel\": field \"PlayerCharacters\""), 1);
}

TEST_F(LevelBuildTest, SpaceListsEveryBystanderOfTheAreaAndFinishes) {
  CreateDefaultCharacter("RecipeMoneyGuitarBook");
  engine::SceneObject* play = W.Make("PlayLevel");
  play->SetActive(false);
  auto* spawner = play->AddComponent<CPlayerSpawner>();
  spawner->SpawnPoint = play;
  spawner->PlayerCharacters = Characters.get();
  for (int i = 0; i < 10; ++i) {
    // Two stand next to the spawn point and match; the others wait far away.
    const bool near = i < 2;
    MakeBystander(
        "Bystander" + std::to_string(i), {static_cast<float>(i), 0, near ? 2.0f : 40.0f},
        near ? std::vector<EItemType>{Money, Guitar, Book} : std::vector<EItemType>{Weight})
        ->GetSceneObject()
        .SetParent(play);
  }
  play->SetActive(true);
  // The spawner creates the player in the first frame; the second gives the two near bystanders
  // time to join.
  W.Step(2);
  ASSERT_EQ(Level->GetFollowerCount(), 2);

  W.Input.SetKey(engine::Key::Space, true);
  W.Step();
  // Space adds all ten bystanders without looking for existing entries: 2 + 10 = 12. It also
  // starts the finish, although the player is nowhere near the line.
  EXPECT_EQ(Level->GetFollowerCount(), 12) << "the two followers are listed again";
  EXPECT_TRUE(Level->IsFinishStarted());
}

TEST_F(LevelBuildTest, LevelManagerIsThereForPiecesThatStartBeforeItAndGoneWithItsScene) {
  CreateDefaultCharacter("RecipeMoneyGuitarBook");
  CPlayerSpawner* spawner = nullptr;
  CProductSpecificLevelManager* next_level = nullptr;
  W.World.LoadSceneNow("Next", [&](engine::SceneObject& root) {
    // The play area comes first in the file, so its first frame runs before the manager's.
    engine::SceneObject* play = W.World.CreateObject("PlayLevel", &root);
    spawner = play->AddComponent<CPlayerSpawner>();
    spawner->SpawnPoint = play;
    spawner->PlayerCharacters = Characters.get();
    // Created after the play area on purpose. The spawner must still be able to register its
    // player with this manager.
    next_level = W.World.CreateObject("App", &root)->AddComponent<CProductSpecificLevelManager>();
  });
  W.Step();
  ASSERT_TRUE(spawner->GetSpawnedPlayer());
  EXPECT_EQ(CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get(), next_level);
  EXPECT_EQ(next_level->GetPlayer(), spawner->GetSpawnedPlayer());

  // Loading replaces the previous scene, so the spawner and next_level pointers must not be used
  // after this call.
  W.World.LoadSceneNow("Empty", [](engine::SceneObject&) {});
  EXPECT_FALSE(CProductSpecificLevelManager::CProductSpecificLevelManagerInstance);
}

TEST_F(LevelBuildTest, SolutionAssignerDressesItsBystandersInThePlayersRecipe) {
  CreateDefaultCharacter("RecipeGuitarGuitarBook");
  auto* assigner = W.Make("Solution")->AddComponent<CSolutionAssigner>();
  assigner->CharacterData = Characters.get();
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject* desk = W.Make("Desk" + std::to_string(i));
    desk->SetActive(false);
    assigner->Desks.emplace_back(desk);
  }
  std::vector<CFeromenFollower*> bystanders;
  for (int i = 0; i < 2; ++i) {
    // Made with no items, so whatever they compare with afterwards has come from the assigner.
    bystanders.push_back(MakeBystander("Bystander" + std::to_string(i), {5.0f * i, 0, 30}, {}));
    assigner->Followers.emplace_back(
        bystanders.back()->GetSceneObject().GetComponent<CAIController>());
  }
  W.Step();

  for (int i = 0; i < 4; ++i) EXPECT_EQ(assigner->Desks[i]->IsActiveSelf(), i == 1) << "desk " << i;
  const CRecipeSO* recipe = Recipe("RecipeGuitarGuitarBook");
  for (CFeromenFollower* bystander : bystanders) {
    const auto* character = bystander->GetSceneObject().GetComponent<CAIController>();
    EXPECT_EQ(character->GetCRecipe(), recipe);
    EXPECT_TRUE(character->RealBodies[static_cast<size_t>(Guitar)]->IsActiveSelf())
        << "the guitar body is shown";
    EXPECT_FALSE(character->PlaceHolderBody->IsActiveSelf());
    EXPECT_EQ(bystander->GetComperationItems().data(), recipe->Ingredients.data());
  }
}

// ---- from creation to play -------------------------------------------------------------------

TEST_F(LevelBuildTest, SwitchingLevelsStartsThePlayAreaAndPutsTheCreationAwayWithItsCharacter) {
  CreateDefaultCharacter("RecipeMoneyGuitarBook");
  engine::SceneObject* creation = W.Make("CreationLevel");
  engine::SceneObject* showroom = W.World.Clone(*PlayerTemplate(), creation);
  showroom->SetActive(true);
  // A static shared by the whole program, so a test that depends on the showroom character has to
  // set it itself.
  CCharacterCreator::PlayerController = showroom->GetComponentInChildren<CPlayerController>();
  engine::SceneObject* play = W.Make("PlayLevel");
  play->SetActive(false);
  auto* spawner = play->AddComponent<CPlayerSpawner>();
  spawner->SpawnPoint = play;
  spawner->PlayerCharacters = Characters.get();
  engine::SceneObject* indicator = W.Make("LevelIndicator");
  Level->LevelIndicator = indicator;
  Level->CreationLevel = creation;
  Level->PlayLevel = play;
  W.Step();
  EXPECT_FALSE(indicator->IsActiveSelf()) << "hidden during creation";

  Level->SwitchLevels();
  W.Step();
  EXPECT_TRUE(play->IsActiveSelf());
  EXPECT_FALSE(creation->IsActiveSelf());
  // The character's own active flag is checked in addition to that of the creation level above it.
  EXPECT_FALSE(showroom->IsActiveSelf());
  EXPECT_TRUE(indicator->IsActiveSelf());
  EXPECT_TRUE(spawner->GetSpawnedPlayer());
}

// ---- the finish ------------------------------------------------------------------------------

TEST_F(LevelBuildTest, FinishWithoutFollowersFailsAndNobodySlides) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  W.Step();
  CrossFinish();
  EXPECT_EQ(Outcome(), EEndGameState::Fail);
  EXPECT_FALSE(Player->IsEnabled());
  W.Step();
  EXPECT_TRUE(Player->AnimController->GetBool("Fail"));
  // Much longer than a line-up takes, so a glide that started by mistake would show up here.
  StepSeconds(5);
  EXPECT_FALSE(Level->CanPlayerSlide);
  EXPECT_EQ(Root->GetPosition(), glm::vec3(0, 0, 60));
}

TEST_F(LevelBuildTest, FinishLinesUpThreeFollowersAndGlidesOverThemToTheWin) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  const std::vector<CFeromenFollower*> followers = GatherFollowers(3);
  CrossFinish();
  const auto z_of = [&](int i) { return At(followers[i]).z; };
  EXPECT_EQ(At(followers[0]), glm::vec3(0, 0, 100))
      << "the oldest stands at the stack start at once";
  EXPECT_NE(z_of(1), 105);
  // The row fills one follower at a time, 5 units apart. At 0.25 s the second stands at z 105 and
  // the third is still missing; by 0.45 s it stands at 110.
  StepSeconds(0.25);
  EXPECT_EQ(At(followers[1]), glm::vec3(0, 0, 105));
  EXPECT_NE(z_of(2), 110);
  StepSeconds(0.2);
  EXPECT_EQ(At(followers[2]), glm::vec3(0, 0, 110));
  for (const CFeromenFollower* follower : followers) {
    // With its navigation agent off, a follower is not steered out of its slot.
    EXPECT_FALSE(follower->NavmesAgentController->IsEnabled());
    EXPECT_EQ(follower->GetSceneObject().GetRotation(), glm::quat(1, 0, 0, 0));
  }
  EXPECT_EQ(Outcome(), EEndGameState::YetUndetermined);

  const double glide = RunSlide();
  // The glide advances by 0.3 of its way per second, so it takes about 3.33 s. The length of the
  // row makes no difference.
  EXPECT_NEAR(glide, 1 / 0.3, 0.05);
  // Needed because all_of is true for an empty range, so the height check would pass without any
  // glide.
  ASSERT_FALSE(SlideHeights.empty());
  EXPECT_TRUE(std::all_of(SlideHeights.begin(), SlideHeights.end(), [](float y) {
    return y == 10;
  })) << "the glide runs 10 units above the row";
  // The landing point is the stack start plus 5 units per follower: 100 + 3 * 5 = 115.
  EXPECT_EQ(Root->GetPosition(), glm::vec3(0, 0, 115))
      << "it lands one slot past the last follower";
  EXPECT_EQ(Outcome(), EEndGameState::Win);
  EXPECT_FALSE(Player->IsEnabled());
  EXPECT_FALSE(Emitter->IsEnabled());
  EXPECT_EQ(Level->GetFollowerCount(), 3) << "the list is not emptied by the finish";
  for (const CFeromenFollower* follower : followers)
    EXPECT_TRUE(
        follower->GetSceneObject().GetComponent<CAIController>()->AnimController->GetBool("Win"));
}

TEST_F(LevelBuildTest, BystanderReachedDuringTheLineUpJoinsTheRow) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  GatherFollowers(2);
  CFeromenFollower* late = MakeBystander("Late", {30, 0, 0}, {Money, Guitar, Book});
  CrossFinish();
  // Two units from the player, who waits at z 60. The late bystander takes the third slot, at 110,
  // and moves the landing from 110 to 115.
  late->GetSceneObject().SetPosition({0, 0, 62});
  StepSeconds(0.1);
  ASSERT_TRUE(IsListed(late)) << "the emitter is still on during the line-up";
  RunSlide();
  EXPECT_EQ(At(late), glm::vec3(0, 0, 110));
  EXPECT_EQ(Root->GetPosition(), glm::vec3(0, 0, 115));
}

TEST_F(LevelBuildTest, FinishEnteredAgainDuringItsSequenceChangesNothing) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  const std::vector<CFeromenFollower*> followers = GatherFollowers(1);
  int passes = 0;
  Finish->SubscribeOnFinishLinePassed([&passes] { ++passes; });
  CrossFinish();
  // The follower leaves the list, so a second finish would find none and fail the level.
  Level->RemoveFromTheList(&followers[0]->GetSceneObject());
  LeaveFinish();
  CrossFinish();
  // CrossFinish returned without stepping because the finish had already started, so these frames
  // are what let the trigger see the second entry.
  W.Step(2);
  EXPECT_EQ(passes, 2) << "the finish line raises every entry";
  EXPECT_EQ(Outcome(), EEndGameState::YetUndetermined);
  RunSlide();
  EXPECT_EQ(Outcome(), EEndGameState::Win);
  // The follower left the list after taking its slot, and that slot still counts: 100 + 5 = 105.
  EXPECT_EQ(Root->GetPosition(), glm::vec3(0, 0, 105));
}

TEST_F(LevelBuildTest, OutcomeWrittenDuringTheGlideIsNotOverturned) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  GatherFollowers(1);
  CrossFinish();
  // One follower lines up at once and the glide lasts about 3.33 s, so after 1 s the player is in
  // mid-glide.
  StepSeconds(1);
  ASSERT_TRUE(Level->CanPlayerSlide);
  Game->SetEndGameState(EEndGameState::Fail);  // a countdown that ran out meanwhile
  RunSlide();
  EXPECT_EQ(Root->GetPosition(), glm::vec3(0, 0, 105));
  EXPECT_EQ(Outcome(), EEndGameState::Fail);
}

TEST_F(LevelBuildTest, GlideFromAStackStartTenUnitsDownLandsOnce) {
  // The glide height is relative to the stack start: -10 + 10 = 0. The landing is at y -10 and z 0
  // + 5 = 5. The player has to travel back from z 60, yet the glide takes the same time.
  Stack->SetPosition({0, -10, 0});
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  GatherFollowers(1);
  CrossFinish();
  const double glide = RunSlide();
  EXPECT_NEAR(glide, 1 / 0.3, 0.05);
  EXPECT_TRUE(
      std::all_of(SlideHeights.begin(), SlideHeights.end(), [](float y) { return y == 0; }));
  EXPECT_EQ(Root->GetPosition(), glm::vec3(0, -10, 5));
  EXPECT_EQ(Outcome(), EEndGameState::Win);
}

// ---- level pieces ----------------------------------------------------------------------------

TEST_F(LevelBuildTest, TargetFollowerKeepsItsBodyLevelWithTheTarget) {
  engine::SceneObject* target = W.Make("Target");
  engine::SceneObject* body = W.Make("Body");
  body->SetPosition({7, 1, 1});
  W.Make("Follower")->AddComponent<CTargetFollower>()->SetElems(target, body);
  target->SetPosition({-3, 4, 20});
  W.Step();
  // Height and z are taken from the target, while x stays at the body's own 7 and ignores the
  // target's -3.
  EXPECT_EQ(body->GetPosition(), glm::vec3(7, 4, 20));
}

TEST_F(LevelBuildTest, SpectatorsCheerFromDifferentPointsOfTheClip) {
  auto controller = std::make_unique<engine::AnimatorController>();
  engine::AnimatorLayerDef layer;
  layer.Name = "Base";
  engine::AnimatorStateDef idle;
  idle.Name = "Idle";
  engine::AnimatorStateDef cheering;
  cheering.Name = "Cheering";
  cheering.Length = 2;
  cheering.Loop = true;
  // The layer and then the controller receive copies, so each definition has to be complete before
  // it is handed on.
  layer.States = {idle, cheering};
  controller->Layers = {layer};
  std::vector<engine::Animator*> spectators;
  for (int i = 0; i < 2; ++i) {
    engine::SceneObject* spectator = W.Make("Spectator" + std::to_string(i));
    spectators.push_back(spectator->AddComponent<engine::Animator>());
    // Both animators share one controller, so a difference in their playback can only come from
    // the spectators themselves. It is assigned before the first frame, when CCrowd needs the
    // Cheering state to exist.
    spectators.back()->Controller = controller.get();
    spectator->AddComponent<CCrowd>();
  }
  W.Step();
  const engine::AnimatorStateInfo first = spectators[0]->GetCurrentState();
  const engine::AnimatorStateInfo second = spectators[1]->GetCurrentState();
  EXPECT_EQ(first.Name, "Cheering");
  EXPECT_EQ(second.Name, "Cheering");
  EXPECT_NE(first.NormalizedTime, second.NormalizedTime);
}

}  // namespace
}  // namespace entourage::test
