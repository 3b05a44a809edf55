// The player template in a world with physics, animation and the HUD joystick: walking in
// both modes with the joystick or a drag held for a number of frames, walls, turning, the
// fall on a wet floor and the get-up at the end of the fall clip, the follower count, the
// walk effects, the notifications from the application, and the dissolve at creation.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

#include "app/game_manager_base.h"
#include "app/product_specific_app.h"
#include "app/scene_manager_base.h"
#include "character_fixture.h"
#include "foundation/object_pooling_system.h"
#include "platform/anim/animator.h"
#include "platform/engine/log.h"
#include "platform/render/particles.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"

namespace entourage::test {
namespace {

using I = EItemType;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PlayerTest : public PlayerWorldTest {
 protected:
  // The session manager, the application and the scene manager, on an inactive object: only
  // their state and notifications take part.
  void MakeFlow() {
    engine::SceneObject* flow = W.Make("Flow");
    flow->SetActive(false);
    Game = flow->AddComponent<CGameManagerBase>();
    App = flow->AddComponent<CProductSpecificApp>();
    Scenes = flow->AddComponent<CSceneManagerBase>();
    Shaker = flow->AddComponent<CTestShaker>();
    Game->SetCameraShaker(Shaker);
    CGameManagerBase::Instance = Game;
    CProductSpecificApp::CProductSpecificAppInstance = App;
    CSceneManagerBase::Instance = Scenes;
  }
  CGameManagerBase* Game = nullptr;
  CProductSpecificApp* App = nullptr;
  CSceneManagerBase* Scenes = nullptr;
  CTestShaker* Shaker = nullptr;
};

// ---- free joystick mode ------------------------------------------------------------------

TEST_F(PlayerTest, FreeModeAtRestStandsIdleWithoutTurningOrMoving) {
  Spawn("RecipeMoneyMoneyMoney");
  W.Step();
  Push({0, 0}, 20);
  ExpectNear(Position(), {0, 0, 0});
  EXPECT_TRUE(Plays("Idle"));
  EXPECT_FALSE(Plays("Walk"));
  EXPECT_EQ(Player->InnerBody->GetLocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(PlayerTest, FreeModeWalksAlongTheHeldJoystickAndFacesTheWayItGoes) {
  struct Case {
    const char* Name;
    glm::vec2 Stick;
    float Yaw;  // of the inner body, 0..360
  } cases[] = {
      {"up", {0, 1}, 270},
      {"right", {1, 0}, 0},
      {"down", {0, -1}, 90},
      {"half left", {-0.5f, 0}, 180},
      {"down left", {-0.6f, -0.8f}, 126.8699f},
  };
  constexpr int kFrames = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Spawn("RecipeBookBookBook");
    W.Step();
    const glm::vec3 start = Position();
    Push(c.Stick, kFrames);
    const glm::vec3 ground(c.Stick.x, 0, c.Stick.y);
    ExpectNear(Position() - start, ground * Player->Speed * Dt() * static_cast<float>(kFrames));
    EXPECT_TRUE(Plays("Walk"));
    EXPECT_FALSE(Plays("Idle"));
    ExpectNear(Facing(), glm::normalize(ground));
    EXPECT_NEAR(Player->InnerBody->GetLocalEulerAngles().y, c.Yaw, 1e-2f);
    Release();
    EXPECT_TRUE(Plays("Idle"));
    W.World.Destroy(Root);
    W.Step();
  }
}

// Pushing straight right gives the angle 0, which turns the body like any other direction.
TEST_F(PlayerTest, FreeModeTurnsToFaceRightAfterFacingAnotherWay) {
  Spawn("RecipeBookBookBook");
  W.Step();
  Push({0, 1}, 5);
  ExpectNear(Facing(), {0, 0, 1});
  Release();
  Push({1, 0}, 5);
  ExpectNear(Facing(), {1, 0, 0});
}

TEST_F(PlayerTest, FreeModeStopsOnceAWallIsWithinFiveUnitsAhead) {
  MakeBox("Wall", {0, 0, 8}, {10, 4, 1});  // its face at z = 7.5
  Spawn("RecipeWeightWeightWeight");
  W.Step();
  Push({0, 1}, 60);  // more than enough to get there
  const float step = Player->Speed * Dt();
  EXPECT_GE(Position().z, 2.5f - 1e-3f);
  EXPECT_LT(Position().z, 2.5f + step);
  EXPECT_TRUE(Plays("Idle"));
  const glm::vec3 stopped = Position();
  W.Step(10);
  ExpectNear(Position(), stopped);
  // Sideways there is no wall: the character goes on, and turns.
  Release();
  Push({1, 0}, 10);
  EXPECT_GT(Position().x, stopped.x + 5 * step);
  ExpectNear(Facing(), {1, 0, 0});
}

TEST_F(PlayerTest, FreeModeTowardANearWallNeitherMovesNorTurns) {
  MakeBox("Wall", {0, 0, 4}, {10, 4, 1});
  Spawn("RecipeWeightWeightWeight");
  W.Step();
  Push({0, 1}, 10);
  ExpectNear(Position(), {0, 0, 0});
  EXPECT_TRUE(Plays("Idle"));
  EXPECT_EQ(Player->InnerBody->GetLocalRotation(), glm::quat(1, 0, 0, 0));
}

// ---- restricted (runner) mode -------------------------------------------------------------

class RestrictedTest : public PlayerTest {
 protected:
  void SpawnRunner() {
    Spawn("RecipeGuitarGuitarGuitar");
    Player->SetFreeJoystick(false);
    W.Step();
  }
  void Drag(float x, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      W.Input.SetPointer(true, {x, 1000});
      W.Step();
    }
  }
  float Forward(int frames) {
    return kRestrictedForward * Player->Speed * Dt() * static_cast<float>(frames);
  }
  static constexpr float kRestrictedForward = CPlayerController::kRestrictedForward;
};

TEST_F(RestrictedTest, WithoutATouchTheCharacterAdvancesAtThreeQuartersOfItsSpeed) {
  SpawnRunner();
  const glm::vec3 start = Position();
  W.Step(40);
  ExpectNear(Position() - start, {0, 0, Forward(40)});
  EXPECT_TRUE(Plays("Walk"));
  EXPECT_FALSE(Stick->IsEnabled());  // the joystick is off in this mode
  EXPECT_EQ(Player->InnerBody->GetLocalRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(RestrictedTest, ADragShiftsTheCharacterSidewaysAtMostOneAndAHalfTimesItsSpeed) {
  SpawnRunner();
  Drag(500);  // the press: no drag yet
  const glm::vec3 start = Position();
  Drag(600);  // 100 pixels: a target of 12.5, the ramp moves 5 in one frame, limited to 1.5
  EXPECT_NEAR(Player->SelectionRamp.TargetVal, 100 * 250.0f / kScreenHeight, 1e-4f);
  const float step = Player->Speed * Dt();
  ExpectNear(Position() - start, {1.5f * step, 0, kRestrictedForward * step});
  // Releasing gives no lateral input in that very frame.
  const glm::vec3 before_release = Position();
  W.Input.SetPointer(false, {700, 1000});
  W.Step();
  ExpectNear(Position() - before_release, {0, 0, kRestrictedForward * step});
}

TEST_F(RestrictedTest, AThousandPixelDragOnAThousandPixelScreenTargetsTwoHundredFifty) {
  engine::Screen::Get().SetSize(1000, 1000);  // read when the character is created
  SpawnRunner();
  Drag(0);
  const glm::vec3 start = Position();
  Drag(1000);
  EXPECT_NEAR(Player->SelectionRamp.TargetVal, 250, 1e-3f);
  ExpectNear(Position() - start, {1.5f * Player->Speed * Dt(), 0, Forward(1)});
}

TEST_F(RestrictedTest, ANewPressDropsTheRampToZeroThenItRampsAtThreeHundredPerSecond) {
  SpawnRunner();
  Drag(500);
  for (float x = 600; x <= 900; x += 100) Drag(x);  // the ramp climbs to the 12.5 target
  EXPECT_NEAR(Player->SelectionRamp.CurrentVal, 12.5f, 1e-3f);
  W.Input.SetPointer(false, {900, 1000});
  W.Step(10);  // the ramp is not updated while the pointer is up; its clock runs on
  EXPECT_NEAR(Player->SelectionRamp.CurrentVal, 12.5f, 1e-3f);
  const glm::vec3 before_press = Position();
  Drag(200);  // a new press: no drag, and a long time since the last update
  EXPECT_FLOAT_EQ(Player->SelectionRamp.CurrentVal, 0);
  ExpectNear(Position() - before_press, {0, 0, Forward(1)});
  Drag(100);  // -100 pixels: target -12.5, one frame at 300 per second
  EXPECT_NEAR(Player->SelectionRamp.CurrentVal, -300 * Dt(), 1e-3f);
}

TEST_F(RestrictedTest, AWallAheadStopsTheCharacterEvenWhileDragging) {
  MakeBox("Wall", {0, 0, 4}, {10, 4, 1});
  SpawnRunner();
  Drag(500);
  for (float x = 550; x <= 800; x += 50) Drag(x);
  ExpectNear(Position(), {0, 0, 0});
  EXPECT_TRUE(Plays("Idle"));
}

TEST_F(RestrictedTest, ASideWallOnTheDragSideKeepsOnlyTheForwardPart) {
  MakeBox("RightWall", {3.5f, 0, 0}, {1, 4, 40});
  SpawnRunner();
  Drag(500);
  const glm::vec3 start = Position();
  for (int i = 1; i <= 10; ++i) Drag(500 + 50.0f * i);
  ExpectNear(Position() - start, {0, 0, Forward(10)});
  EXPECT_TRUE(Plays("Walk"));
  // Toward the open side the drag shifts it.
  for (int i = 1; i <= 10; ++i) Drag(1000 - 100.0f * i);
  EXPECT_LT(Position().x, start.x - 0.5f);
}

// ---- falling and getting up ---------------------------------------------------------------

class FallTest : public PlayerTest {
 protected:
  FallTest() {
    MakeBox("Puddle", {0, -0.4f, 6}, {4, 1, 2}, "Water", "Water");  // its top at y 0.1, z 5..7
  }
  // Walks up the joystick until the character falls; false when it does not within 3 s.
  bool WalkUntilTheFall() {
    W.Input.SetPointer(true, kStickCentre);
    W.Step();
    W.Input.SetPointer(true, kStickCentre + glm::vec2(0, kStickRadius));
    for (int i = 0; i < 180; ++i) {
      W.Step();
      if (!Player->CanMove) return true;
    }
    return false;
  }
};

TEST_F(FallTest, AWetFloorLaysTheCharacterDownUntilTheEndOfTheFallClip) {
  Spawn("RecipeMoneyMoneyBook");
  W.Step();
  ASSERT_TRUE(WalkUntilTheFall());
  const double fell_at = W.World.GetTime().GetTime();
  EXPECT_EQ(Emitter->FallCount, 1);
  EXPECT_TRUE(Plays("Fail"));
  const glm::vec3 down = Position();
  EXPECT_GE(down.z, 5);

  // While down, the held joystick is ignored and its graphics are hidden.
  W.Step(30);
  ExpectNear(Position(), down);
  EXPECT_FALSE(Stick->AreGraphicsVisible());
  EXPECT_EQ(Anim()->GetCurrentState().Name, "Fail");

  while (!Player->CanMove && W.World.GetTime().GetTime() - fell_at < 3) W.Step();
  ASSERT_TRUE(Player->CanMove);
  const double lay = W.World.GetTime().GetTime() - fell_at;
  const engine::AnimatorCompiledLayer& layer = Anim()->Controller->GetCompiled().Layers[0];
  const float fall_clip =
      layer.States[static_cast<size_t>(Anim()->Controller->GetCompiled().FindState(0, "Fail"))]
          .Length;
  EXPECT_NEAR(lay, fall_clip, 2 * Dt());
  EXPECT_EQ(Emitter->ReAtractCount, 1);
  EXPECT_TRUE(Emitter->CanAttract);

  // Up again: the joystick works, the graphics show, the body gets up and walks on.
  W.Step(60);
  EXPECT_GT(Position().z, down.z + 1);
  EXPECT_TRUE(Stick->AreGraphicsVisible());
  EXPECT_TRUE(Plays("Walk"));
  EXPECT_EQ(Anim()->GetCurrentState().Name, "Walk");
  EXPECT_EQ(Emitter->FallCount, 1);
}

TEST_F(FallTest, AfterALostGameTheEndOfTheFallClipLeavesTheCharacterDown) {
  MakeFlow();
  Spawn("RecipeMoneyMoneyBook");
  W.Step();
  ASSERT_TRUE(WalkUntilTheFall());
  Game->SetEndGameState(EEndGameState::Fail);  // e.g. the time ran out while it lay there
  W.Step(150);
  EXPECT_FALSE(Player->CanMove);
  EXPECT_TRUE(Plays("Fail"));
  EXPECT_EQ(Emitter->ReAtractCount, 0);
}

TEST_F(PlayerTest, AtTheFinishTheCharacterStandsIdleAndIgnoresTheJoystick) {
  Spawn("RecipeMoneyMoneyBook");
  W.Step();
  Push({0, 1}, 5);
  Player->DeactivateJoystick();
  const glm::vec3 stopped = Position();
  W.Step(20);
  ExpectNear(Position(), stopped);
  EXPECT_TRUE(Plays("Idle"));
  EXPECT_FALSE(Stick->AreGraphicsVisible());
}

// ---- what the character shows -------------------------------------------------------------

TEST_F(PlayerTest, TheCountShowsTheFollowersFromTheFirstFrameTheCharacterCouldMove) {
  Level->FollowerCount = 7;
  Spawn("RecipeMoneyMoneyBook");
  engine::Text* text = Player->CountText.Get();
  ASSERT_TRUE(text);
  W.Step();
  EXPECT_EQ(text->GetText(), "0");  // the first frame read input; the count comes next
  W.Step();
  EXPECT_EQ(text->GetText(), "7");
  Level->FollowerCount = 12;
  Player->CanMove = false;  // still counted while down
  W.Step();
  EXPECT_EQ(text->GetText(), "12");
}

TEST_F(PlayerTest, AShowroomCharacterThatCannotMoveShowsNoCount) {
  Level->FollowerCount = 3;
  Spawn("");
  Player->CanMove = false;
  W.Step(5);
  EXPECT_EQ(Player->CountText->GetText(), "0");
  EXPECT_FALSE(Player->ShowCount);
}

TEST_F(PlayerTest, TheSpawnedPlayerEndsWithItsFirstIngredientAsDominant) {
  CRecipeSO recipe;
  recipe.Ingredients = {I::Book, I::Money};
  CCharacterSO look;
  look.DominantTrait = I::Weight;
  recipe.CharacterInfo = &look;
  Spawn("");
  Player->SetCharacterData(&recipe);
  EXPECT_EQ(Anim()->GetInteger("Dominant"), 3);  // the placeholder's animator: the trait
  EXPECT_EQ(Emitter->Comperation.Get(), &recipe);
  Player->ChangeAtSpawn();
  EXPECT_EQ(&Anim()->GetSceneObject(), Player->RealBodies[2].Get());
  EXPECT_EQ(Anim()->GetInteger("Dominant"), 2);  // the body switch: the first ingredient
  Player->SetFeromenStrength(0.9f);
  EXPECT_FLOAT_EQ(Emitter->Strength, 0.9f);
}

TEST_F(PlayerTest, WalkEffectsFollowTheRecipeWithFallingRates) {
  CRecipeSO recipe;
  recipe.Ingredients = {I::Money, I::Book, I::Money};
  recipe.CharacterInfo =
      dynamic_cast<CCharacterSO*>(W.World.GetContent().GetAsset("CharacterInfoRich"));
  Spawn("");
  Player->SetCharacterData(&recipe);
  Player->ChangeAtSpawn();
  W.Step();
  const auto& effects = Player->GetWalkEffects();
  ASSERT_EQ(effects.size(), 3u);
  const char* const names[] = {"cloned CharacterWalkRich", "cloned CharacterWalkNerd",
                               "cloned CharacterWalkRich"};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    engine::SceneObject* effect = effects[k].Get();
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->GetName(), names[k]);
    EXPECT_EQ(effect->GetParent(), Player->InnerBody.Get());
    ExpectNear(effect->GetLocalPosition(), {0, 1, 0});
    auto* particles = effect->GetComponent<engine::ParticleEffect>();
    ASSERT_TRUE(particles);
    EXPECT_FLOAT_EQ(particles->GetRateOverDistanceMultiplier(), 1.0f / static_cast<float>(k + 1));
    EXPECT_TRUE(particles->IsPlaying());
  }
  // They trail the character as it walks.
  Push({0, 1}, 30);
  EXPECT_GT(effects[0]->GetComponent<engine::ParticleEffect>()->ParticleCount(), 0);
}

TEST_F(PlayerTest, WalkEffectsAreTakenFromThePool) {
  engine::SceneObject* rich = W.World.GetContent().GetPrefab("CharacterWalkRich");
  auto* pool = W.Make("Pool")->AddComponent<CObjectPoolingSystem>();
  pool->InitOnAwake = false;
  pool->CreatePool(rich, 4, false, 0);
  engine::Log::SetEnabled(true);  // creating the pool switched the log off for the run
  CObjectPoolingSystem::Instance = pool;
  Spawn("RecipeMoneyMoneyMoney");
  W.Step();
  EXPECT_EQ(pool->GetIdleCount(rich), 1);
  EXPECT_EQ(Player->GetWalkEffects().size(), 3u);
}

// ---- notifications from the application ---------------------------------------------------

TEST_F(PlayerTest, AGameThatEndsWithoutAWinPlaysFail) {
  MakeFlow();
  Spawn("RecipeMoneyMoneyBook");
  W.Step();
  for (auto [end, fails] :
       {std::pair{EEndGameState::Win, false}, std::pair{EEndGameState::Fail, true}}) {
    Player->SetAnimState(EAnimationState::Idle);
    Game->SetEndGameState(end);
    App->OnGameFinished.Raise();
    EXPECT_EQ(Plays("Fail"), fails);
  }
}

// "At most 1" unique levels played: the hint shows on the first two levels.
TEST_F(PlayerTest, TheTutorialHintShowsWhileAtMostOneLevelWasPlayed) {
  MakeFlow();
  Spawn("RecipeMoneyMoneyBook");
  W.Step();
  for (auto [played, shown] : {std::pair{2, false}, std::pair{0, true}, std::pair{1, true}}) {
    SCOPED_TRACE(played);
    Tutorial->SetActive(false);
    Scenes->TotalUniqueLevelPlayed = played;
    App->OnGameStarted.Raise();
    EXPECT_EQ(Tutorial->IsActiveSelf(), shown);
  }
}

// Late-load mode switches the level on and raises the game start in the same call, before
// the controller's first frame: the hint still shows, and only once per start.
TEST_F(PlayerTest, TheTutorialHintShowsWhenTheGameStartsBeforeTheFirstFrame) {
  MakeFlow();
  Scenes->TotalUniqueLevelPlayed = 0;
  Spawn("RecipeMoneyMoneyBook");
  Tutorial->SetActive(false);
  App->OnGameStarted.Raise();
  EXPECT_TRUE(Tutorial->IsActiveSelf());
  W.Step();  // the first frame subscribes nothing twice
  EXPECT_EQ(App->OnGameStarted.Count(), 1u) << "one subscription for the controller";
}

// ---- the dissolve at the end of creation ---------------------------------------------------

TEST_F(PlayerTest, TheDissolveFadesThePlaceholderOutAndGrowsTheRecipeBodyIn) {
  MakeFlow();
  auto* haptics = W.Make("Haptics")->AddComponent<CTestHaptics>();
  Spawn("");  // a showroom character: neutral, kept still
  Player->CanMove = false;
  W.Step();
  engine::SceneObject* placeholder = Player->PlaceHolderBody.Get();
  engine::SceneObject* nerd = Player->RealBodies[2].Get();
  auto* fake = placeholder->GetComponent<engine::Renderer>();
  auto reals = nerd->GetComponentsInChildren<engine::Renderer>(true);

  Player->SetCharacterData(Recipe("RecipeBookBookWeight"));
  Player->DisolveBodies();
  const double started = W.World.GetTime().GetTime();
  EXPECT_TRUE(nerd->IsActiveSelf());
  EXPECT_TRUE(placeholder->IsActiveSelf());
  EXPECT_FLOAT_EQ(fake->GetFloat(engine::Renderer::kDissolve), 0.2f);
  EXPECT_EQ(Shaker->Shakes, 1);
  EXPECT_EQ(haptics->Pulses, 1);
  EXPECT_EQ(Anim()->GetInteger("Dominant"), 2);

  float last_fake = 0;
  bool grew_from_nothing = false;
  while (placeholder->IsActiveSelf() && W.World.GetTime().GetTime() - started < 3) {
    last_fake = fake->GetFloat(engine::Renderer::kDissolve);
    W.Step();
    if (nerd->GetLocalScale().x > 0 && nerd->GetLocalScale().x < 0.05f) grew_from_nothing = true;
  }
  EXPECT_FALSE(placeholder->IsActiveSelf());
  EXPECT_NEAR(W.World.GetTime().GetTime() - started, 1.6, 3 * Dt());  // 0.8 s out, 0.8 s in
  EXPECT_GT(last_fake, 0.95f);
  EXPECT_TRUE(grew_from_nothing);
  ExpectNear(nerd->GetLocalScale(), {1, 1, 1});
  for (auto* r : reals) {
    EXPECT_GT(r->GetFloat(engine::Renderer::kDissolve), 0);
    EXPECT_LE(r->GetFloat(engine::Renderer::kDissolve),
              Dt() + 1e-4f);  // the last step it was given
  }
  EXPECT_EQ(Shaker->Shakes, 2);
  EXPECT_EQ(haptics->Pulses, 2);
  EXPECT_TRUE(Player->HasShaked);
  EXPECT_TRUE(nerd->IsActiveSelf());
}

}  // namespace
}  // namespace entourage::test
