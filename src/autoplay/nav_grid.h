// The bot's map of the ground plane (world x and z): square cells that are free, costly or
// blocked, and the cheapest 8-connected path from a point into a goal area.
//
// Promises: a path never enters a blocked cell except the one it starts in (the bot may
// stand where a wall was just closed or a floor just got wet), never cuts a blocked corner,
// and the same grid and query always give the same path (ties go to the lower cell index).
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

namespace entourage {

// An axis-aligned area of the ground plane; x is world x, y is world z.
struct SGroundRect {
  glm::vec2 Min{0, 0};
  glm::vec2 Max{0, 0};

  static SGroundRect Around(glm::vec2 center, float half_size) {
    return {center - glm::vec2(half_size), center + glm::vec2(half_size)};
  }
  SGroundRect Grown(float by) const { return {Min - glm::vec2(by), Max + glm::vec2(by)}; }
  glm::vec2 Center() const { return (Min + Max) * 0.5f; }
  bool Contains(glm::vec2 p) const {
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
  }
  // Distance from `p` to the nearest point of the area (0 inside).
  float DistanceTo(glm::vec2 p) const;
  bool operator==(const SGroundRect&) const = default;
};

class CNavGrid {
 public:
  // Clears the map to free cells of cost 1 over [min, max]; at most kMaxCells cells (a larger
  // area gets larger cells).
  static constexpr int kMaxCells = 250'000;
  void Reset(glm::vec2 min, glm::vec2 max, float cell_size);

  void Block(const SGroundRect& area);
  // Walking through the area costs `extra` more per unit (blocked cells stay blocked).
  void AddCost(const SGroundRect& area, float extra);
  // Cells within `distance` of a blocked cell cost `extra` more per unit: paths keep off walls.
  void AddWallMargin(float distance, float extra);
  // The costs as they are now become the base that RestoreBase brings back (on the same area:
  // a Reset in between makes the base meaningless).
  void KeepAsBase();
  void RestoreBase();

  bool IsBlocked(glm::vec2 p) const;
  float GetCellSize() const { return Cell; }
  bool IsEmpty() const { return Cells == 0; }

  // The cheapest path from `from` to a free cell inside `goal`, as cell centres from the cell
  // after the start to the goal cell; `from` itself is not listed. A goal holding no free cell
  // is grown a cell at a time (up to `max_growth` units) until it does. False when no path
  // exists. `cost`, when given, receives the path's cost.
  bool FindPath(glm::vec2 from, const SGroundRect& goal, std::vector<glm::vec2>& path,
                float* cost = nullptr, float max_growth = 3);
  // The same for the nearest (cheapest to reach) of several goals, in one search; `reached`
  // receives its index. Where goals overlap, a cell belongs to the first that holds it.
  bool FindPathToNearest(glm::vec2 from, std::span<const SGroundRect> goals,
                         std::vector<glm::vec2>& path, size_t& reached, float* cost = nullptr,
                         float max_growth = 3);

 private:
  struct OpenEntry {
    float F;
    int Index;
  };
  // A cell's search state in one byte: the step into it on its best path so far
  // ((dy + 1) * 3 + (dx + 1)), and whether the current search has seen it, closed it or
  // marked it a goal. Every byte is clear between searches: the cells a search touches are
  // listed and cleared before the next one (all of them at once past kTouchedKept).
  static constexpr std::uint32_t kClosed = 1;
  static constexpr std::uint32_t kSeen = 2;
  static constexpr std::uint32_t kGoal = 4;
  static constexpr int kStepShift = 3;
  static constexpr std::uint32_t kStepMask = 15u << kStepShift;
  static constexpr size_t kTouchedKept = 4096;
  std::uint32_t FlagsOf(size_t cell) const { return Flags[cell]; }
  void SetFlags(size_t cell, std::uint32_t flags) {
    if (Flags[cell] == 0) {
      if (Touched.size() < kTouchedKept)
        Touched.push_back(static_cast<std::uint32_t>(cell));
      else
        TouchedAll = true;
    }
    Flags[cell] = static_cast<std::uint8_t>(flags);
  }
  struct SCellRange {
    int X0, X1, Y0, Y1;  // inclusive; empty when X0 > X1 or Y0 > Y1
  };
  SCellRange CellsIn(const SGroundRect& area) const;  // the cells whose centre lies inside
  int IndexOf(glm::vec2 p) const;                     // clamped into the grid
  glm::vec2 CenterOf(int index) const;
  void ForCellsIn(const SGroundRect& area, const auto& visit) const;
  bool HasFreeCellIn(const SGroundRect& area) const;
  // The goal grown until it holds a free cell, or none past `max_growth`.
  std::optional<SGroundRect> Reachable(const SGroundRect& goal, float max_growth) const;
  void ClearSearch();  // clears what the last search left in Flags
  // Whether a goal cell of the current search can be reached from `start` at all. A step
  // between free cells that the search allows (no corner cutting) is never needed between
  // cells not already joined side by side, so this is a flood over free side neighbours, kept
  // while the costs and the start stay: a long search that cannot succeed is stopped.
  bool CanReachAGoal(int start);
  // From `start` to the first marked goal cell; the goal cell's index, or -1.
  int Search(int start, std::vector<glm::vec2>& path, float* cost);

  glm::vec2 Origin{0, 0};
  float Cell = 1;
  int Width = 0;
  int Height = 0;
  // The costs per unit of length (infinite: blocked), as an index per cell into the few
  // distinct values a map holds (walls, their margins, floors and gates give a handful); a
  // map of more than 256 distinct values holds every cell's value whole (Wide) instead.
  size_t Cells = 0;
  std::vector<std::uint8_t> CostIndex;
  std::vector<float> CostValues;
  std::vector<float> WideCosts;
  bool Wide = false;
  float CostOf(size_t cell) const { return Wide ? WideCosts[cell] : CostValues[CostIndex[cell]]; }
  // The index of `value` among CostValues, added when new; -1 when there is no room.
  int Intern(float value);
  void MakeWide();
  // Adds `extra` to a cell's cost; `remap` remembers the index each old one became.
  using SRemap = std::array<std::int16_t, 256>;
  static SRemap FreshRemap();
  void AddTo(size_t cell, float extra, SRemap& remap);
  // The base: the costs as KeepAsBase found them, in the same form.
  std::vector<std::uint8_t> BaseIndex;
  std::vector<float> BaseValues;
  std::vector<float> BaseCosts;
  bool BaseWide = false;
  // AddWallMargin's rows of cells near a blocked one along the row, a window of rows at a time.
  std::vector<std::uint8_t> WallRows;
  // A* state, reused between searches; G is valid where Flags says seen.
  std::vector<float> G;
  std::vector<std::uint8_t> Flags;
  std::vector<std::uint32_t> Touched;
  bool TouchedAll = false;
  std::vector<SGroundRect> Targets;       // the goals of the current search, grown
  std::vector<std::uint32_t> TargetGoal;  // which of the goals asked for each target is
  std::vector<OpenEntry> Open;
  std::uint64_t CostsVersion = 0;  // grows with every change of the costs
  std::uint64_t ReachVersion = ~std::uint64_t{0};
  int ReachStart = -1;
  std::vector<std::uint8_t> Reach;  // 1: reachable from ReachStart
  std::vector<int> Flood;
};

}  // namespace entourage
