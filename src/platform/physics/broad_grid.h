// A uniform grid over the ground plane (x, z) that finds the colliders near a rectangle or a ray.
// A slot is listed in every cell its bounds touch; one too large for that goes to a list every
// query visits. Each query reports a slot at most once; cost follows what is near, not the scene.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <unordered_map>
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

  // Calls visit(slot) for every slot listed in a cell the rectangle touches.
  template <class Visit>
  void ForEachInRect(glm::vec2 min, glm::vec2 max, Visit&& visit);

  // Walks the cells under the ray o + t·d, 0 <= t <= max_t, nearest first. Calls visit(slot) for
  // slots not seen yet in the walk, and after each cell stop(t_exit): true ends the walk.
  template <class Visit, class Stop>
  void ForEachAlongRay(glm::vec3 origin, glm::vec3 dir, float max_t, Visit&& visit, Stop&& stop);

 private:
  struct Range {
    int X0 = 0, Z0 = 0, X1 = -1, Z1 = -1;
    bool Listed = false;
    bool Oversize = false;
    bool operator==(const Range&) const = default;
  };
  using Cell = std::vector<int>;

  static std::uint64_t Key(int x, int z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(z);
  }
  int CellOf(float v) const;
  Range RangeOf(glm::vec3 min, glm::vec3 max) const;
  void Unlist(int slot);
  bool BeginQuery();  // false when nothing is listed
  template <class Visit>
  void VisitCell(int x, int z, Visit& visit);
  template <class Visit>
  void VisitOversize(Visit& visit);

  float CellSize;
  std::unordered_map<std::uint64_t, Cell> Cells;
  std::vector<int> Oversize;
  std::vector<Range> Ranges;        // per slot
  std::vector<std::uint32_t> Seen;  // per slot: the query that last reported it
  std::uint32_t Query = 0;
  int Listed = 0;
  // Cells that have ever held a slot: queries never walk beyond them.
  int BoundX0 = 0, BoundZ0 = 0, BoundX1 = -1, BoundZ1 = -1;
};

// ---- queries (templates) ---------------------------------------------------------------

template <class Visit>
void BroadGrid::VisitCell(int x, int z, Visit& visit) {
  auto it = Cells.find(Key(x, z));
  if (it == Cells.end()) return;
  for (int slot : it->second) {
    if (Seen[slot] == Query) continue;
    Seen[slot] = Query;
    visit(slot);
  }
}

template <class Visit>
void BroadGrid::VisitOversize(Visit& visit) {
  for (int slot : Oversize) {
    if (Seen[slot] == Query) continue;
    Seen[slot] = Query;
    visit(slot);
  }
}

template <class Visit>
void BroadGrid::ForEachInRect(glm::vec2 min, glm::vec2 max, Visit&& visit) {
  if (!BeginQuery()) return;
  VisitOversize(visit);
  if (!(min.x <= max.x) || !(min.y <= max.y)) return;
  int x0 = std::max(CellOf(min.x), BoundX0), x1 = std::min(CellOf(max.x), BoundX1);
  int z0 = std::max(CellOf(min.y), BoundZ0), z1 = std::min(CellOf(max.y), BoundZ1);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) VisitCell(x, z, visit);
}

template <class Visit, class Stop>
void BroadGrid::ForEachAlongRay(glm::vec3 origin, glm::vec3 dir, float max_t, Visit&& visit,
                                Stop&& stop) {
  if (!BeginQuery()) return;
  VisitOversize(visit);
  // Clip the walk to the cells that have ever been used, so an endless ray ends.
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
    VisitCell(x, z, visit);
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
