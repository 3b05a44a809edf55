// A uniform grid over the ground plane (x, z) for finding agents that stand close together.
//
// Built once per step from the agents' positions; the pairs it offers are every pair in the
// same or neighbouring cells, each exactly once, in an order fixed by the positions and the
// agents' indices alone, so separation stays deterministic and costs what is near.
//
// The points are sorted by cell, then index; each occupied cell is one range of that order,
// and a flat open-addressing table finds a neighbouring cell's range in one probe or a few.
// Every buffer is kept from build to build, so a steady crowd allocates nothing.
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
    for (const Cell& cell : Cells) {
      const std::uint32_t begin = cell.Begin, end = cell.End;
      for (std::uint32_t a = begin; a < end; ++a)
        for (std::uint32_t b = a + 1; b < end; ++b) visit(Indices[a], Indices[b]);
      // Half of the neighbourhood, so each pair of cells is visited from one side only.
      const int cx = CellX(cell.Key), cz = CellZ(cell.Key);
      static constexpr int kOffsets[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
      for (const auto& o : kOffsets) {
        const Cell* near = Find(Key(cx + o[0], cz + o[1]));
        if (!near) continue;
        for (std::uint32_t a = begin; a < end; ++a)
          for (std::uint32_t b = near->Begin; b < near->End; ++b) visit(Indices[a], Indices[b]);
      }
    }
  }

  // Occupied cells of the last build (for tests).
  size_t CellCount() const { return Cells.size(); }

 private:
  struct Entry {
    std::int64_t Key;
    std::uint64_t Rank;  // the cell's place in key order, dense over the occupied area
    std::uint32_t Index;
  };
  struct Cell {
    std::int64_t Key;
    std::uint32_t Begin;  // into Indices
    std::uint32_t End;
  };
  static constexpr std::uint32_t kEmptySlot = 0xffffffffu;

  static std::int64_t Key(int cx, int cz) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(cx))
                                         << 32 |
                                     static_cast<std::uint32_t>(cz));
  }
  static int CellX(std::int64_t key) {
    return static_cast<int>(static_cast<std::uint64_t>(key) >> 32);
  }
  static int CellZ(std::int64_t key) { return static_cast<int>(static_cast<std::uint32_t>(key)); }
  size_t SlotOf(std::int64_t key) const {
    return static_cast<size_t>((static_cast<std::uint64_t>(key) * 0x9e3779b97f4a7c15ull) >> Shift);
  }
  const Cell* Find(std::int64_t key) const {
    for (size_t s = SlotOf(key);; s = (s + 1) & (Slots.size() - 1)) {
      const std::uint32_t c = Slots[s];
      if (c == kEmptySlot) return nullptr;
      if (Cells[c].Key == key) return &Cells[c];
    }
  }

  // Sorts Entries (added in index order) by cell, then index, through their ranks; false,
  // and nothing done, when the points lie too far apart for ranks of a few bits.
  bool SortByRank();

  std::vector<Entry> Entries;          // sorted by cell, then index
  std::vector<Entry> Scratch;          // the radix sort's other half
  std::vector<std::uint32_t> Indices;  // the points' indices in that order
  std::vector<Cell> Cells;             // occupied cells in key order
  std::vector<std::uint32_t> Slots;    // open addressing over Cells; a power of two long
  int Shift = 63;
};

}  // namespace engine
