// The bot's ground map: paths keep out of blocked cells and their corners, unreachable goals
// are reported, and a goal buried in a wall is approached from the nearest free cell.
#include "autoplay/nav_grid.h"

#include <gtest/gtest.h>

#include <vector>

namespace entourage {
namespace {

// A 20 x 20 map with a wall across the middle (z 9..11) that leaves a gap at x 16..20.
CNavGrid WallWithGap() {
  CNavGrid map;
  map.Reset({0, 0}, {20, 20}, 0.5f);
  map.Block({{0, 9}, {16, 11}});
  return map;
}

TEST(NavGrid, PathGoesThroughTheGapAndNeverIntoTheWall) {
  CNavGrid map = WallWithGap();
  std::vector<glm::vec2> path;
  ASSERT_TRUE(map.FindPath({2, 2}, SGroundRect::Around({2, 18}, 0.5f), path));
  ASSERT_FALSE(path.empty());
  bool through_gap = false;
  for (const glm::vec2& p : path) {
    EXPECT_FALSE(map.IsBlocked(p)) << p.x << ", " << p.y;
    if (p.y > 9 && p.y < 11) through_gap = through_gap || p.x > 16;
  }
  EXPECT_TRUE(through_gap);
  EXPECT_TRUE(SGroundRect::Around({2, 18}, 0.5f).Contains(path.back()));
}

TEST(NavGrid, DiagonalStepsDoNotCutABlockedCorner) {
  CNavGrid map;
  map.Reset({0, 0}, {4, 4}, 1);
  // Two blocked cells touching at a corner: (1,2) and (2,1). The diagonal between them is shut.
  map.Block({{1.2f, 2.2f}, {1.8f, 2.8f}});
  map.Block({{2.2f, 1.2f}, {2.8f, 1.8f}});
  std::vector<glm::vec2> path;
  ASSERT_TRUE(map.FindPath({1.5f, 1.5f}, SGroundRect::Around({2.5f, 2.5f}, 0.2f), path));
  EXPECT_GT(path.size(), 1u);  // not the single diagonal step
  glm::vec2 from{1.5f, 1.5f};
  for (const glm::vec2& p : path) {
    const bool diagonal = p.x != from.x && p.y != from.y;
    if (diagonal) {
      EXPECT_FALSE(map.IsBlocked({p.x, from.y}));
      EXPECT_FALSE(map.IsBlocked({from.x, p.y}));
    }
    from = p;
  }
}

TEST(NavGrid, UnreachableGoalFindsNoPath) {
  CNavGrid map;
  map.Reset({0, 0}, {20, 20}, 0.5f);
  map.Block({{0, 9}, {20, 11}});
  std::vector<glm::vec2> path;
  EXPECT_FALSE(map.FindPath({2, 2}, SGroundRect::Around({2, 18}, 0.5f), path));
  EXPECT_TRUE(path.empty());
}

TEST(NavGrid, GoalInsideAWallIsReachedFromItsNearestFreeCell) {
  CNavGrid map = WallWithGap();
  std::vector<glm::vec2> path;
  ASSERT_TRUE(map.FindPath({8, 2}, SGroundRect::Around({8, 10}, 0.25f), path));
  ASSERT_FALSE(path.empty());
  EXPECT_LT(path.back().y, 9.0f);  // the near side of the wall, not round through the gap
  EXPECT_NEAR(path.back().x, 8.0f, 1.0f);
}

TEST(NavGrid, NearestGoalIsTheNearestByPathNotByLine) {
  CNavGrid map = WallWithGap();
  // Just over the wall (a long walk round through the gap) and farther along this side.
  const std::vector<SGroundRect> goals = {SGroundRect::Around({4, 13}, 0.5f),
                                          SGroundRect::Around({4, 1}, 0.5f),
                                          SGroundRect::Around({2, 7}, 0.5f)};
  std::vector<glm::vec2> path;
  size_t reached = 99;
  ASSERT_TRUE(map.FindPathToNearest({4, 7}, goals, path, reached));
  EXPECT_EQ(reached, 2u);
  ASSERT_TRUE(map.FindPathToNearest({4, 7}, std::span(goals).first(2), path, reached));
  EXPECT_EQ(reached, 1u);
  EXPECT_TRUE(goals[1].Contains(path.back()));
}

TEST(NavGrid, CostlyCellsAreWalkedRoundWhenThereIsRoom) {
  CNavGrid map;
  map.Reset({0, 0}, {20, 20}, 0.5f);
  map.AddCost({{4, 8}, {16, 12}}, 50);
  std::vector<glm::vec2> path;
  ASSERT_TRUE(map.FindPath({10, 2}, SGroundRect::Around({10, 18}, 0.5f), path));
  for (const glm::vec2& p : path)
    EXPECT_FALSE(p.x > 4 && p.x < 16 && p.y > 8 && p.y < 12) << p.x << ", " << p.y;
}

// A walled-in goal on a map large enough that the search would walk thousands of cells
// before giving up; the same start on a rebuilt map sees the change.
TEST(NavGrid, FarUnreachableGoalsAreGivenUpAndARebuiltMapIsSeenAfresh) {
  const SGroundRect goal = SGroundRect::Around({75, 75}, 1);
  const auto build = [&](CNavGrid& map, bool closed) {
    map.Reset({0, 0}, {100, 100}, 0.5f);
    if (!closed) return;
    for (const SGroundRect& side :
         {SGroundRect{{70, 70}, {80, 71}}, SGroundRect{{70, 79}, {80, 80}},
          SGroundRect{{70, 70}, {71, 80}}, SGroundRect{{79, 70}, {80, 80}}})
      map.Block(side);
  };
  CNavGrid map;
  std::vector<glm::vec2> path;
  // Two goals make the search a plain flood of costs that walks thousands of cells.
  const auto reach = [&](glm::vec2 from, const SGroundRect& to, float* cost = nullptr) {
    const SGroundRect goals[2] = {to, to};
    size_t reached = 0;
    return map.FindPathToNearest(from, goals, path, reached, cost);
  };
  build(map, true);
  EXPECT_FALSE(reach({5, 5}, goal));
  EXPECT_TRUE(path.empty());
  // Another goal from the same start, in the open, is still found.
  EXPECT_TRUE(reach({5, 5}, SGroundRect::Around({95, 5}, 1)));
  // The pen opened: the same start on a map of the same size reaches it.
  build(map, false);
  float cost = 0;
  ASSERT_TRUE(reach({5, 5}, goal, &cost));
  EXPECT_GT(cost, 90.0f);
  // Closed again through a kept base.
  build(map, true);
  map.KeepAsBase();
  map.Reset({0, 0}, {100, 100}, 0.5f);
  EXPECT_TRUE(reach({5, 5}, goal));
  map.RestoreBase();
  EXPECT_FALSE(reach({5, 5}, goal));
  // A character standing in the inner half of the pen's wall steps in, not out.
  ASSERT_TRUE(map.IsBlocked({70.75f, 75}));
  EXPECT_TRUE(reach({70.75f, 75}, goal));
  EXPECT_FALSE(reach({70.75f, 75}, SGroundRect::Around({5, 5}, 1)));
}

// The map reuses its search state and keeps its base compactly; neither may change a path.
// The base here holds more distinct costs than it keeps by index, and one search walks far
// more cells than the list of touched cells keeps.
TEST(NavGrid, ReusedSearchStateAndAKeptBaseFindWhatAFreshMapFinds) {
  const auto build = [](CNavGrid& map) {
    map.Reset({0, 0}, {60, 60}, 0.5f);
    for (int i = 0; i < 300; ++i) {
      const float x = static_cast<float>(i % 30) * 2;
      const float y = static_cast<float>(i / 30) * 6;
      map.AddCost({{x, y}, {x + 1.5f, y + 4}}, 1 + 0.37f * static_cast<float>(i));
    }
    map.Block({{10, 30}, {50, 31}});
    map.AddWallMargin(1.0f, 3.0f);
  };
  const SGroundRect goal = SGroundRect::Around({55, 58}, 0.5f);
  CNavGrid fresh;
  build(fresh);
  std::vector<glm::vec2> expected;
  float expected_cost = 0;
  ASSERT_TRUE(fresh.FindPath({2, 2}, goal, expected, &expected_cost));

  CNavGrid reused;
  build(reused);
  reused.KeepAsBase();
  std::vector<glm::vec2> path;
  float cost = 0;
  // Two goals: a plain flood of costs across most of the map.
  const SGroundRect far[2] = {SGroundRect::Around({58, 2}, 0.5f),
                              SGroundRect::Around({2, 58}, 0.5f)};
  size_t reached = 0;
  ASSERT_TRUE(reused.FindPathToNearest({30, 50}, far, path, reached));
  reused.AddCost({{0, 0}, {60, 60}}, 100);
  reused.Block({{0, 20}, {60, 21}});
  reused.RestoreBase();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(reused.FindPath({2, 2}, goal, path, &cost)) << round;
    EXPECT_EQ(path, expected) << round;
    EXPECT_EQ(cost, expected_cost) << round;
  }
  // A base of few values, brought back after the costs took many.
  const auto walls = [](CNavGrid& map) {
    map.Reset({0, 0}, {60, 60}, 0.5f);
    map.Block({{10, 30}, {50, 31}});
    map.AddWallMargin(1.0f, 3.0f);
  };
  walls(fresh);
  ASSERT_TRUE(fresh.FindPath({2, 2}, goal, expected, &expected_cost));
  walls(reused);
  reused.KeepAsBase();
  build(reused);
  reused.RestoreBase();
  ASSERT_TRUE(reused.FindPath({2, 2}, goal, path, &cost));
  EXPECT_EQ(path, expected);
  EXPECT_EQ(cost, expected_cost);
}

}  // namespace
}  // namespace entourage
