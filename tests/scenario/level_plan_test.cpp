// Every shipped level can be won by the game's own attraction rule: the plan (level_plan.h)
// of each level scene, and a gate made to ask too much is reported as the reason it cannot.
#include "autoplay/level_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/game_setup.h"
#include "gameplay/door_controller.h"
#include "platform/engine/world.h"

namespace entourage {
namespace {

class LevelPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data = std::filesystem::path(ENTOURAGE_BINARY_DIR) / "level_plan_test_data";
    std::filesystem::remove_all(Data);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, Data.string(), 1, false});
  }
  void TearDown() override { std::filesystem::remove_all(Data); }

  std::filesystem::path Data;
  engine::World World{ENTOURAGE_CONTENT_DIR};
};

TEST_F(LevelPlanTest, EveryLevelOfTheBuildListCanBeWonByTheBestRecipe) {
  const auto& build = World.GetContent().GetBuildList();
  int planned = 0;
  for (size_t i = 1; i < build.size(); ++i) {  // 0 is the start-up scene
    SCOPED_TRACE(build[i]);
    ASSERT_TRUE(World.LoadSceneNow(build[i]));
    const SLevelPlan plan = PlanLevel(World);
    EXPECT_TRUE(plan.Winnable) << (plan.Problems.empty() ? "" : plan.Problems.front());
    EXPECT_FALSE(plan.Best.empty());
    EXPECT_FALSE(plan.Gates.empty());
    EXPECT_GE(plan.FinalFollowers, 1);
    ++planned;
  }
  EXPECT_GE(planned, 17);
}

TEST_F(LevelPlanTest, AGateAskingMoreThanTheCrowdCanGatherMakesTheLevelUnwinnable) {
  ASSERT_TRUE(World.LoadSceneNow("Level01"));
  const SLevelPlan fair = PlanLevel(World);
  ASSERT_TRUE(fair.Winnable);
  ASSERT_EQ(fair.Gates.size(), 1u);
  EXPECT_EQ(fair.Gates[0].Kind, 'D');
  EXPECT_LT(fair.Gates[0].Count, fair.Gates[0].Gathered);

  CDoorController* gate = World.FindObjectOfType<CDoorController>(true);
  ASSERT_NE(gate, nullptr);
  gate->OpenLimit = fair.Gates[0].Gathered;
  const SLevelPlan unfair = PlanLevel(World);
  EXPECT_FALSE(unfair.Winnable);
  ASSERT_EQ(unfair.Problems.size(), 1u);
  EXPECT_NE(unfair.Problems[0].find("Level01: the D at z="), std::string::npos)
      << unfair.Problems[0];
  EXPECT_NE(LevelPlanJson(unfair).find("\"winnable\": false"), std::string::npos);
}

}  // namespace
}  // namespace entourage
