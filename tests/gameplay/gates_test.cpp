// The crowd gate (opens at a follower count, once touched) and the sacrifice gate (takes
// followers one by one, shrinks, disappears; fails the level when they run out).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "gameplay/door_controller.h"
#include "gameplay/scarice_door.h"
#include "gates_fixture.h"
#include "platform/render/mesh_renderer.h"

namespace entourage::test {
namespace {

constexpr glm::vec3 kGateAt{0, 0, 20};

class DoorTest : public GatesTest {
 protected:
  void SetUp() override {
    engine::SceneObject* gate = MakeTrigger("Gate", kGateAt, {6, 4, 1});
    LeftWing = W.Make("LeftWing", gate);
    RightWing = W.Make("RightWing", gate);
    Wall = W.Make("Wall", gate);
    Count = MakeText("Count", gate);
    Arrow = W.Make("Arrow");
    Arrow->SetPosition({3, 0, 0});
    Door = gate->AddComponent<CDoorController>();
    Door->OpenLimit = 5;
    Door->LeftWing = LeftWing;
    Door->RightWing = RightWing;
    Door->Wall = Wall;
    Door->CountTex = Count;
    Door->SetArrow(Arrow);
    W.Step();
  }

  bool IsOpen() const {
    const glm::vec3 open{0, 0, 90};
    const auto near = [&](const engine::SceneObject* wing) {
      return glm::length(wing->GetLocalEulerAngles() - open) < 1e-3f;
    };
    return !Wall->IsActiveSelf() && near(LeftWing) && near(RightWing);
  }

  CDoorController* Door = nullptr;
  engine::SceneObject* LeftWing = nullptr;
  engine::SceneObject* RightWing = nullptr;
  engine::SceneObject* Wall = nullptr;
  engine::SceneObject* Arrow = nullptr;
  engine::Text* Count = nullptr;
};

TEST_F(DoorTest, EarlyTouchOpensTheGateTheMomentTheCountIsReachedWhereverThePlayerIs) {
  AddFollowers(4);
  WalkTo(kGateAt);
  EXPECT_TRUE(Door->HasTriggered);
  EXPECT_FALSE(IsOpen());
  EXPECT_FALSE(Arrow->IsActiveSelf());
  EXPECT_EQ(Count->GetText(), "4/5");

  Leave();
  AddFollowers(1);
  W.Step();
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(Arrow->IsActiveSelf()) << "the player has been there: no arrow";
  EXPECT_EQ(Count->GetText(), "5/5");
}

TEST_F(DoorTest, EnoughFollowersPointTheArrowAtTheGateUntilThePlayerTouchesIt) {
  AddFollowers(6);
  W.Step();
  EXPECT_EQ(Count->GetText(), "6/5");
  EXPECT_FALSE(IsOpen()) << "a gate needs the touch as well as the count";
  ASSERT_TRUE(Arrow->IsActiveSelf());
  const glm::vec3 towards = glm::normalize(kGateAt - Arrow->GetPosition());
  EXPECT_GT(glm::dot(Arrow->GetForward(), towards), 0.999f);

  WalkTo(kGateAt);
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(Arrow->IsActiveSelf());
}

TEST_F(DoorTest, OpenGateStaysOpenWhenTheCountFallsAgain) {
  AddFollowers(5);
  WalkTo(kGateAt);
  ASSERT_TRUE(IsOpen());
  Leave();
  for (int i = 0; i < 3; ++i) Level->RemoveFromTheListAtTheBack();
  W.Step();
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(Arrow->IsActiveSelf());
  EXPECT_EQ(Count->GetText(), "2/5");
}

TEST_F(DoorTest, OnlyAPlayerVolumeTouchesTheGate) {
  engine::SceneObject* stranger = W.Make("Stranger");
  stranger->AddComponent<engine::SphereCollider>();
  stranger->SetPosition(kGateAt);
  AddFollowers(5);
  W.Step(2);
  EXPECT_FALSE(Door->HasTriggered);
  EXPECT_FALSE(IsOpen());
}

// The spawner hands the player's arrow to CDoorController::Instance in its own first frame,
// which comes in the same frame as the gates'. The gate registers at creation, so the spawner
// sees this area's last gate whatever the first-frame order, and no gate of a scene that is gone.
TEST_F(DoorTest, GateInstanceIsTheAreasLastGateFromCreationAndNoneOnceItIsGone) {
  engine::SceneObject* area = W.Make("PlayArea");
  area->SetActive(false);
  W.Make("First", area)->AddComponent<CDoorController>();
  engine::SceneObject* second = W.Make("Second", area);
  auto* last = second->AddComponent<CDoorController>();
  EXPECT_EQ(CDoorController::Instance.Get(), Door) << "not created while the area is off";

  area->SetActive(true);
  EXPECT_EQ(CDoorController::Instance.Get(), last) << "before any first frame";

  W.World.Destroy(area);
  W.Step();
  EXPECT_EQ(CDoorController::Instance.Get(), nullptr);
}

// ---- the sacrifice gate ----------------------------------------------------------------------

constexpr glm::vec3 kSacrificeAt{0, 0, 40};
constexpr glm::vec3 kBodyScale{2, 3, 6};
constexpr glm::vec4 kDoorColor{0.9f, 0.1f, 0.2f, 1};

class SacrificeTest : public GatesTest {
 protected:
  // Assembly > Body (shrinks, tinted) > Gate (trigger, count text).
  CScariceDoor* MakeSacrificeGate(int amount) {
    Assembly = W.Make("Assembly");
    Body = W.Make("Body", Assembly);
    Body->SetLocalScale(kBodyScale);
    Tint = Body->AddComponent<engine::MeshRenderer>();
    engine::SceneObject* gate = MakeTrigger("Gate", kSacrificeAt, {2, 2, 0.2f}, Body);
    Count = MakeText("Count", gate);
    Gate = gate->AddComponent<CScariceDoor>();
    Gate->DoorColor = kDoorColor;
    Gate->CountText = Count;
    Gate->SacrificeAmount = amount;
    Gate->ColorRenderer = Tint;
    W.Step();
    return Gate;
  }
  bool Done() const { return !Assembly->IsActiveSelf(); }

