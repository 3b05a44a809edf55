#include "platform/nav/separation_grid.h"

#include <algorithm>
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
  if (!(cell > 0) || !std::isfinite(cell)) return;
  for (size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    Entries.push_back(
        {Key(CellIndex(p.x, cell), CellIndex(p.y, cell)), static_cast<std::uint32_t>(i)});
  }
  std::sort(Entries.begin(), Entries.end(), [](const Entry& a, const Entry& b) {
    return a.Key != b.Key ? a.Key < b.Key : a.Index < b.Index;
  });
}

std::pair<size_t, size_t> SeparationGrid::Range(std::int64_t key) const {
  auto first = std::lower_bound(Entries.begin(), Entries.end(), key,
                                [](const Entry& e, std::int64_t k) { return e.Key < k; });
  auto last = first;
  while (last != Entries.end() && last->Key == key) ++last;
  return {static_cast<size_t>(first - Entries.begin()),
          static_cast<size_t>(last - Entries.begin())};
}

}  // namespace engine
