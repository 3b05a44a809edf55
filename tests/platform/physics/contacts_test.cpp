#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "physics_fixture.h"

namespace engine::physics_test {
namespace {

using Lines = std::vector<std::string>;

class ContactTest : public PhysicsFixture {
 public:
  // A static gate trigger in front of a body-less player volume, as a level has them.
  void SetUp() override {
    Gate = Box("Gate", {0, 0, 10}, {4, 2, 1}, true);
    Player = Sphere("Player", {0, 0, 0}, 0.5f);
    Player->GetSceneObject().SetTag("Player");
    Listen(&Gate->GetSceneObject());
    Listen(&Player->GetSceneObject());
  }
  void MovePlayer(float z) { Player->GetSceneObject().SetPosition({0, 0, z}); }
  Lines StepAndTake() {
    Hooks.Clear();
    W.Step();
    return Hooks.Lines;
  }

  BoxCollider* Gate = nullptr;
  SphereCollider* Player = nullptr;
};

TEST_F(ContactTest, BodylessVolumeEntersStaysInAndExitsAStaticTrigger) {
  EXPECT_EQ(StepAndTake(), Lines{});
  MovePlayer(9.1f);  // touches the gate's near face at z = 9.5
  EXPECT_EQ(StepAndTake(), (Lines{"Gate.TriggerEnter:Player", "Player.TriggerEnter:Gate"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(StepAndTake(), (Lines{"Gate.TriggerStay:Player", "Player.TriggerStay:Gate"}));
  MovePlayer(10.0f);  // inside the gate
  EXPECT_EQ(StepAndTake(), (Lines{"Gate.TriggerStay:Player", "Player.TriggerStay:Gate"}));
  MovePlayer(12.0f);
  EXPECT_EQ(StepAndTake(), (Lines{"Gate.TriggerExit:Player", "Player.TriggerExit:Gate"}));
  EXPECT_EQ(StepAndTake(), Lines{});
}

TEST_F(ContactTest, EveryComponentOfBothObjectsHearsTheContactEvenASwitchedOffOne) {
  Listen(&Gate->GetSceneObject())->SetEnabled(false);
  MovePlayer(10);
  StepAndTake();
  EXPECT_EQ(Hooks.Count("Gate.TriggerEnter:Player"), 2);
  EXPECT_EQ(Hooks.Count("Player.TriggerEnter:Gate"), 1);
}

TEST_F(ContactTest, SwitchingOffAVolumeOrItsObjectEndsItsContacts) {
  struct Case {
    const char* What;
    std::function<void(ContactTest&, bool)> Switch;
    Lines Exit;  // in any order: a volume switched on again joins anew and changes pair order
  };
  const Case cases[] = {
      {"player volume off",
       [](ContactTest& t, bool on) { t.Player->SetEnabled(on); },
       {"Gate.TriggerExit:Player", "Player.TriggerExit:Gate"}},
      {"gate volume off",
       [](ContactTest& t, bool on) { t.Gate->SetEnabled(on); },
       {"Gate.TriggerExit:Player", "Player.TriggerExit:Gate"}},
      // An inactive object hears nothing; the one still active hears the exit.
      {"player object off",
       [](ContactTest& t, bool on) { t.Player->GetSceneObject().SetActive(on); },
       {"Gate.TriggerExit:Player"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    MovePlayer(10);
    W.Step();
    W.Step();
    c.Switch(*this, false);
    EXPECT_THAT(StepAndTake(), ::testing::UnorderedElementsAreArray(c.Exit));
    EXPECT_EQ(StepAndTake(), Lines{});
    c.Switch(*this, true);
    EXPECT_THAT(StepAndTake(), ::testing::UnorderedElementsAre("Gate.TriggerEnter:Player",
                                                               "Player.TriggerEnter:Gate"));
    MovePlayer(0);
    W.Step();
  }
}

// Destroys an object when its own object is touched (a coin collected, a gate taken away).
class DestroyOnEnter : public Component {
  ENGINE_TYPE(DestroyOnEnter)
 public:
  Ref<SceneObject> Victim;
  void OnTriggerEnter(Collider&) override { GetWorld().Destroy(Victim.Get()); }
};

TEST_F(ContactTest, ADestroyedVolumeIsNeverCalledAgain) {
  struct Case {
    const char* What;
    bool DestroyPlayer;
  };
  for (const Case c :
       {Case{"the gate takes the player away", true}, Case{"the gate takes itself away", false}}) {
    SCOPED_TRACE(c.What);
    Ref<SphereCollider> player = Sphere("Player2", {30, 0, 10}, 0.5f);
    Ref<BoxCollider> gate = Box("Gate2", {30, 0, 10}, {1, 1, 1}, true);
    auto* d = gate->GetSceneObject().AddComponent<DestroyOnEnter>();
    d->Victim = c.DestroyPlayer ? &player->GetSceneObject() : &gate->GetSceneObject();
    Listen(&player->GetSceneObject());
    Listen(&gate->GetSceneObject());
    Lines lines = StepAndTake();
    // Both sides heard the enter of the step in which the destroy was asked for.
    EXPECT_EQ(lines, (Lines{"Player2.TriggerEnter:Gate2", "Gate2.TriggerEnter:Player2"}));
    EXPECT_FALSE(c.DestroyPlayer ? bool(player) : bool(gate));
    // The survivor hears no exit from a volume that is gone, and nothing touches freed memory.
    EXPECT_EQ(StepAndTake(), Lines{});
    EXPECT_EQ(StepAndTake(), Lines{});
    W.World.Destroy(player ? &player->GetSceneObject() : &gate->GetSceneObject());
    W.Step();
  }
}

TEST_F(ContactTest, DestroyingJustTheColliderComponentEndsItsContactsQuietly) {
  MovePlayer(10);
  W.Step();
  Ref<SphereCollider> player = Player;
  W.World.Destroy(Player);
  EXPECT_EQ(StepAndTake(), (Lines{"Gate.TriggerStay:Player", "Player.TriggerStay:Gate"}));
  EXPECT_FALSE(player);
  EXPECT_EQ(StepAndTake(), Lines{});
  EXPECT_EQ(Physics->GetContactCount(), 0u);
}

TEST_F(ContactTest, ContactsOfAStepComeExitsFirstThenInActivationOrder) {
  Sphere("Late", {0, 0, 10}, 0.5f);
  Sphere("Early", {0, 0, 10}, 0.5f);  // joins after Late
  Listen(W.World.FindByPath("/Late"));
  MovePlayer(10);
  Lines enter = StepAndTake();
  EXPECT_EQ(enter,
            (Lines{"Gate.TriggerEnter:Player", "Player.TriggerEnter:Gate", "Gate.TriggerEnter:Late",
                   "Late.TriggerEnter:Gate", "Gate.TriggerEnter:Early"}));
  W.World.FindByPath("/Early")->SetPosition({0, 0, 30});
  MovePlayer(30);
  Sphere("New", {0, 0, 10}, 0.5f);
  EXPECT_EQ(StepAndTake(),
            (Lines{"Gate.TriggerExit:Player", "Player.TriggerExit:Gate", "Gate.TriggerExit:Early",
                   "Gate.TriggerStay:Late", "Late.TriggerStay:Gate", "Gate.TriggerEnter:New"}));
}

TEST_F(ContactTest, SolidVolumesTouchOnlyWhenOneHasABodyAndNeverOnTheSameBody) {
  // Two static solids touching each other: nothing, ever.
  Listen(&Box("WallA", {20, 0, 0}, {1, 1, 1})->GetSceneObject());
  Listen(&Box("WallB", {25, 0, 0}, {1, 1, 1})->GetSceneObject());
  Listen(&Box("Ground", {25, -1, 0}, {1, 1, 1})->GetSceneObject());
  // A body with two volumes: a box on its object and a sphere on a child beside it, touching
  // each other; they never make a contact of their own.
  SceneObject* crate = Object("Crate", {20, 1, 0});
  crate->AddComponent<PhysicsBody>()->UseGravity = false;
  crate->AddComponent<BoxCollider>();
  SceneObject* lid = W.Make("Lid", crate);
  lid->SetLocalPosition({1, 0, 0});
  lid->AddComponent<SphereCollider>();
  Listen(crate);
  Listen(lid);

  // The crate's box rests on WallA; the lid is beside WallA, clear of it.
  EXPECT_EQ(StepAndTake(), (Lines{"WallA.CollisionEnter:Crate", "Crate.CollisionEnter:WallA"}));
  // Now only the lid touches WallB: the lid's object and its body's object both hear it.
  crate->SetPosition({23.7f, 0.95f, 0});
  EXPECT_EQ(StepAndTake(), (Lines{"WallA.CollisionExit:Crate", "Crate.CollisionExit:WallA",
                                  "WallB.CollisionEnter:Lid", "Lid.CollisionEnter:WallB",
                                  "Crate.CollisionEnter:WallB"}));
}

TEST_F(ContactTest, AVolumeMovesWithTheBodyItIsPutUnderAndLeavesItWhenTakenOut) {
  Listen(&Box("Wall", {20, 0, 0}, {1, 1, 1})->GetSceneObject());
  SceneObject* cart = Object("Cart", {40, 0, 0});
  cart->AddComponent<PhysicsBody>()->UseGravity = false;
  Listen(cart);
  // A loose static block resting on the wall: two static solids, no contact.
  SceneObject* block = Object("Block", {20, 0.95f, 0});
  block->AddComponent<BoxCollider>();
  Listen(block);
  EXPECT_EQ(StepAndTake(), Lines{});
  // Loaded onto the cart, where it keeps its place: it now moves with a body.
  block->SetParent(cart, true);
  EXPECT_EQ(StepAndTake(), (Lines{"Wall.CollisionEnter:Block", "Block.CollisionEnter:Wall",
                                  "Cart.CollisionEnter:Wall"}));
  // Unloaded again: static once more, the contact ends (the cart holds it no longer).
  block->SetParent(nullptr, true);
  EXPECT_EQ(StepAndTake(), (Lines{"Wall.CollisionExit:Block", "Block.CollisionExit:Wall"}));
}

TEST_F(ContactTest, ABodyMovedIntoATriggerByTheStepTouchesItInThatStep) {
  // Gate spans y -1 .. 1; the ball is 0.01 above it and moves 0.02 per step.
  SceneObject* ball = Object("Ball", {0, 1.51f, 10});
  auto* body = ball->AddComponent<PhysicsBody>();
  body->UseGravity = false;
  body->Velocity = {0, -1, 0};
  ball->AddComponent<SphereCollider>();
  Listen(ball);
  EXPECT_EQ(StepAndTake(), (Lines{"Gate.TriggerEnter:Ball", "Ball.TriggerEnter:Gate"}));
}

}  // namespace
}  // namespace engine::physics_test
