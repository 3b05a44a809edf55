#include "platform/physics/broad_grid.h"

#include <algorithm>

namespace engine {
namespace {

// A collider spanning more cells than this is visited by every query instead (a ground plane).
constexpr int kMaxCellsPerSlot = 256;
// Keeps cell indices far from int overflow for absurd coordinates.
constexpr float kMaxCellIndex = 1 << 24;
// Bounds are widened a little so a hit on a cell border is found from either side.
constexpr float kPad = 1e-3f;

}  // namespace

BroadGrid::BroadGrid(float cell_size) : CellSize(cell_size > 0 ? cell_size : 4.0f) {}

void BroadGrid::Reset(float cell_size) {
  CellSize = cell_size > 0 ? cell_size : CellSize;
  Cells.clear();
  Oversize.clear();
  Ranges.clear();
  Seen.clear();
  Listed = 0;
  BoundX0 = BoundZ0 = 0;
  BoundX1 = BoundZ1 = -1;
}

int BroadGrid::CellOf(float v) const {
  float c = std::floor(v / CellSize);
  if (!(c > -kMaxCellIndex)) return static_cast<int>(-kMaxCellIndex);
  if (!(c < kMaxCellIndex)) return static_cast<int>(kMaxCellIndex);
  return static_cast<int>(c);
}

BroadGrid::Range BroadGrid::RangeOf(glm::vec3 min, glm::vec3 max) const {
  Range r;
  const bool finite = std::isfinite(min.x) && std::isfinite(min.z) && std::isfinite(max.x) &&
                      std::isfinite(max.z) && min.x <= max.x && min.z <= max.z;
  if (!finite) return r;  // a volume with broken numbers is never found
  r.Listed = true;
  r.X0 = CellOf(min.x - kPad);
  r.Z0 = CellOf(min.z - kPad);
  r.X1 = CellOf(max.x + kPad);
  r.Z1 = CellOf(max.z + kPad);
  const long long cells =
      (static_cast<long long>(r.X1) - r.X0 + 1) * (static_cast<long long>(r.Z1) - r.Z0 + 1);
  r.Oversize = cells > kMaxCellsPerSlot;
  return r;
}

void BroadGrid::Place(int slot, glm::vec3 min, glm::vec3 max) {
  if (slot < 0) return;
  if (static_cast<size_t>(slot) >= Ranges.size()) {
    Ranges.resize(slot + 1);
    Seen.resize(slot + 1, 0);
  }
  Range next = RangeOf(min, max);
  if (next == Ranges[slot]) return;
  Unlist(slot);
  Ranges[slot] = next;
  if (!next.Listed) return;
  ++Listed;
  if (next.Oversize) {
    Oversize.push_back(slot);
    return;
  }
  for (int x = next.X0; x <= next.X1; ++x)
    for (int z = next.Z0; z <= next.Z1; ++z) Cells[Key(x, z)].push_back(slot);
  if (BoundX0 > BoundX1) {
    BoundX0 = next.X0, BoundX1 = next.X1, BoundZ0 = next.Z0, BoundZ1 = next.Z1;
  } else {
    BoundX0 = std::min(BoundX0, next.X0), BoundX1 = std::max(BoundX1, next.X1);
    BoundZ0 = std::min(BoundZ0, next.Z0), BoundZ1 = std::max(BoundZ1, next.Z1);
  }
}

void BroadGrid::Remove(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= Ranges.size()) return;
  Unlist(slot);
  Ranges[slot] = Range{};
}

void BroadGrid::Unlist(int slot) {
  Range& r = Ranges[slot];
  if (!r.Listed) return;
  --Listed;
  auto drop = [slot](std::vector<int>& list) {
    auto it = std::find(list.begin(), list.end(), slot);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  };
  if (r.Oversize) {
    drop(Oversize);
  } else {
    for (int x = r.X0; x <= r.X1; ++x)
      for (int z = r.Z0; z <= r.Z1; ++z)
        if (auto it = Cells.find(Key(x, z)); it != Cells.end()) drop(it->second);
  }
  r.Listed = false;
}

bool BroadGrid::BeginQuery() {
  if (Listed == 0) return false;
  if (++Query == 0) {
    // The stamp wrapped: forget every mark so no slot is skipped by mistake.
    std::fill(Seen.begin(), Seen.end(), 0);
    Query = 1;
  }
  return true;
}

}  // namespace engine
