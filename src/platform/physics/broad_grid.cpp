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
// The dense region never holds more cells than this (12 bytes each); beyond, colliders are far.
constexpr long long kMaxDenseCells = 1 << 20;
// The room a cell gets for its first item.
constexpr std::uint32_t kFirstCap = 4;
// Moved-out item room that makes a compaction worth it.
constexpr size_t kCompactAt = 4096;
// A far list longer than this (and a quarter of the listed slots) re-centres the dense region.
constexpr size_t kFarRebuild = 64;

}  // namespace

BroadGrid::BroadGrid(float cell_size) : CellSize(cell_size > 0 ? cell_size : 4.0f) {}

void BroadGrid::Reset(float cell_size) {
  CellSize = cell_size > 0 ? cell_size : CellSize;
  RX0 = RZ0 = RW = RH = 0;
  Cells.clear();
  Items.clear();
  Garbage = 0;
  Fresh = 0;
  Oversize.clear();
  Far.clear();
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

bool BroadGrid::RangeOf(glm::vec3 min, glm::vec3 max, Range& r) const {
  const bool finite = std::isfinite(min.x) && std::isfinite(min.z) && std::isfinite(max.x) &&
                      std::isfinite(max.z) && min.x <= max.x && min.z <= max.z;
  if (!finite) return false;  // a volume with broken numbers is never found
  r.X0 = CellOf(min.x - kPad);
  r.Z0 = CellOf(min.z - kPad);
  r.X1 = CellOf(max.x + kPad);
  r.Z1 = CellOf(max.z + kPad);
  const long long cells =
      (static_cast<long long>(r.X1) - r.X0 + 1) * (static_cast<long long>(r.Z1) - r.Z0 + 1);
  r.In = cells > kMaxCellsPerSlot ? Where::Oversize : Where::Cells;
  return true;
}

bool BroadGrid::Covers(int x0, int z0, int x1, int z1) const {
  return RW > 0 && x0 >= RX0 && z0 >= RZ0 && x1 < RX0 + RW && z1 < RZ0 + RH;
}

bool BroadGrid::GrowTo(int x0, int z0, int x1, int z1) {
  long long nx0 = x0, nz0 = z0, nx1 = x1, nz1 = z1;
  if (RW > 0) {
    nx0 = std::min<long long>(nx0, RX0), nx1 = std::max<long long>(nx1, RX0 + RW - 1);
    nz0 = std::min<long long>(nz0, RZ0), nz1 = std::max<long long>(nz1, RZ0 + RH - 1);
  }
  // Room to grow into on the sides that grew, so a spreading scene relays out rarely.
  const long long mx = (nx1 - nx0 + 1) / 4 + 4, mz = (nz1 - nz0 + 1) / 4 + 4;
  long long px0 = nx0 < RX0 || RW == 0 ? nx0 - mx : nx0;
  long long px1 = RW == 0 || nx1 > RX0 + RW - 1 ? nx1 + mx : nx1;
  long long pz0 = nz0 < RZ0 || RW == 0 ? nz0 - mz : nz0;
  long long pz1 = RW == 0 || nz1 > RZ0 + RH - 1 ? nz1 + mz : nz1;
  if ((px1 - px0 + 1) * (pz1 - pz0 + 1) > kMaxDenseCells) {
    px0 = nx0, px1 = nx1, pz0 = nz0, pz1 = nz1;
    if ((px1 - px0 + 1) * (pz1 - pz0 + 1) > kMaxDenseCells) return false;
  }
  const int w = static_cast<int>(px1 - px0 + 1), h = static_cast<int>(pz1 - pz0 + 1);
  std::vector<Cell> cells(static_cast<size_t>(w) * h);
  for (int z = 0; z < RH; ++z)
    for (int x = 0; x < RW; ++x)
      cells[static_cast<size_t>(RZ0 + z - pz0) * w + (RX0 + x - px0)] =
          Cells[static_cast<size_t>(z) * RW + x];
  Cells.swap(cells);
  RX0 = static_cast<int>(px0), RZ0 = static_cast<int>(pz0), RW = w, RH = h;
  return true;
}

void BroadGrid::AddToCell(Cell& cell, const Item& item) {
  if (cell.Count == cell.Cap) {
    // Out of room: the list moves to the end of the item array with twice the room.
    const std::uint32_t cap = cell.Cap ? cell.Cap * 2 : kFirstCap;
    if (cell.Cap == 0) ++Fresh;
    const size_t begin = Items.size();
    Items.resize(begin + cap);
    std::copy_n(Items.begin() + cell.Begin, cell.Count, Items.begin() + begin);
    Garbage += cell.Cap;
    cell.Begin = static_cast<std::uint32_t>(begin);
    cell.Cap = cap;
  }
  Items[cell.Begin + cell.Count++] = item;
  // Compaction lays the lists out in cell order again: it reclaims moved-out room, and keeps
  // neighbouring cells near each other in memory as cells get their first room.
  if ((Garbage > kCompactAt && Garbage * 2 > Items.size()) ||
      (Fresh * kFirstCap > kCompactAt && Fresh * kFirstCap * 4 > Items.size()))
    Compact();
}

void BroadGrid::DropFromCell(std::vector<Item>& items, Cell& cell, int slot) {
  Item* first = items.data() + cell.Begin;
  for (std::uint32_t k = 0; k < cell.Count; ++k)
    if (first[k].Slot == slot) {
      first[k] = first[cell.Count - 1];
      --cell.Count;
      return;
    }
}

void BroadGrid::Compact() {
  // Lists keep their room, so the cells that grew do not move again.
  Spare.clear();
  for (Cell& cell : Cells) {
    if (cell.Cap == 0) continue;
    const size_t begin = Spare.size();
    Spare.insert(Spare.end(), Items.begin() + cell.Begin, Items.begin() + cell.Begin + cell.Count);
    Spare.resize(begin + cell.Cap);
    cell.Begin = static_cast<std::uint32_t>(begin);
  }
  Items.swap(Spare);
  Garbage = 0;
  Fresh = 0;
}

void BroadGrid::AddToList(std::vector<int>& list, int slot, Range& r) {
  r.ListIndex = static_cast<int>(list.size());
  list.push_back(slot);
}

void BroadGrid::DropFromList(std::vector<int>& list, Range& r) {
  const int index = r.ListIndex;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  list[index] = list.back();
  Ranges[list[index]].ListIndex = index;
  list.pop_back();
  r.ListIndex = -1;
}

void BroadGrid::Place(int slot, glm::vec3 min, glm::vec3 max) {
  if (slot < 0) return;
  if (static_cast<size_t>(slot) >= Ranges.size()) {
    Ranges.resize(slot + 1);
    Seen.resize(slot + 1, 0);
  }
  Range next;
  const bool listed = RangeOf(min, max, next);
  Range& now = Ranges[slot];
  const glm::vec2 lo(min.x, min.z), hi(max.x, max.z);
  if (listed && now.In != Where::None && now.X0 == next.X0 && now.Z0 == next.Z0 &&
      now.X1 == next.X1 && now.Z1 == next.Z1) {
    // The same cells: only the bounds its listings carry change.
    if (now.Min == lo && now.Max == hi) return;
    now.Min = lo, now.Max = hi;
    if (now.In != Where::Cells) return;
    for (int z = now.Z0; z <= now.Z1; ++z)
      for (int x = now.X0; x <= now.X1; ++x) {
        Cell& cell = CellAt(x, z);
        Item* first = Items.data() + cell.Begin;
        for (std::uint32_t k = 0; k < cell.Count; ++k)
          if (first[k].Slot == slot) {
            first[k].Min = lo, first[k].Max = hi;
            break;
          }
      }
    return;
  }
  Unlist(slot);
  if (!listed) return;
  ++Listed;
  now.X0 = next.X0, now.Z0 = next.Z0, now.X1 = next.X1, now.Z1 = next.Z1;
  now.Min = lo, now.Max = hi;
  if (next.In == Where::Oversize) {
    now.In = Where::Oversize;
    AddToList(Oversize, slot, now);
    return;
  }
  if (!Covers(now.X0, now.Z0, now.X1, now.Z1) && !GrowTo(now.X0, now.Z0, now.X1, now.Z1)) {
    now.In = Where::Far;
    AddToList(Far, slot, now);
    if (Far.size() > kFarRebuild && Far.size() * 4 > static_cast<size_t>(Listed) &&
        Far.size() >= 2 * FarAtRebuild)
      Rebuild();
    return;
  }
  now.In = Where::Cells;
  const Item item{slot, now.X0, now.Z0, lo, hi};
  for (int z = now.Z0; z <= now.Z1; ++z)
    for (int x = now.X0; x <= now.X1; ++x) AddToCell(CellAt(x, z), item);
  if (BoundX0 > BoundX1) {
    BoundX0 = now.X0, BoundX1 = now.X1, BoundZ0 = now.Z0, BoundZ1 = now.Z1;
  } else {
    BoundX0 = std::min(BoundX0, now.X0), BoundX1 = std::max(BoundX1, now.X1);
    BoundZ0 = std::min(BoundZ0, now.Z0), BoundZ1 = std::max(BoundZ1, now.Z1);
  }
}

void BroadGrid::Rebuild() {
  // The dense region sits where the first colliders came and the bulk is elsewhere: centre it
  // on the middle of the slots (by their first cells), as large as memory allows.
  std::vector<int> xs, zs;
  for (const Range& r : Ranges)
    if (r.In == Where::Cells || r.In == Where::Far) xs.push_back(r.X0), zs.push_back(r.Z0);
  if (xs.empty()) return;
  auto quantile = [](std::vector<int>& v, size_t num, size_t den) {
    auto at = v.begin() + static_cast<long>(v.size() * num / den);
    std::nth_element(v.begin(), at, v.end());
    return static_cast<long long>(*at);
  };
  const long long mid_x = quantile(xs, 1, 2), mid_z = quantile(zs, 1, 2);
  long long lo_x = quantile(xs, 1, 20), hi_x = quantile(xs, 19, 20);
  long long lo_z = quantile(zs, 1, 20), hi_z = quantile(zs, 19, 20);
  long long half = std::max({mid_x - lo_x, hi_x - mid_x, mid_z - lo_z, hi_z - mid_z}) + 8;
  long long side_cap = 1;
  while ((side_cap * 2 + 1) * (side_cap * 2 + 1) <= kMaxDenseCells) ++side_cap;
  half = std::min(half, side_cap - 1);
  // Everything is placed again into a fresh region.
  std::vector<int> slots;
  for (size_t s = 0; s < Ranges.size(); ++s)
    if (Ranges[s].In == Where::Cells || Ranges[s].In == Where::Far)
      slots.push_back(static_cast<int>(s));
  std::vector<Range> kept(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) kept[i] = Ranges[slots[i]];
  for (int s : slots) Unlist(s);
  const int w = static_cast<int>(2 * half + 1);
  Cells.assign(static_cast<size_t>(w) * w, Cell{});
  RX0 = static_cast<int>(mid_x - half), RZ0 = static_cast<int>(mid_z - half), RW = RH = w;
  Items.clear();
  Garbage = 0;
  Fresh = 0;
  BoundX0 = BoundZ0 = 0;
  BoundX1 = BoundZ1 = -1;
  FarAtRebuild = static_cast<size_t>(-1) / 4;  // no nested rebuild while placing again
  for (size_t i = 0; i < slots.size(); ++i) {
    Range& now = Ranges[slots[i]];
    const Range& r = kept[i];
    ++Listed;
    now.X0 = r.X0, now.Z0 = r.Z0, now.X1 = r.X1, now.Z1 = r.Z1;
    now.Min = r.Min, now.Max = r.Max;
    if (!Covers(r.X0, r.Z0, r.X1, r.Z1)) {
      now.In = Where::Far;
      AddToList(Far, slots[i], now);
      continue;
    }
    now.In = Where::Cells;
    const Item item{slots[i], r.X0, r.Z0, r.Min, r.Max};
    for (int z = r.Z0; z <= r.Z1; ++z)
      for (int x = r.X0; x <= r.X1; ++x) AddToCell(CellAt(x, z), item);
    if (BoundX0 > BoundX1) {
      BoundX0 = r.X0, BoundX1 = r.X1, BoundZ0 = r.Z0, BoundZ1 = r.Z1;
    } else {
      BoundX0 = std::min(BoundX0, r.X0), BoundX1 = std::max(BoundX1, r.X1);
      BoundZ0 = std::min(BoundZ0, r.Z0), BoundZ1 = std::max(BoundZ1, r.Z1);
    }
  }
  FarAtRebuild = std::max<size_t>(Far.size(), 1);
}

void BroadGrid::Remove(int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= Ranges.size()) return;
  Unlist(slot);
}

void BroadGrid::Unlist(int slot) {
  Range& r = Ranges[slot];
  switch (r.In) {
    case Where::None:
      return;
    case Where::Oversize:
      DropFromList(Oversize, r);
      break;
    case Where::Far:
      DropFromList(Far, r);
      break;
    case Where::Cells:
      for (int z = r.Z0; z <= r.Z1; ++z)
        for (int x = r.X0; x <= r.X1; ++x) DropFromCell(Items, CellAt(x, z), slot);
      break;
  }
  r.In = Where::None;
  --Listed;
}

bool BroadGrid::IsInCell(int slot, int x, int z) const {
  if (!Covers(x, z, x, z)) return false;
  const Cell& cell = CellAt(x, z);
  for (std::uint32_t k = 0; k < cell.Count; ++k)
    if (Items[cell.Begin + k].Slot == slot) return true;
  return false;
}

bool BroadGrid::BeginRay() {
  if (Listed == 0) return false;
  if (++Ray == 0) {
    // The stamp wrapped: forget every mark so no slot is skipped by mistake.
    std::fill(Seen.begin(), Seen.end(), 0);
    Ray = 1;
  }
  return true;
}

}  // namespace engine
