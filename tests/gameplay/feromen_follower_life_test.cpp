// A follower over time: from home to the trail behind the player, off it on a wet floor, home
// again and back in reach; the wet-floor check itself; timed followers; the level's end.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <vector>

#include "attraction_fixture.h"

namespace entourage::test {
namespace {

using enum EItemType;

// Takes bystanders through joining, leaving and rejoining the player by moving the player's root
// by hand and stepping the world. The tests spawn the player first and stop if that fails, then
// place any bystanders and step a frame so that the emitter can reach them. A wet floor is noticed
// only on certain frames, so after making one the tests step to the next check before they read
// the follower list, the states and the fall count. The base fixture supplies the world, the level
// and the helpers that build the scene.
class FollowerLifeTest : public AttractionTest {
 protected:
  // Moves the player's root a little every frame, as walking would.
  void WalkPlayerTo(glm::vec3 target, float speed = 3) {
    const float step = speed * static_cast<float>(W.World.GetTime().SimulatedStep());
    // Bounds the walk at 10000 frames. A target farther away than that many steps leaves the root
    // short of it, without failing the test.
    for (int guard = 0; guard < 10000; ++guard) {
      const glm::vec3 at = Root->GetPosition();
      const glm::vec3 to = target - at;
      // The last stretch is no longer than one step, so the root lands exactly on the target
      // instead of overshooting it. This also catches a root that is already there, before its
      // zero length is divided by below.
      if (glm::length(to) <= step) {
        Root->SetPosition(target);
        W.Step();
        return;
      }
      Root->SetPosition(at + to / glm::length(to) * step);
      W.Step();
    }
  }
  float DistanceToPlayer(const CFeromenFollower* follower) const {
    return glm::distance(At(follower), Root->GetPosition());
  }
};

TEST_F(FollowerLifeTest, FollowerWalksBehindFallsAwayOnAWetFloorAndIsReachableOnlyOnceFarEnough) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  // Close behind, so that it is still within EffectRadius + 1 of the player when it falls away.
  CFeromenFollower* follower =
      MakeBystander("Bystander", {0, 0, 3}, {Money, Guitar, Book}, false, {0, 0, -2});
  const glm::vec3 home{0, 0, 3};

  W.Step();
  ASSERT_EQ(follower->GetState(), EFollowerState::Permanent);
  EXPECT_TRUE(IsListed(follower));
  EXPECT_FALSE(VolumeOn(follower));
  EXPECT_EQ(Haptics->Pulses, 1);

  WalkPlayerTo({0, 0, 20});
  StepSeconds(3);
  // The player stands at z = 20 and the bystander's offset is -2 along z, hence the goal at z =
  // 18.
  EXPECT_LE(glm::distance(At(follower), glm::vec3(0, 0, 18)), 3.5f)
      << "it walks behind the player at its offset";

  engine::SceneObject* floor = MakeWetFloor({0, 0, 20});
  int falls = 0;
  Emitter->OnFall.Add([&falls] { ++falls; });
  StepToWetFloorCheck();
  EXPECT_EQ(falls, 1);
  EXPECT_FALSE(IsListed(follower));
  EXPECT_EQ(follower->GetState(), EFollowerState::Idle);
  EXPECT_TRUE(follower->FailParticle->IsPlaying());
  EXPECT_FALSE(follower->FollowParticle->IsPlaying());
  EXPECT_FALSE(Player->CanMove) << "the player is down";
  EXPECT_FALSE(Emitter->CanAttract);
  EXPECT_EQ(floor->GetTag(), "Untagged") << "the floor dries once stepped on";

  // The player keeps within EffectRadius + 1 of the follower all the way home: it stays out of
  // reach.
  for (int frame = 0; frame < 360; ++frame) {
    // The player is moved along with the follower, 5.5 units from it, so the gap does not open to
    // the re-arming limit during the walk. At that limit the volume would come back on and the
    // follower could be reached again.
    Root->SetPosition(At(follower) + glm::vec3(0, 0, 5.5f));
    W.Step();
  }
  EXPECT_LE(glm::distance(At(follower), home), 1.5f) << "it walked home";
  EXPECT_EQ(follower->GetState(), EFollowerState::Idle);
  EXPECT_TRUE(Emitter->CanAttract) << "the player got up at the end of the fall";
  EXPECT_LT(DistanceToPlayer(follower), Emitter->EffectRadius + 1);
  EXPECT_FALSE(VolumeOn(follower));

  // Only 0.05 past the limit: the volume comes on, but the follower stays Idle until the player is
  // moved close again below.
  Root->SetPosition(At(follower) + glm::vec3(0, 0, Emitter->EffectRadius + 1.05f));
  W.Step();
  EXPECT_TRUE(VolumeOn(follower)) << "re-armed at EffectRadius + 1 from the player";
  EXPECT_EQ(follower->GetState(), EFollowerState::Idle);

  Root->SetPosition(At(follower) + glm::vec3(0, 0, 2));
  W.Step();
  EXPECT_EQ(follower->GetState(), EFollowerState::Permanent);
  EXPECT_EQ(Level->GetFollowerCount(), 1);
}

TEST_F(FollowerLifeTest, FivePermanentFollowersAllLeaveOnOneWetFloor) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  std::vector<CFeromenFollower*> followers;
  // With x from -2 to 2 and z = 2, the farthest ones are about 2.8 units from the player, and one
  // frame recruits all five.
  for (int i = 0; i < 5; ++i)
    followers.push_back(
        MakeBystander("Bystander", {-2.0f + static_cast<float>(i), 0, 2}, {Money, Guitar, Book}));
  W.Step();
  ASSERT_EQ(Level->GetFollowerCount(), 5);

