// Bystanders at rest: one standing at home, armed, playing Idle skips its step, since the step
// would change nothing; the emitter's reach, a push and a walk end the rest at once. A crowd
// crossed by a walker and walked through by the player runs frame for frame the same with
// rests and without.
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "attraction_fixture.h"

namespace entourage::test {
namespace {

using enum EItemType;

class FollowerRestTest : public AttractionTest {
 protected:
  void TestBody() override {}

  // Moves the player's root toward `target` by one frame's walk, then runs the frame.
  void WalkPlayerToward(glm::vec3 target, float speed = 4) {
    const float step = speed * static_cast<float>(W.World.GetTime().SimulatedStep());
    const glm::vec3 at = Root->GetPosition();
    const glm::vec3 to = target - at;
    Root->SetPosition(glm::length(to) <= step ? target : at + to / glm::length(to) * step);
    W.Step();
  }
  static std::string Anim(const CFeromenFollower* follower) {
    engine::Animator* animator = follower->GetComponent<CAIController>()->AnimController.Get();
    if (!animator) return "-";
    return std::string(animator->GetCurrentState().Name) + (animator->GetBool("Idle") ? "I" : "") +
           (animator->GetBool("Walk") ? "W" : "");
  }
};

TEST_F(FollowerRestTest, AtHomeABystanderRestsAndTheEmittersReachStillAttractsItAtOnce) {
  SpawnPlayer(Recipe("RecipeMoneyGuitarBook"), {0, 0, -30});
  CFeromenFollower* fan = MakeBystander("Fan", {0, 0, 0}, {Money});
  StepSeconds(1);
  ASSERT_TRUE(fan->IsResting());
  EXPECT_EQ(Anim(fan).back(), 'I');

  // The first frame in reach: attracted, walking, listed, no longer resting.
  while (glm::distance(Root->GetPosition(), At(fan)) > kEffectRadius - 0.5f)
    WalkPlayerToward(At(fan));
  EXPECT_EQ(fan->GetState(), EFollowerState::Permanent);
  EXPECT_TRUE(IsListed(fan));
  EXPECT_FALSE(fan->IsResting());
  EXPECT_FALSE(VolumeOn(fan));
}

TEST_F(FollowerRestTest, ARestingBystanderMovedOrPushedWalksHomeAndRestsThere) {
  SpawnPlayer(Recipe("RecipeMoneyGuitarBook"), {0, 0, -40});
  CFeromenFollower* fan = MakeBystander("Fan", {0, 0, 0}, {Guitar});
  StepSeconds(1);
  ASSERT_TRUE(fan->IsResting());

  // Moved by someone else: the next step walks it back.
  fan->GetSceneObject().SetPosition({3, 0, 0});
  W.Step();
  EXPECT_FALSE(fan->IsResting());
  EXPECT_EQ(Anim(fan).back(), 'W');
  StepSeconds(3);
  EXPECT_LT(glm::distance(At(fan), glm::vec3(0, 0, 0)), CFeromenFollower::kIdleStoppingDistance);
  EXPECT_TRUE(fan->IsResting());

  // Pushed aside by a walker crossing its spot.
  engine::SceneObject* walker = W.Make("Walker");
  walker->SetPosition({-4, 0, 0.2f});
  walker->AddComponent<engine::NavAgent>()->SetDestination({4, 0, 0.2f});
  const glm::vec3 home_spot = At(fan);
  bool pushed = false;
  for (int frame = 0; frame < 240 && !pushed; ++frame) {
    W.Step();
    pushed = At(fan) != home_spot;
  }
  ASSERT_TRUE(pushed);  // pushed while resting (a push within its stopping distance stays)
  StepSeconds(4);
  EXPECT_TRUE(fan->IsResting());
  EXPECT_LT(glm::distance(At(fan), glm::vec3(0, 0, 0)), CFeromenFollower::kIdleStoppingDistance);
}

// One run of a crowd the player walks through, frame by frame: the world's digest and every
// bystander's state, volume and animation.
class CrowdRun : public FollowerRestTest {
 public:
  std::vector<std::string> Run(int& resting_frames) {
    SpawnPlayer(Recipe("RecipeMoneyGuitarBook"), {0, 0, -20});
    std::vector<CFeromenFollower*> crowd;
    const std::vector<std::vector<EItemType>> wants = {{Money}, {Weight}, {Money, Book}, {}};
    for (int i = 0; i < 36; ++i) {
      const glm::vec3 at{static_cast<float>(i % 6) * 1.3f - 3, 0, static_cast<float>(i / 6) * 1.7f};
      crowd.push_back(MakeBystander("B" + std::to_string(i), at, wants[i % 4], i % 4 == 3));
    }
    // A walker crosses the crowd's rows before the player comes, pushing resting bystanders.
    engine::SceneObject* walker = W.Make("Walker");
    walker->SetPosition({-7, 0, 4});
    walker->AddComponent<engine::NavAgent>()->SetDestination({7, 0, 4.3f});
    std::vector<std::string> frames;
    resting_frames = 0;
    const glm::vec3 path[] = {{0, 0, -20}, {0, 0, 20}, {8, 0, 30}, {-8, 0, 5}};
    for (int leg = 1; leg < 4; ++leg)
      for (int frame = 0; frame < 400 && Root->GetPosition() != path[leg]; ++frame) {
        WalkPlayerToward(path[leg]);
        std::string line = std::to_string(W.World.Digest());
        int resting = 0;
        for (const CFeromenFollower* f : crowd) {
          line += " " + std::to_string(static_cast<int>(f->GetState())) +
                  (VolumeOn(f) ? "v" : "-") + Anim(f);
          resting += f->IsResting() ? 1 : 0;
        }
        resting_frames += resting > 0 ? 1 : 0;
        frames.push_back(line);
      }
    return frames;
  }
};

std::vector<std::string> RunCrowd(bool rests, int& resting_frames) {
  CFeromenFollower::RestsAllowed = rests;
  std::vector<std::string> frames = CrowdRun().Run(resting_frames);
  CFeromenFollower::RestsAllowed = true;
  return frames;
}

TEST(FollowerRest, ACrowdWalkedThroughRunsTheSameWithRestsAndWithout) {
  int resting_frames = 0, never = 0;
  const std::vector<std::string> with_rests = RunCrowd(true, resting_frames);
  const std::vector<std::string> without = RunCrowd(false, never);
  EXPECT_GT(resting_frames, 100);  // the comparison covers rests
  EXPECT_EQ(never, 0);
  ASSERT_EQ(with_rests.size(), without.size());
  for (size_t i = 0; i < with_rests.size(); ++i)
    ASSERT_EQ(with_rests[i], without[i]) << "frame " << i;
}

}  // namespace
}  // namespace entourage::test
