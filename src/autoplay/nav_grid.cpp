#include "autoplay/nav_grid.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/common.hpp>
#include <limits>

namespace entourage {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDiagonal = 1.41421356f;
constexpr int kReachCheckAfter = 1024;

// The heap is ordered by F, then by cell index, so equal paths always resolve the same way.
struct OpenLater {
  template <class E>
  bool operator()(const E& a, const E& b) const {
    return a.F != b.F ? a.F > b.F : a.Index > b.Index;
  }
};

float Octile(float dx, float dy) {
  const float lo = std::min(dx, dy);
  const float hi = std::max(dx, dy);
  return hi + (kDiagonal - 1) * lo;
}
}  // namespace

float SGroundRect::DistanceTo(glm::vec2 p) const {
  const float dx = std::max({Min.x - p.x, 0.0f, p.x - Max.x});
  const float dy = std::max({Min.y - p.y, 0.0f, p.y - Max.y});
  return std::sqrt(dx * dx + dy * dy);
}

void CNavGrid::Reset(glm::vec2 min, glm::vec2 max, float cell_size) {
  const glm::vec2 size = glm::max(max - min, glm::vec2(cell_size));
  Cell = std::max(cell_size, 0.05f);
  const float area_cells = (size.x / Cell) * (size.y / Cell);
  if (area_cells > kMaxCells) Cell *= std::sqrt(area_cells / kMaxCells);
  Origin = min;
  Width = std::max(1, static_cast<int>(std::ceil(size.x / Cell)));
  Height = std::max(1, static_cast<int>(std::ceil(size.y / Cell)));
  const size_t count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  Cells = count;
  Wide = false;
  std::vector<float>().swap(WideCosts);
  CostIndex.assign(count, 0);
  CostValues.assign(1, 1.0f);
  ++CostsVersion;
  // The search state of a map of the same size stays: its stamps are older than the next
  // search's generation.
  if (Flags.size() == count) return;
  // Sized exactly (a vector grown by resize may take twice what it holds).
  G.assign(count, 0.0f);
  Flags.assign(count, 0);
  Touched.clear();
  TouchedAll = false;
}

