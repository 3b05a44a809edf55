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

#include <algorithm>
#include <cmath>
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
  // The points at `subset` alone (indices into `points`, ascending), each known by its index
  // in `points`: the pairs among them come in the order a build of every point gives them.
  void Build(std::span<const glm::vec2> points, std::span<const std::uint32_t> subset, float cell);

  // Calls visit(i) for every point in the cell of `p` and its eight neighbours: every point
  // closer to `p` than the cell's size is among them. Nothing for a non-finite `p`.
  template <class Visit>
  void ForEachNearPoint(glm::vec2 p, Visit&& visit) const {
    if (!(CellSize > 0) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const int cx = CellIndex(p.x, CellSize), cz = CellIndex(p.y, CellSize);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz)
        if (const Cell* near = FindAt(cx + dx, cz + dz))
          for (std::uint32_t a = near->Begin; a < near->End; ++a) visit(Indices[a]);
  }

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
        const Cell* near = FindAt(cx + o[0], cz + o[1]);
        if (!near) continue;
        for (std::uint32_t a = begin; a < end; ++a)
          for (std::uint32_t b = near->Begin; b < near->End; ++b) visit(Indices[a], Indices[b]);
      }
    }
  }

  // Room for builds of up to `points` points, and a rank table of `rank_cells`, so that such
  // builds allocate nothing.
  void Reserve(size_t points, size_t rank_cells);
  size_t RankCellCount() const { return RankCells.size(); }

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
    std::uint64_t Rank;  // into RankCells, when the build is dense
  };
  static constexpr std::uint32_t kEmptySlot = 0xffffffffu;

  // Far-away points share the outermost cells rather than overflow the cell index.
  static int CellIndex(float coordinate, float cell) {
    constexpr double kLimit = 1 << 30;
    const double c = std::floor(static_cast<double>(coordinate) / cell);
    return static_cast<int>(std::clamp(c, -kLimit, kLimit));
  }
  void Begin(float cell);
  void Finish();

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

  // The occupied cell at (cx, cz), through the dense table when the build ranked the cells
  // over an area small enough, else through the hash table.
  const Cell* FindAt(int cx, int cz) const {
    if (!Dense) return Find(Key(cx, cz));
    if (cx < Area.MinX || cx > Area.MaxX) return nullptr;
    std::uint64_t row;
    if (cz >= 0) {
      if (cz > Area.MaxZUp) return nullptr;
      row = static_cast<std::uint64_t>(cz);
    } else {
      if (!Area.AnyDown || cz < Area.MinZDown || cz > Area.MaxZDown) return nullptr;
      row = Area.RowsUp + static_cast<std::uint64_t>(static_cast<std::int64_t>(cz) - Area.MinZDown);
    }
    const std::uint64_t rank =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(cx) - Area.MinX) * Area.Rows + row;
    const std::uint32_t c = RankCells[rank];
    return c == kEmptySlot ? nullptr : &Cells[c];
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

  // The ranked area of the last SortByRank: cells by x from MinX to MaxX, each column the rows
  // at z >= 0 up to MaxZUp, then those from MinZDown to MaxZDown. A crowd over an area of not
  // many more cells than points finds a neighbour by its rank in a flat table: the cells are
  // visited in rank order, so the table is read along a few rows at once.
  struct RankedArea {
    int MinX = 0, MaxX = -1;
    int MaxZUp = -1;
    bool AnyDown = false;
    int MinZDown = 0, MaxZDown = -1;
    std::uint64_t RowsUp = 0, Rows = 0, Columns = 0;
  };
  RankedArea Area;
  bool Dense = false;
  float CellSize = 0;
  // Indexed by rank: the occupied cell there, or kEmptySlot. Only the cells of the last
  // build are set, and they are cleared at the next, so the table is never swept whole.
  std::vector<std::uint32_t> RankCells;
};

}  // namespace engine