  MakeWetFloor({0, 0, 0});
  // Cleared after the joins, so that only departures are counted.
  CountNotifications = 0;
  StepToWetFloorCheck();
  EXPECT_EQ(Level->GetFollowerCount(), 0);
  EXPECT_EQ(CountNotifications, 5) << "each one that leaves notifies the count, all in one frame";
  for (const CFeromenFollower* follower : followers)
    EXPECT_EQ(follower->GetState(), EFollowerState::Idle);
  EXPECT_FALSE(Player->CanMove);
  // The animator flag is read one frame after the check, while CanMove is already off in the
  // check's own frame.
  W.Step();
  EXPECT_TRUE(Player->AnimController->GetBool("Fail")) << "the player falls";
}

TEST_F(FollowerLifeTest, WetFloorIsLookedForOnlyEveryFifthFrame) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  MakeWetFloor({10, 0, 0});
  int falls = 0;
  Emitter->OnFall.Add([&falls] { ++falls; });
  // Lines the test up with the check, so the next one comes five frames later. The floor is still
  // 10 units away and this check finds nothing.
  StepToWetFloorCheck();

  // A strip crossed within the four frames between two checks trips nobody.
  Root->SetPosition({10, 0, 0});
  W.Step(4);
  // Four frames were spent on the floor; the fifth, which checks, finds the player at x = 20.
  Root->SetPosition({20, 0, 0});
  W.Step();
  EXPECT_EQ(falls, 0);

  Root->SetPosition({10, 0, 0});
  // The last check fell on the frame just stepped, so five more frames contain exactly one, and
  // the player is on the floor for it.
  W.Step(5);
  EXPECT_EQ(falls, 1);
}

TEST_F(FollowerLifeTest, WaterTaggedFloorWithoutWetFloorComponentTripsOnceAndIsReported) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  LogCapture log;
  MakeWetFloor({0, 0, 0}, /*with_floor_component=*/false);
  int falls = 0;
  Emitter->OnFall.Add([&falls] { ++falls; });
  StepToWetFloorCheck();
  EXPECT_EQ(falls, 1);
  EXPECT_EQ(log.Count("has no CSlipperyFloor"), 1);
  EXPECT_TRUE(log.Contains("/WetFloor"));

  StepToWetFloorCheck();
  StepToWetFloorCheck();
  EXPECT_EQ(falls, 1) << "a player already down does not fall again on the floor that stays wet";
}

TEST_F(FollowerLifeTest, TimedFollowerGoesIdleStaysListedAndIsNeverListedTwice) {
  ASSERT_TRUE(SpawnPlayer(RecipeOf({Money})));
  // Holds the emitter back for one frame, so that the bystander's settings can be changed before
  // it is first reached.
  Emitter->CanAttract = false;
  CFeromenFollower* follower = MakeBystander("Bystander", {0, 0, 2}, {Money, Book});
  follower->FalloffTime = 1;
  W.Step();
  // One Money pair against two items is a partial match. With this switch cleared it gives the
  // timed Losely state; left on, the same match ends as Permanent.
  follower->ChangeLossyToPermemant = false;
  Emitter->CanAttract = true;
  W.Step();
  ASSERT_EQ(follower->GetState(), EFollowerState::Losely);
  ASSERT_EQ(Level->GetFollowerCount(), 1);

  StepSeconds(1.2);
  EXPECT_EQ(follower->GetState(), EFollowerState::Idle);
  EXPECT_TRUE(IsListed(follower)) << "a timed follower is not taken off the list";

  // Far enough to be re-armed, then back next to it: reached again, still listed once.
  Root->SetPosition({0, 0, 30});
  W.Step();
  ASSERT_TRUE(VolumeOn(follower));
  Root->SetPosition(At(follower) + glm::vec3(0, 0, 2));
  W.Step();
  EXPECT_EQ(follower->GetState(), EFollowerState::Losely);
  EXPECT_EQ(Level->GetFollowerCount(), 1);
}

TEST_F(FollowerLifeTest, LevelEndKeepsFollowersWhereTheyStandListedAndSubscribed) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeMoneyGuitarBook")));
  CFeromenFollower* follower = MakeBystander("Bystander", {0, 0, 3}, {Money, Guitar, Book});
  W.Step();
  WalkPlayerTo({0, 0, 15});
  // From here the follower's present place is its home and it can no longer be attracted, while
  // its list entry stays.
  follower->ForceIdleState();
  const glm::vec3 stood = At(follower);
  EXPECT_EQ(follower->StartingPosition, stood);
  EXPECT_FALSE(follower->CanBeAttracted);
  EXPECT_EQ(follower->GetState(), EFollowerState::Idle);
  EXPECT_TRUE(IsListed(follower));

  StepSeconds(2);
  EXPECT_LE(glm::distance(At(follower), stood), 1.0f) << "home is where it stood";
  // The floor goes under the player, wherever the follower stands: followers leave because the
  // emitter announces the fall, not because they touch the floor themselves.
  MakeWetFloor(Root->GetPosition());
  StepToWetFloorCheck();
  EXPECT_FALSE(IsListed(follower)) << "its fall subscription outlived the level's end";
}

}  // namespace
}  // namespace entourage::test
