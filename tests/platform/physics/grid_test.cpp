#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/physics/broad_grid.h"

namespace engine {
namespace {

// Cells are 4 wide; a slot's cells are those its bounds (padded by a millimetre) touch. A
// rectangle finds the slots whose bounds touch it.
std::vector<int> InRect(BroadGrid& grid, glm::vec2 min, glm::vec2 max) {
  std::vector<int> out;
  grid.ForEachInRect(min, max, [&](int slot) { out.push_back(slot); });
  return out;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

std::vector<int> AlongRay(BroadGrid& grid, glm::vec3 origin, glm::vec3 dir, float max_t) {
  std::vector<int> out;
  grid.ForEachAlongRay(
      origin, dir, max_t, [&](int slot) { out.push_back(slot); }, [](float) { return false; });
  return Sorted(out);
}

TEST(BroadGridTest, PlacesAndFindsAcrossBordersMovesHugeAndFarAwaySlotsAndRemovals) {
  BroadGrid grid(4);
  // Across the border x = 4: listed in both cells, reported once by a query over both.
  grid.Place(0, {3.5f, 0, 1}, {4.5f, 1, 2});
  EXPECT_TRUE(grid.IsInCell(0, 0, 0));
  EXPECT_TRUE(grid.IsInCell(0, 1, 0));
  EXPECT_EQ(InRect(grid, {0, 0}, {7, 3}), std::vector<int>{0});
  EXPECT_EQ(InRect(grid, {4.5f, 0}, {7, 3}), std::vector<int>{0});  // from the right cell only
  EXPECT_EQ(InRect(grid, {0, 0}, {3.5f, 3}), std::vector<int>{0});  // from the left cell only
  EXPECT_TRUE(InRect(grid, {5, 0}, {7, 3}).empty());                // its cell, not its bounds
  grid.Place(0, {3.6f, 0, 1}, {4.6f, 1, 2});                        // the same cells, new bounds
  EXPECT_EQ(InRect(grid, {4.55f, 0}, {7, 3}), std::vector<int>{0});
  // A neighbour, and a move between cells.
  grid.Place(1, {1, 0, 1}, {2, 1, 2});
  grid.Place(0, {10, 0, 10}, {11, 1, 11});
  EXPECT_FALSE(grid.IsInCell(0, 0, 0));
  EXPECT_FALSE(grid.IsInCell(0, 1, 0));
  EXPECT_TRUE(grid.IsInCell(0, 2, 2));
  EXPECT_EQ(InRect(grid, {0, 0}, {7, 3}), std::vector<int>{1});
  EXPECT_EQ(InRect(grid, {9, 9}, {12, 12}), std::vector<int>{0});
  // A ground plane spans too many cells: it sits in a list every query tests.
  grid.Place(2, {-500, -1, -500}, {500, 0, 500});
  EXPECT_EQ(grid.GetOversizeCount(), 1u);
  EXPECT_EQ(Sorted(InRect(grid, {9, 9}, {12, 12})), (std::vector<int>{0, 2}));
  EXPECT_EQ(InRect(grid, {490, 490}, {491, 491}), std::vector<int>{2});
  EXPECT_TRUE(InRect(grid, {4000, 4000}, {4001, 4001}).empty());
  // Far away from the rest: found there by rectangles and rays, not near the others.
  grid.Place(3, {1e6f, 0, 1e6f}, {1e6f + 1, 1, 1e6f + 1});
  EXPECT_EQ(grid.GetFarCount(), 1u);
  EXPECT_EQ(InRect(grid, {1e6f - 2, 1e6f - 2}, {1e6f + 2, 1e6f + 2}), std::vector<int>{3});
  EXPECT_EQ(Sorted(InRect(grid, {0, 0}, {12, 12})), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(AlongRay(grid, {1e6f - 10, 0.5f, 1e6f + 0.5f}, {1, 0, 0}, 20),
            (std::vector<int>{2, 3}));  // the walk hands far and huge slots to the exact test
  // Removal, of a far, a huge and a listed slot; a slot with broken numbers is never listed.
  grid.Remove(3);
  grid.Remove(2);
  grid.Remove(1);
  grid.Place(4, {NAN, 0, 0}, {1, 1, 1});
  EXPECT_EQ(grid.GetFarCount(), 0u);
  EXPECT_EQ(grid.GetOversizeCount(), 0u);
  EXPECT_EQ(grid.GetListedCount(), 1);
  EXPECT_TRUE(InRect(grid, {0, 0}, {7, 3}).empty());
  EXPECT_EQ(Sorted(InRect(grid, {-100, -100}, {100, 100})), std::vector<int>{0});
  // The region grows to slots placed beyond it, in every direction.
  grid.Place(5, {-300, 0, -300}, {-299, 1, -299});
  grid.Place(6, {300, 0, 300}, {301, 1, 301});
  EXPECT_EQ(grid.GetFarCount(), 0u);
  EXPECT_EQ(InRect(grid, {-301, -301}, {-298, -298}), std::vector<int>{5});
  EXPECT_EQ(InRect(grid, {299, 299}, {302, 302}), std::vector<int>{6});
}

TEST(BroadGridTest, QueriesMatchAScanOfEveryRangeWhileSlotsMoveComeAndGo) {
  // Mixed sizes, some huge, some far out, crowded cells that outgrow their room and compaction.
  BroadGrid grid(2);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-60, 60), size(0.1f, 6), unit(0, 1);
  constexpr int kSlots = 3000;
  struct Box {
    bool Listed = false;
    glm::vec3 Min, Max;
  };
  std::vector<Box> boxes(kSlots);
  auto place = [&](int slot) {
    glm::vec3 c(pos(rng), 0, pos(rng));
    const float roll = unit(rng);
    if (roll < 0.02f) c *= 5000.0f;                  // far out
    if (roll > 0.3f && roll < 0.5f) c *= 0.05f;      // a crowd near the middle
    const float s = roll > 0.99f ? 200 : size(rng);  // huge
    boxes[slot] = {true, c - glm::vec3(s / 2), c + glm::vec3(s / 2)};
    grid.Place(slot, boxes[slot].Min, boxes[slot].Max);
  };
  for (int i = 0; i < kSlots; ++i) place(i);
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 300; ++k) {
      const int slot = static_cast<int>(rng() % kSlots);
      if (unit(rng) < 0.2f) {
        grid.Remove(slot);
        boxes[slot].Listed = false;
      } else {
        place(slot);
      }
    }
    for (int q = 0; q < 20; ++q) {
      const glm::vec2 c(pos(rng), pos(rng)), half(unit(rng) * 8, unit(rng) * 8);
      const glm::vec2 min = c - half, max = c + half;
      std::vector<int> expected;
      for (int s = 0; s < kSlots; ++s) {
        const Box& b = boxes[s];
        if (b.Listed && b.Min.x <= max.x && min.x <= b.Max.x && b.Min.z <= max.y &&
            min.y <= b.Max.z)
          expected.push_back(s);
      }
      std::vector<int> found = InRect(grid, min, max);
      ASSERT_EQ(Sorted(found), expected) << "round " << round << " query " << q;
    }
  }
}

}  // namespace
}  // namespace engine