  CScariceDoor* Gate = nullptr;
  engine::SceneObject* Assembly = nullptr;
  engine::SceneObject* Body = nullptr;
  engine::MeshRenderer* Tint = nullptr;
  engine::Text* Count = nullptr;
};

TEST_F(SacrificeTest, GateIsTintedAndShowsNothingTakenYet) {
  MakeSacrificeGate(3);
  EXPECT_EQ(Tint->GetMainColor(), kDoorColor);
  EXPECT_EQ(Count->GetText(), "0/3");
}

TEST_F(SacrificeTest, SacrificeGateTakesTheNewestFollowersOneByOneAndShrinks) {
  const std::vector<engine::SceneObject*> crowd = AddFollowers(5);
  MakeSacrificeGate(3);

  WalkTo(kSacrificeAt);
  const double entered = Gate->RefTime;
  EXPECT_EQ(Followers(), 4);
  EXPECT_FALSE(crowd[4]->IsActiveSelf()) << "the newest goes first";
  EXPECT_EQ(Count->GetText(), "1/3");

  // After the first shrink (0.1 s wait, then about 0.5 s) the body has lost a third of its
  // y and z scale; x keeps its starting value throughout.
  ASSERT_TRUE(StepUntil([&] { return Followers() == 3; }));
  EXPECT_NEAR(Body->GetLocalScale().y, kBodyScale.y * 2 / 3, 1e-4f);
  EXPECT_NEAR(Body->GetLocalScale().z, kBodyScale.z * 2 / 3, 1e-4f);
  EXPECT_FLOAT_EQ(Body->GetLocalScale().x, kBodyScale.x);
  EXPECT_NEAR(Now() - entered, 0.6, 0.05);

  ASSERT_TRUE(StepUntil([&] { return Done(); }));
  EXPECT_NEAR(Now() - entered, 1.8, 0.1) << "about 0.6 s per follower";
  EXPECT_EQ(Followers(), 2);
  EXPECT_EQ(Level->GetFollowers()[0].Get(), crowd[0]);
  EXPECT_EQ(Level->GetFollowers()[1].Get(), crowd[1]);
  for (int i = 2; i < 5; ++i) EXPECT_FALSE(crowd[static_cast<size_t>(i)]->IsActiveSelf()) << i;
  EXPECT_EQ(Count->GetText(), "3/3");
  EXPECT_NEAR(Body->GetLocalScale().y, 0, 1e-4f);
  EXPECT_NEAR(Body->GetLocalScale().z, 0, 1e-4f);
  EXPECT_FLOAT_EQ(Body->GetLocalScale().x, kBodyScale.x);
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::YetUndetermined);
  EXPECT_TRUE(Player->IsEnabled());
}

TEST_F(SacrificeTest, SacrificeGateFailsLevelWhenFollowersRunOut) {
  AddFollowers(2);
  MakeSacrificeGate(3);
  WalkTo(kSacrificeAt);
  ASSERT_TRUE(StepUntil([&] { return Done(); }));
  EXPECT_EQ(Followers(), 0);
  EXPECT_EQ(Count->GetText(), "2/3") << "the third was missing";
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::Fail);
  EXPECT_FALSE(Player->IsEnabled()) << "the player stops";
}

TEST_F(SacrificeTest, EnteringAgainWhileTheSacrificeRunsTakesNoMore) {
  AddFollowers(5);
  MakeSacrificeGate(2);
  WalkTo(kSacrificeAt);
  ASSERT_TRUE(Gate->IsSacrificing());
  Leave();
  WalkTo(kSacrificeAt);  // back in while the first follower's shrink runs
  // A second "Player" volume arriving at the same time.
  engine::SceneObject* second = W.Make("SecondVolume");
  second->SetTag("Player");
  second->AddComponent<engine::SphereCollider>();
  second->SetPosition(kSacrificeAt);

  ASSERT_TRUE(StepUntil([&] { return Done(); }));
  EXPECT_EQ(Followers(), 3);
  EXPECT_EQ(Count->GetText(), "2/2");
  EXPECT_NEAR(Body->GetLocalScale().y, 0, 1e-4f) << "one shrink per follower, not two at once";
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::YetUndetermined);
}

// The application acts on the first outcome it sees; a sacrifice gate that empties the list
// after the level was won must not turn it into a loss.
TEST_F(SacrificeTest, FailingSacrificeDoesNotOverturnAnOutcomeAlreadyWritten) {
  MakeSacrificeGate(1);
  Game->SetEndGameState(EEndGameState::Win);
  WalkTo(kSacrificeAt);
  ASSERT_TRUE(StepUntil([&] { return Done(); }));
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::Win);
}

TEST_F(SacrificeTest, GateWithoutAnAmountLogsAndDisappearsWhenEntered) {
  AddFollowers(2);
  MakeSacrificeGate(0);
  EXPECT_TRUE(Logs.Contains("field \"SacrificeAmount\" is 0"));
  WalkTo(kSacrificeAt);
  EXPECT_TRUE(Done());
  EXPECT_EQ(Followers(), 2);
  EXPECT_EQ(Game->GetEndGameState(), EEndGameState::YetUndetermined);
}

}  // namespace
}  // namespace entourage::test
