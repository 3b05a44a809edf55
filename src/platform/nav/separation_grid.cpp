#include "platform/nav/separation_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {
namespace {

// Far-away points share the outermost cells rather than overflow the cell index.
int CellIndex(float coordinate, float cell) {
  constexpr double kLimit = 1 << 30;
  double c = std::floor(static_cast<double>(coordinate) / cell);
  return static_cast<int>(std::clamp(c, -kLimit, kLimit));
}

}  // namespace

void SeparationGrid::Build(std::span<const glm::vec2> points, float cell) {
  Entries.clear();
  Indices.clear();
  Cells.clear();
  if (!(cell > 0) || !std::isfinite(cell)) {
    Slots.assign(2, kEmptySlot);
    Shift = 63;
    return;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    Entries.push_back(
        {Key(CellIndex(p.x, cell), CellIndex(p.y, cell)), static_cast<std::uint32_t>(i)});
  }
  std::sort(Entries.begin(), Entries.end(), [](const Entry& a, const Entry& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Index < b.Index;
  });
  for (size_t i = 0; i < Entries.size(); ++i) {
    Indices.push_back(Entries[i].Index);
    if (Cells.empty() || Cells.back().Key != Entries[i].Key)
      Cells.push_back({Entries[i].Key, static_cast<std::uint32_t>(i), 0});
    Cells.back().End = static_cast<std::uint32_t>(i + 1);
  }
  // At most half full, so a probe ends soon.
  const size_t slots = std::bit_ceil(std::max<size_t>(2 * Cells.size(), 2));
  Shift = 64 - std::countr_zero(slots);
  Slots.assign(slots, kEmptySlot);
  for (size_t c = 0; c < Cells.size(); ++c) {
    size_t s = SlotOf(Cells[c].Key);
    while (Slots[s] != kEmptySlot) s = (s + 1) & (slots - 1);
    Slots[s] = static_cast<std::uint32_t>(c);
  }
}

}  // namespace engine
