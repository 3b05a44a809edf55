// A uniform grid over the ground plane (x, z) for finding agents that stand close together.
//
// Built once per step from the agents' positions; the pairs it offers are every pair in the
// same or neighbouring cells, each exactly once, in an order fixed by the positions and the
// agents' indices alone, so separation stays deterministic and costs what is near.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <span>
#include <utility>
#include <vector>

namespace engine {

class SeparationGrid {
 public:
  // `cell` must be at least the largest distance at which two points still interact.
  // Points with a non-finite coordinate are left out.
  void Build(std::span<const glm::vec2> points, float cell);

  // Calls visit(i, j) with i != j for every pair of points in the same or adjacent cells.
  template <class Visit>
  void ForEachNearPair(Visit&& visit) const {
    for (size_t begin = 0; begin < Entries.size();) {
      const std::int64_t key = Entries[begin].Key;
      size_t end = begin;
      while (end < Entries.size() && Entries[end].Key == key) ++end;
      for (size_t a = begin; a < end; ++a)
        for (size_t b = a + 1; b < end; ++b) visit(Entries[a].Index, Entries[b].Index);
      // Half of the neighbourhood, so each pair of cells is visited from one side only.
      const int cx = CellX(key), cz = CellZ(key);
      static constexpr int kOffsets[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
      for (const auto& o : kOffsets) {
        auto [first, last] = Range(Key(cx + o[0], cz + o[1]));
        for (size_t a = begin; a < end; ++a)
          for (size_t b = first; b < last; ++b) visit(Entries[a].Index, Entries[b].Index);
      }
      begin = end;
    }
  }

 private:
  struct Entry {
    std::int64_t Key;
    std::uint32_t Index;
  };
  static std::int64_t Key(int cx, int cz) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx))
                                         << 32 |
                                     static_cast<std::uint32_t>(cz));
  }
  static int CellX(std::int64_t key) {
    return static_cast<int>(static_cast<std::uint64_t>(key) >> 32);
  }
  static int CellZ(std::int64_t key) { return static_cast<int>(static_cast<std::uint32_t>(key)); }
  std::pair<size_t, size_t> Range(std::int64_t key) const;

  std::vector<Entry> Entries;  // sorted by cell, then index; reused from step to step
};

}  // namespace engine
