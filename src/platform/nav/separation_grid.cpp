#include "platform/nav/separation_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

// Not many more cells than points: neighbours are found by rank (the table is kept).
std::uint64_t DenseCellLimit(size_t points) {
  constexpr std::uint64_t kDenseCellsPerPoint = 16;
  constexpr std::uint64_t kDenseCellsAnyway = std::uint64_t{1} << 16;
  return std::max<std::uint64_t>(kDenseCellsPerPoint * points, kDenseCellsAnyway);
}

}  // namespace

void SeparationGrid::Reserve(size_t points, size_t rank_cells) {
  Entries.reserve(points);
  Scratch.reserve(points);
  Indices.reserve(points);
  Cells.reserve(points);
  Slots.reserve(std::bit_ceil(std::max<size_t>(2 * points, 2)));
  if (RankCells.size() < rank_cells) RankCells.resize(rank_cells, kEmptySlot);
}

void SeparationGrid::Begin(float cell) {
  if (Dense)
    for (const Cell& c : Cells) RankCells[c.Rank] = kEmptySlot;
  Dense = false;
  Entries.clear();
  Indices.clear();
  Cells.clear();
  CellSize = cell > 0 && std::isfinite(cell) ? cell : 0;
}

void SeparationGrid::Build(std::span<const glm::vec2> points, float cell) {
  Begin(cell);
  if (CellSize > 0)
    for (size_t i = 0; i < points.size(); ++i) {
      const glm::vec2 p = points[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      Entries.push_back(
          {Key(CellIndex(p.x, cell), CellIndex(p.y, cell)), 0, static_cast<std::uint32_t>(i)});
    }
  Finish();
}

void SeparationGrid::Build(std::span<const glm::vec2> points, std::span<const std::uint32_t> subset,
                           float cell) {
  Begin(cell);
  if (CellSize > 0)
    for (const std::uint32_t i : subset) {
      const glm::vec2 p = points[i];
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      Entries.push_back({Key(CellIndex(p.x, cell), CellIndex(p.y, cell)), 0, i});
    }
  Finish();
}

void SeparationGrid::Finish() {
  if (CellSize <= 0) {
    Slots.assign(2, kEmptySlot);
    Shift = 63;
    return;
  }
  if (!SortByRank())
    std::sort(Entries.begin(), Entries.end(), [](const Entry& a, const Entry& b) {
      return a.Key != b.Key ? a.Key < b.Key : a.Index < b.Index;
    });
  for (size_t i = 0; i < Entries.size(); ++i) {
    Indices.push_back(Entries[i].Index);
    if (Cells.empty() || Cells.back().Key != Entries[i].Key)
      Cells.push_back({Entries[i].Key, static_cast<std::uint32_t>(i), 0, Entries[i].Rank});
    Cells.back().End = static_cast<std::uint32_t>(i + 1);
  }
  if (Dense) {
    const std::uint64_t area = Area.Columns * Area.Rows;
    // The table is made as large as a dense build of this many points may need, so a crowd
    // that spreads out does not grow it in play.
    if (RankCells.size() < area)
      RankCells.resize(std::max<std::uint64_t>(area, DenseCellLimit(Entries.size())), kEmptySlot);
    for (size_t c = 0; c < Cells.size(); ++c)
      RankCells[Cells[c].Rank] = static_cast<std::uint32_t>(c);
    return;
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

bool SeparationGrid::SortByRank() {
  if (Entries.size() < 2) return true;
  // Keys order cells by x, then by z as the key's unsigned low half orders it: the rows at
  // z >= 0 first, then those below. Ranked densely in that order, a crowd's keys span a few
  // bits; the points were added in index order, so a stable radix sort of the ranks leaves
  // them sorted by cell, then index, in a few linear passes.
  int min_x = CellX(Entries[0].Key), max_x = min_x;
  int max_z_up = -1;  // the highest row at z >= 0, if any
  int min_z_down = 0, max_z_down = -1;
  bool any_down = false;
  for (const Entry& e : Entries) {
    const int cx = CellX(e.Key), cz = CellZ(e.Key);
    min_x = std::min(min_x, cx);
    max_x = std::max(max_x, cx);
    if (cz >= 0) {
      max_z_up = std::max(max_z_up, cz);
    } else if (!any_down) {
      any_down = true;
      min_z_down = max_z_down = cz;
    } else {
      min_z_down = std::min(min_z_down, cz);
      max_z_down = std::max(max_z_down, cz);
    }
  }
  const std::uint64_t rows_up = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_z_up) + 1);
  const std::uint64_t rows =
      rows_up +
      (any_down ? static_cast<std::uint64_t>(static_cast<std::int64_t>(max_z_down) - min_z_down + 1)
                : 0);
  const std::uint64_t columns =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(max_x) - min_x + 1);
  if (columns * rows > (std::uint64_t{1} << 40)) return false;  // far apart: compare instead
  Dense = columns * rows <= DenseCellLimit(Entries.size());
  Area = {min_x, max_x, max_z_up, any_down, min_z_down, max_z_down, rows_up, rows, columns};
  std::uint64_t max_rank = 0;
  for (Entry& e : Entries) {
    const int cz = CellZ(e.Key);
    const std::uint64_t row =
        cz >= 0 ? static_cast<std::uint64_t>(cz)
                : rows_up + static_cast<std::uint64_t>(static_cast<std::int64_t>(cz) - min_z_down);
    e.Rank =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(CellX(e.Key)) - min_x) * rows + row;
    max_rank = std::max(max_rank, e.Rank);
  }
  constexpr int kDigitBits = 11;
  constexpr size_t kDigits = size_t{1} << kDigitBits;
  std::uint32_t counts[kDigits];
  Scratch.resize(Entries.size());
  const int bits = std::bit_width(max_rank);
  for (int shift = 0; shift < bits; shift += kDigitBits) {
    std::fill(std::begin(counts), std::end(counts), 0u);
    for (const Entry& e : Entries) ++counts[(e.Rank >> shift) & (kDigits - 1)];
    std::uint32_t sum = 0;
    for (std::uint32_t& c : counts) {
      const std::uint32_t n = c;
      c = sum;
      sum += n;
    }
    for (const Entry& e : Entries) Scratch[counts[(e.Rank >> shift) & (kDigits - 1)]++] = e;
    Entries.swap(Scratch);
  }
  return true;
}

}  // namespace engine
