// The separation grid offers every pair of points in the same or neighbouring cells once, in
// an order fixed by the positions and indices alone: separation adds the pushes up in that
// order, so the order is part of the simulation. The reference below is the plain statement
// of that order (cells sorted by key, a cell's pairs, then the four forward neighbours).
#include "platform/nav/separation_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Pairs = std::vector<std::pair<size_t, size_t>>;

std::int64_t KeyOf(int cx, int cz) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx))
                                       << 32 |
                                   static_cast<std::uint32_t>(cz));
}

Pairs Reference(const std::vector<glm::vec2>& points, float cell) {
  struct E {
    std::int64_t Key;
    int Cx, Cz;
    size_t Index;
  };
  std::vector<E> entries;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) continue;
    const int cx = static_cast<int>(std::floor(points[i].x / cell));
    const int cz = static_cast<int>(std::floor(points[i].y / cell));
    entries.push_back({KeyOf(cx, cz), cx, cz, i});
  }
  std::sort(entries.begin(), entries.end(), [](const E& a, const E& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Index < b.Index;
  });
  Pairs out;
  for (size_t begin = 0; begin < entries.size();) {
    size_t end = begin;
    while (end < entries.size() && entries[end].Key == entries[begin].Key) ++end;
    for (size_t a = begin; a < end; ++a)
      for (size_t b = a + 1; b < end; ++b) out.emplace_back(entries[a].Index, entries[b].Index);
    static constexpr int kOffsets[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& o : kOffsets) {
      const std::int64_t key = KeyOf(entries[begin].Cx + o[0], entries[begin].Cz + o[1]);
      for (size_t a = begin; a < end; ++a)
        for (const E& e : entries)
          if (e.Key == key) out.emplace_back(entries[a].Index, e.Index);
    }
    begin = end;
  }
  return out;
}

Pairs Visited(const SeparationGrid& grid) {
  Pairs out;
  grid.ForEachNearPair([&](size_t i, size_t j) { out.emplace_back(i, j); });
  return out;
}

TEST(SeparationGrid, OffersThePairsOfNeighbouringCellsInTheReferenceOrder) {
  std::mt19937 rng(7);
  SeparationGrid grid;  // one grid rebuilt, as the navigation service keeps it
  for (const auto& [count, side] : std::vector<std::pair<int, float>>{
           {0, 1},
           {1, 1},
           {2, 0.5f},
           {50, 4},
           {400, 30},
           {400, 3},
           {2000, 120},
           {5000, 100},
           {100, 2000},  // ranked, but too many cells for a table by rank: hashed
           {3000, 60},
           {200, 5e8f}}) {  // the last so far apart that cells are compared, not ranked
    std::uniform_real_distribution<float> spread(-side, side);
    std::vector<glm::vec2> points;
    for (int i = 0; i < count; ++i) points.push_back({spread(rng), spread(rng)});
    grid.Build(points, 1.0f);
    EXPECT_EQ(Visited(grid), Reference(points, 1.0f)) << count << " points in " << side;
  }
}

TEST(SeparationGrid, CellsAcrossTheAxesAndNonFinitePointsKeepTheOrder) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Cells on both sides of zero (where the key's unsigned half wraps), a point left out, and
  // two on the very same spot.
  const std::vector<glm::vec2> points = {{-0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f},
                                         {0.5f, -0.5f},  {nan, 0},     {0.2f, 0.2f},
                                         {inf, 1},       {0.2f, 0.2f}, {-1.5f, 0.1f}};
  SeparationGrid grid;
  grid.Build(points, 1.0f);
  const Pairs visited = Visited(grid);
  EXPECT_EQ(visited, Reference(points, 1.0f));
  for (const auto& [i, j] : visited) {
    EXPECT_NE(i, 4u);
    EXPECT_NE(j, 6u);
  }
  // A cell size that is no size offers nothing.
  grid.Build(points, 0.0f);
  EXPECT_TRUE(Visited(grid).empty());
  grid.Build(points, nan);
  EXPECT_TRUE(Visited(grid).empty());
}

}  // namespace
}  // namespace engine