namespace {
std::uint32_t BitsOf(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
}  // namespace

int CNavGrid::Intern(float value) {
  // By their bits: an infinite cost is one value like any other.
  const std::uint32_t bits = BitsOf(value);
  for (size_t k = 0; k < CostValues.size(); ++k)
    if (BitsOf(CostValues[k]) == bits) return static_cast<int>(k);
  if (CostValues.size() == 256) return -1;
  CostValues.push_back(value);
  return static_cast<int>(CostValues.size() - 1);
}

void CNavGrid::MakeWide() {
  WideCosts.resize(Cells);
  for (size_t i = 0; i < Cells; ++i) WideCosts[i] = CostValues[CostIndex[i]];
  std::vector<std::uint8_t>().swap(CostIndex);
  Wide = true;
}

CNavGrid::SRemap CNavGrid::FreshRemap() {
  SRemap remap;
  remap.fill(-1);
  return remap;
}

void CNavGrid::AddTo(size_t cell, float extra, SRemap& remap) {
  if (!Wide) {
    const std::uint8_t k = CostIndex[cell];
    if (remap[k] < 0) remap[k] = static_cast<std::int16_t>(Intern(CostValues[k] + extra));
    if (remap[k] >= 0) {
      CostIndex[cell] = static_cast<std::uint8_t>(remap[k]);
      return;
    }
    MakeWide();
  }
  WideCosts[cell] += extra;
}

void CNavGrid::KeepAsBase() {
  BaseWide = Wide;
  if (Wide) {
    BaseCosts = WideCosts;
    std::vector<std::uint8_t>().swap(BaseIndex);
  } else {
    BaseIndex = CostIndex;
    BaseValues = CostValues;
    std::vector<float>().swap(BaseCosts);
  }
}

void CNavGrid::RestoreBase() {
  ++CostsVersion;
  Wide = BaseWide;
  if (Wide) {
    WideCosts = BaseCosts;
    std::vector<std::uint8_t>().swap(CostIndex);
  } else {
    CostIndex = BaseIndex;
    CostValues = BaseValues;
    std::vector<float>().swap(WideCosts);
  }
}

int CNavGrid::IndexOf(glm::vec2 p) const {
  const int x = std::clamp(static_cast<int>(std::floor((p.x - Origin.x) / Cell)), 0, Width - 1);
  const int y = std::clamp(static_cast<int>(std::floor((p.y - Origin.y) / Cell)), 0, Height - 1);
  return y * Width + x;
}

glm::vec2 CNavGrid::CenterOf(int index) const {
  const int x = index % Width;
  const int y = index / Width;
  return Origin +
         glm::vec2((static_cast<float>(x) + 0.5f) * Cell, (static_cast<float>(y) + 0.5f) * Cell);
}

CNavGrid::SCellRange CNavGrid::CellsIn(const SGroundRect& area) const {
  return {
      std::max(0, static_cast<int>(std::ceil((area.Min.x - Origin.x) / Cell - 0.5f))),
      std::min(Width - 1, static_cast<int>(std::floor((area.Max.x - Origin.x) / Cell - 0.5f))),
      std::max(0, static_cast<int>(std::ceil((area.Min.y - Origin.y) / Cell - 0.5f))),
      std::min(Height - 1, static_cast<int>(std::floor((area.Max.y - Origin.y) / Cell - 0.5f)))};
}

void CNavGrid::ForCellsIn(const SGroundRect& area, const auto& visit) const {
  if (Cells == 0) return;
  const SCellRange r = CellsIn(area);
  for (int y = r.Y0; y <= r.Y1; ++y)
    for (int x = r.X0; x <= r.X1; ++x) visit(y * Width + x);
}

void CNavGrid::Block(const SGroundRect& area) {
  ++CostsVersion;
  if (Cells == 0) return;
  const int blocked = Wide ? -1 : Intern(kInfinity);
  if (!Wide && blocked < 0) MakeWide();
  ForCellsIn(area, [this, blocked](int i) {
    if (Wide)
      WideCosts[static_cast<size_t>(i)] = kInfinity;
    else
      CostIndex[static_cast<size_t>(i)] = static_cast<std::uint8_t>(blocked);
  });
}

void CNavGrid::AddCost(const SGroundRect& area, float extra) {
  ++CostsVersion;
  SRemap remap = FreshRemap();
  ForCellsIn(area, [&](int i) { AddTo(static_cast<size_t>(i), extra, remap); });
}

void CNavGrid::AddWallMargin(float distance, float extra) {
  if (Cells == 0) return;
  ++CostsVersion;
  const int rings = static_cast<int>(std::ceil(distance / Cell));
  // A cell is near a wall when a blocked cell lies within `rings` cells on both axes: the
  // square around it, taken as the blocked cells spread along the rows, then those rows
  // spread along the columns (byte loops over whole rows). The rows spread along are kept
  // for a window of 2 * rings + 1 rows, in a ring: row r in slot r % window. A row's costs
  // change only after every row that reads them has been spread (and a finite cost stays
  // finite), so each row is spread from the costs as they were.
  const size_t width = static_cast<size_t>(Width);
  const int window = 2 * rings + 1;
  // Slots 0 .. window - 1 hold spread rows; the slot after them, a row's blocked cells, and
  // the one after that the row's cells near a wall.
  WallRows.assign(static_cast<size_t>(window + 2) * width, 0);
  std::uint8_t* blocked = WallRows.data() + static_cast<size_t>(window) * width;
  std::uint8_t* near = blocked + width;
  SRemap remap = FreshRemap();
  const auto spread = [&](int row) {
    const size_t first = static_cast<size_t>(row) * width;
    for (size_t x = 0; x < width; ++x)
      blocked[x] = std::fabs(CostOf(first + x)) < kInfinity ? 0 : 1;
    std::uint8_t* out = WallRows.data() + static_cast<size_t>(row % window) * width;
    std::fill(out, out + width, std::uint8_t{0});
    for (int dx = -rings; dx <= rings; ++dx) {
      const size_t from = static_cast<size_t>(std::max(0, -dx));
      const size_t to = static_cast<size_t>(std::max(0, std::min(Width, Width - dx)));
      for (size_t x = from; x < to; ++x)
        out[x] |= blocked[static_cast<size_t>(static_cast<std::ptrdiff_t>(x) + dx)];
    }
  };
  for (int row = 0; row < std::min(rings, Height); ++row) spread(row);
  for (int y = 0; y < Height; ++y) {
    if (y + rings < Height) spread(y + rings);
    std::fill(near, near + width, std::uint8_t{0});
    for (int dy = -rings; dy <= rings; ++dy) {
      const int from_row = y + dy;
      if (from_row < 0 || from_row >= Height) continue;
      const std::uint8_t* in = WallRows.data() + static_cast<size_t>(from_row % window) * width;
      for (size_t x = 0; x < width; ++x) near[x] |= in[x];
    }
    const size_t first = static_cast<size_t>(y) * width;
    for (size_t x = 0; x < width; ++x)
      if (near[x] && std::isfinite(CostOf(first + x))) AddTo(first + x, extra, remap);
  }
}

bool CNavGrid::IsBlocked(glm::vec2 p) const {
  if (Cells == 0) return false;
  return !std::isfinite(CostOf(static_cast<size_t>(IndexOf(p))));
}

bool CNavGrid::HasFreeCellIn(const SGroundRect& area) const {
  bool found = false;
  ForCellsIn(area, [this, &found](int i) {
    found = found || std::isfinite(CostOf(static_cast<size_t>(i)));
  });
  return found;
}

std::optional<SGroundRect> CNavGrid::Reachable(const SGroundRect& goal, float max_growth) const {
  SGroundRect target = goal;
  // A goal smaller than a cell may hold no cell centre at all: widen it to the cell it is in.
  const glm::vec2 half(Cell * 0.5f);
  target.Min = glm::min(target.Min, goal.Center() - half);
  target.Max = glm::max(target.Max, goal.Center() + half);
  for (float grown = 0; !HasFreeCellIn(target); grown += Cell) {
    if (grown >= max_growth) return std::nullopt;
    target = target.Grown(Cell);
  }
  return target;
}

bool CNavGrid::FindPath(glm::vec2 from, const SGroundRect& goal, std::vector<glm::vec2>& path,
                        float* cost, float max_growth) {
  size_t reached = 0;
  return FindPathToNearest(from, std::span(&goal, 1), path, reached, cost, max_growth);
}

bool CNavGrid::FindPathToNearest(glm::vec2 from, std::span<const SGroundRect> goals,
                                 std::vector<glm::vec2>& path, size_t& reached, float* cost,
                                 float max_growth) {
  path.clear();
  if (Cells == 0 || goals.empty()) return false;
  ClearSearch();
  Targets.clear();
  TargetGoal.clear();
  for (size_t g = 0; g < goals.size(); ++g) {
    const std::optional<SGroundRect> target = Reachable(goals[g], max_growth);
    if (!target) continue;
    ForCellsIn(*target, [this](int i) {
      const size_t u = static_cast<size_t>(i);
      if (std::isfinite(CostOf(u))) SetFlags(u, FlagsOf(u) | kGoal);
    });
    Targets.push_back(*target);
    TargetGoal.push_back(static_cast<std::uint32_t>(g));
  }
  if (Targets.empty()) return false;
  const int found = Search(IndexOf(from), path, cost);
  if (found < 0) return false;
  // A cell inside two goals belongs to the first.
  const int fx = found % Width;
  const int fy = found / Width;
  for (size_t t = 0; t < Targets.size(); ++t) {
    const SCellRange r = CellsIn(Targets[t]);
    if (fx >= r.X0 && fx <= r.X1 && fy >= r.Y0 && fy <= r.Y1) {
      reached = TargetGoal[t];
      return true;
    }
  }
  return false;  // not reached: the cell found was marked from one of the targets
}

bool CNavGrid::CanReachAGoal(int start) {
  const size_t count = Cells;
  if (ReachVersion != CostsVersion || ReachStart != start || Reach.size() != count) {
    ReachVersion = CostsVersion;
    ReachStart = start;
    Reach.assign(count, 0);  // rare: only searches that run long get here
    const auto free = [this](int i) { return std::isfinite(CostOf(static_cast<size_t>(i))); };
    Flood.clear();
    const auto visit = [&](int i) {
      const size_t u = static_cast<size_t>(i);
      if (Reach[u] || !free(i)) return;
      Reach[u] = 1;
      Flood.push_back(i);
    };
    const auto neighbours = [&](int i) {
      const int x = i % Width;
      const int y = i / Width;
      if (x > 0) visit(i - 1);
      if (x + 1 < Width) visit(i + 1);
      if (y > 0) visit(i - Width);
      if (y + 1 < Height) visit(i + Width);
    };
    // The start itself may be blocked (a wall closed on the character): it still steps out.
    Reach[static_cast<size_t>(start)] = 1;
    neighbours(start);
    while (!Flood.empty()) {
      const int i = Flood.back();
      Flood.pop_back();
      neighbours(i);
    }
  }
  for (const SGroundRect& target : Targets) {
    bool reached = false;
    ForCellsIn(target, [&](int i) {
      const size_t u = static_cast<size_t>(i);
      reached = reached || ((FlagsOf(u) & kGoal) && Reach[u]);
    });
    if (reached) return true;
  }
  return false;
}

void CNavGrid::ClearSearch() {
  if (TouchedAll)
    std::fill(Flags.begin(), Flags.end(), std::uint8_t{0});
  else
    for (std::uint32_t cell : Touched) Flags[cell] = 0;
  Touched.clear();
  TouchedAll = false;
}

int CNavGrid::Search(int start, std::vector<glm::vec2>& path, float* cost) {
  // The distance to the nearest goal; with many goals the search is plain Dijkstra.
  const bool one_goal = Targets.size() == 1;
  const SGroundRect goal = one_goal ? Targets.front() : SGroundRect{};
  const auto heuristic_at = [&](int x, int y) {
    if (!one_goal) return 0.0f;
    const glm::vec2 c = Origin + glm::vec2((static_cast<float>(x) + 0.5f) * Cell,
                                           (static_cast<float>(y) + 0.5f) * Cell);
    const float dx = std::max({goal.Min.x - c.x, 0.0f, c.x - goal.Max.x});
    const float dy = std::max({goal.Min.y - c.y, 0.0f, c.y - goal.Max.y});
    return Octile(dx, dy);
  };
  const auto heuristic = [&](int i) { return heuristic_at(i % Width, i / Width); };
  Open.clear();
  G[static_cast<size_t>(start)] = 0;
  SetFlags(static_cast<size_t>(start), FlagsOf(static_cast<size_t>(start)) | kSeen);
  Open.push_back({heuristic(start), start});
  int found = -1;
  int pops = 0;
  while (!Open.empty()) {
    // Most searches end within a few hundred cells; one still going may have no goal it can
    // reach at all, and would then walk every cell it can reach before it gives up.
    if (++pops == kReachCheckAfter && !CanReachAGoal(start)) break;
    std::pop_heap(Open.begin(), Open.end(), OpenLater{});
    const int current = Open.back().Index;
    Open.pop_back();
    const size_t cu = static_cast<size_t>(current);
    const std::uint32_t current_flags = FlagsOf(cu);
    if (current_flags & kClosed) continue;
    SetFlags(cu, current_flags | kClosed);
    if (current_flags & kGoal) {
      found = current;
      break;
    }
    const int cx = current % Width;
    const int cy = current / Width;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const int nx = cx + dx;
        const int ny = cy + dy;
        if (nx < 0 || ny < 0 || nx >= Width || ny >= Height) continue;
        const int next = ny * Width + nx;
        const float step_cost = CostOf(static_cast<size_t>(next));
        if (!std::isfinite(step_cost)) continue;
        // No corner cutting: a diagonal step needs both side cells free.
        if (dx != 0 && dy != 0 &&
            (!std::isfinite(CostOf(static_cast<size_t>(cy * Width + nx))) ||
             !std::isfinite(CostOf(static_cast<size_t>(ny * Width + cx)))))
          continue;
        const float length = (dx != 0 && dy != 0 ? kDiagonal : 1.0f) * Cell;
        const float g = G[cu] + length * step_cost;
        const size_t nu = static_cast<size_t>(next);
        const std::uint32_t next_flags = FlagsOf(nu);
        if ((next_flags & kSeen) && G[nu] <= g) continue;
        G[nu] = g;
        // A closed cell stays closed.
        const auto step = static_cast<std::uint32_t>((dy + 1) * 3 + (dx + 1));
        SetFlags(nu, (next_flags & ~kStepMask) | kSeen | (step << kStepShift));
        Open.push_back({g + heuristic_at(nx, ny), next});
        std::push_heap(Open.begin(), Open.end(), OpenLater{});
      }
  }
  if (found < 0) return -1;
  if (cost) *cost = G[static_cast<size_t>(found)];
  for (int i = found; i != start;) {
    path.push_back(CenterOf(i));
    const int step = static_cast<int>((FlagsOf(static_cast<size_t>(i)) & kStepMask) >> kStepShift);
    i -= (step / 3 - 1) * Width + (step % 3 - 1);
  }
  std::reverse(path.begin(), path.end());
  return found;
}

}  // namespace entourage
