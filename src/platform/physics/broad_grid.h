// A uniform grid over the ground plane (x, z) that finds the colliders near a rectangle or a ray.
//
// The cells form one dense array over the region the colliders use, grown as colliders arrive.
// Each cell is a range [Begin, Begin + Count) of one shared item array, with room for Cap items;
// a cell that outgrows its room moves to the end of the array, and the array is compacted when
// the moved-out ranges outweigh the live ones. Lists keep their room, so a steady scene (things
// moving between cells) places and queries without allocating.
//
// A slot is listed in every cell its bounds touch. One spanning too many cells (a ground plane)
// goes to a list every query visits; one so far from the others that growing the dense region
// to it would cost too much memory goes to a far list, which queries test by cell range.
// A rectangle query reports each slot once, from the first cell of the overlap of the slot's
// cells and the query's (no marks needed); a ray walk marks the slots it has reported.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class BroadGrid {
 public:
  explicit BroadGrid(float cell_size = 4.0f);

  float GetCellSize() const { return CellSize; }

  // Lists `slot` in the cells under its bounds (x, z of `min`/`max`), moving it if it was listed.
  void Place(int slot, glm::vec3 min, glm::vec3 max);
  void Remove(int slot);
  // Forgets every slot and changes the cell size.
  void Reset(float cell_size);

  // Calls visit(slot) once for every slot whose bounds touch the rectangle (x, z; the edges
  // count), in no particular order.
  template <class Visit>
  void ForEachInRect(glm::vec2 min, glm::vec2 max, Visit&& visit);

  // Walks the cells under the ray o + t·d, 0 <= t <= max_t, nearest first. Calls visit(slot) for
  // slots not seen yet in the walk, and after each cell stop(t_exit): true ends the walk.
  template <class Visit, class Stop>
  void ForEachAlongRay(glm::vec3 origin, glm::vec3 dir, float max_t, Visit&& visit, Stop&& stop);

  // Figures for tests and benchmarks.
  int GetListedCount() const { return Listed; }
  size_t GetOversizeCount() const { return Oversize.size(); }
  size_t GetFarCount() const { return Far.size(); }
  size_t GetDenseCellCount() const { return Cells.size(); }
  // True when `slot` is listed in the cell (x, z) of the dense array.
  bool IsInCell(int slot, int x, int z) const;

 private:
  enum class Where : std::uint8_t { None, Cells, Oversize, Far };
  struct Range {
    int X0 = 0, Z0 = 0, X1 = -1, Z1 = -1;
    Where In = Where::None;
    int ListIndex = -1;              // place in the oversize or far list
    glm::vec2 Min{0, 0}, Max{0, 0};  // bounds on the ground plane
  };
  struct Cell {
    std::uint32_t Begin = 0, Count = 0, Cap = 0;
  };
  // A listing of a slot in a cell: the slot's first cell decides which cell reports it, its
  // bounds whether the query touches it, without reading anything else.
  struct Item {
    int Slot;
    int X0, Z0;
    glm::vec2 Min, Max;
  };
  static bool Touches(glm::vec2 a_min, glm::vec2 a_max, glm::vec2 b_min, glm::vec2 b_max) {
    return a_min.x <= b_max.x && b_min.x <= a_max.x && a_min.y <= b_max.y && b_min.y <= a_max.y;
  }

  int CellOf(float v) const;
  bool RangeOf(glm::vec3 min, glm::vec3 max, Range& r) const;
  void Unlist(int slot);
  bool Covers(int x0, int z0, int x1, int z1) const;
  bool GrowTo(int x0, int z0, int x1, int z1);
  void AddToCell(Cell& cell, const Item& item);
  static void DropFromCell(std::vector<Item>& items, Cell& cell, int slot);
  void Compact();
  void Rebuild();
  void AddToList(std::vector<int>& list, int slot, Range& r);
  void DropFromList(std::vector<int>& list, Range& r);
  bool BeginRay();  // false when nothing is listed
  Cell& CellAt(int x, int z) { return Cells[static_cast<size_t>(z - RZ0) * RW + (x - RX0)]; }
  const Cell& CellAt(int x, int z) const {
    return Cells[static_cast<size_t>(z - RZ0) * RW + (x - RX0)];
  }

  float CellSize;
  // The dense region: cells [RX0, RX0 + RW) x [RZ0, RZ0 + RH), row by row along z.
  int RX0 = 0, RZ0 = 0, RW = 0, RH = 0;
  std::vector<Cell> Cells;
  std::vector<Item> Items;
  std::vector<Item> Spare;          // the compaction's second buffer, kept for its room
  size_t Garbage = 0;               // item room left behind by cells that moved
  size_t Fresh = 0;                 // cells given their first room since the last compaction
  std::vector<int> Oversize;        // slots
  std::vector<int> Far;             // slots
  size_t FarAtRebuild = 0;          // the far list's length after the last re-centring
  std::vector<Range> Ranges;        // per slot
  std::vector<std::uint32_t> Seen;  // per slot: the ray walk that last reported it
  std::uint32_t Ray = 0;
  int Listed = 0;
  // Cells that hold a slot of the dense array now or did: ray walks never go beyond them.
  int BoundX0 = 0, BoundZ0 = 0, BoundX1 = -1, BoundZ1 = -1;
};

// ---- queries (templates) ---------------------------------------------------------------

template <class Visit>
void BroadGrid::ForEachInRect(glm::vec2 min, glm::vec2 max, Visit&& visit) {
  if (Listed == 0) return;
  if (!(min.x <= max.x) || !(min.y <= max.y)) return;
  for (size_t i = 0; i < Oversize.size(); ++i) {
    const Range& r = Ranges[Oversize[i]];
    if (Touches(r.Min, r.Max, min, max)) visit(Oversize[i]);
  }
  for (size_t i = 0; i < Far.size(); ++i) {
    const Range& r = Ranges[Far[i]];
    if (Touches(r.Min, r.Max, min, max)) visit(Far[i]);
  }
  const int qx0 = CellOf(min.x), qx1 = CellOf(max.x);
  const int qz0 = CellOf(min.y), qz1 = CellOf(max.y);
  const int x0 = std::max(qx0, BoundX0), x1 = std::min(qx1, BoundX1);
  const int z0 = std::max(qz0, BoundZ0), z1 = std::min(qz1, BoundZ1);
  for (int z = z0; z <= z1; ++z) {
    const Cell* row = x0 <= x1 ? &CellAt(x0, z) : nullptr;
    for (int x = x0; x <= x1; ++x) {
      const Cell& cell = row[x - x0];
      const Item* item = Items.data() + cell.Begin;
      for (std::uint32_t k = 0; k < cell.Count; ++k, ++item)
        // The overlap of the slot's cells and the query's starts at this cell: report it here.
        if (std::max(item->X0, x0) == x && std::max(item->Z0, z0) == z &&
            Touches(item->Min, item->Max, min, max))
          visit(item->Slot);
    }
  }
}

template <class Visit, class Stop>
void BroadGrid::ForEachAlongRay(glm::vec3 origin, glm::vec3 dir, float max_t, Visit&& visit,
                                Stop&& stop) {
  if (!BeginRay()) return;
  auto report = [&](int slot) {
    if (Seen[slot] == Ray) return;
    Seen[slot] = Ray;
    visit(slot);
  };
  // Oversize and far slots are few: the exact test decides for them.
  for (size_t i = 0; i < Oversize.size(); ++i) report(Oversize[i]);
  for (size_t i = 0; i < Far.size(); ++i) report(Far[i]);
  if (BoundX0 > BoundX1) return;
  // Clip the walk to the cells that have been used, so an endless ray ends.
  float t0 = 0, t1 = max_t;
  const float lo[2] = {BoundX0 * CellSize, BoundZ0 * CellSize};
  const float hi[2] = {(BoundX1 + 1) * CellSize, (BoundZ1 + 1) * CellSize};
  const float o[2] = {origin.x, origin.z};
  const float d[2] = {dir.x, dir.z};
  for (int i = 0; i < 2; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return;
      continue;
    }
    float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  if (!(t0 <= t1)) return;
  // Cell-by-cell walk (2D DDA) from the point where the clipped ray starts.
  float sx = origin.x + dir.x * t0, sz = origin.z + dir.z * t0;
  int x = std::clamp(CellOf(sx), BoundX0, BoundX1), z = std::clamp(CellOf(sz), BoundZ0, BoundZ1);
  const int step_x = dir.x > 0 ? 1 : -1, step_z = dir.z > 0 ? 1 : -1;
  const bool moves_x = std::abs(dir.x) >= 1e-12f, moves_z = std::abs(dir.z) >= 1e-12f;
  float next_x = moves_x ? ((x + (step_x > 0 ? 1 : 0)) * CellSize - origin.x) / dir.x : INFINITY;
  float next_z = moves_z ? ((z + (step_z > 0 ? 1 : 0)) * CellSize - origin.z) / dir.z : INFINITY;
  const float delta_x = moves_x ? CellSize / std::abs(dir.x) : INFINITY;
  const float delta_z = moves_z ? CellSize / std::abs(dir.z) : INFINITY;
  for (;;) {
    const Cell& cell = CellAt(x, z);
    for (std::uint32_t k = 0; k < cell.Count; ++k) report(Items[cell.Begin + k].Slot);
    float exit = std::min({next_x, next_z, t1});
    if (stop(exit) || exit >= t1) return;
    if (next_x <= next_z) {
      x += step_x;
      next_x += delta_x;
    } else {
      z += step_z;
      next_z += delta_z;
    }
    if (x < BoundX0 || x > BoundX1 || z < BoundZ0 || z > BoundZ1) return;
  }
}

}  // namespace engine
