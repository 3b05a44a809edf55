/*
 * Walks a character through a level, planning at intervals and correcting its direction on each
 * call. Update is the entry: it replans when due, rereads the player into View, then turns the
 * stored path into an aim point and that into a direction that can be walked now. Replan tries
 * goals in a fixed order against maps that grow more permissive, and the first one reachable fills
 * Goal, GoalArea and Path. These carry over between frames along with Moving and the frame marks,
 * which is how a stuck goal gets noticed and barred for a while.
 */
#include "autoplay/play_pilot.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "gameplay/player_controller.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_world.h"

namespace entourage {

namespace {

constexpr float kWallMarginDistance = 1.0f;
constexpr float kWallMarginCost = 3.0f;
constexpr float kDryFloorCost = 20.0f;   // dry for now, wet again soon
constexpr float kSacrificeCost = 10.0f;  // only when it is the way on
constexpr float kWetFloorCost = 200.0f;  // only when nothing else is left
constexpr float kFloorLookAhead = 0.6f;  // a step into a wet floor is refused this early
constexpr float kTurnStepDegrees = 15.0f;
constexpr int kTurnSteps = 8;  // up to 120 degrees either side
constexpr float kArrived = 0.2f;
// The share of the pheromone's reach at which the bot stops beside a bystander.
constexpr float kReachShare = 0.6f;

glm::vec2 Rotate(glm::vec2 v, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

void Include(glm::vec2& lo, glm::vec2& hi, const SGroundRect& area) {
  lo = glm::min(lo, area.Min);
  hi = glm::max(hi, area.Max);
}

}  // namespace

void CPlayPilot::Reset() { *this = CPlayPilot(); }

SSteer CPlayPilot::Update(engine::World& world) {
  const std::uint64_t frame = world.GetTime().GetFrameCount();
  // With nothing to walk to, the level changes slowly: look again less often.
  const std::uint64_t interval = Goal == EPilotGoal::None ? kIdleReplanFrames : kReplanFrames;
  // Planned is false after Reset and after CheckProgress drops a goal, which forces a plan at once
  // whatever the interval.
  if (!Planned || frame - LastPlanFrame >= interval) Replan(world);
  ReadPlayer(world, View);
  if (!View.HasPlayer || !View.CanMove || View.FinishPassed || Goal == EPilotGoal::None) {
    Moving = false;
    return {};
  }
  const glm::vec2 at = View.Player;
  if (Goal == EPilotGoal::Bystander && GoalArea.Contains(at)) {
    // Standing beside it: the pheromone does the rest, or it never will.
    if (ArrivedFrame == 0) ArrivedFrame = frame;
    // Arriving at frame 100, the wait runs through frame 125 and the goal is dropped at 126.
    // GiveUp comes before Replan so that the new choice skips this bystander.
    if (frame - ArrivedFrame > kAttractWaitFrames) {
      GiveUp(GoalId, frame);
      Replan(world);
    }
    // Standing still on purpose must not count as being stuck: CheckProgress restarts its measure
    // while Moving is false.
    Moving = false;
    return {};
  }
  ArrivedFrame = 0;
  // Reads Moving as the last frame left it, so it has to run before Moving is set below.
  CheckProgress(frame, at);
  const glm::vec2 aim = AimPoint(at);
  const glm::vec2 to = aim - at;
  if (glm::length(to) < 1e-4f) {
    Moving = false;
    return {};
  }
  const std::optional<glm::vec2> direction = FreeDirection(world, at, glm::normalize(to));
  Moving = direction.has_value();
  if (!direction) return {};
  return {true, *direction};
}

// ---- choosing a goal -------------------------------------------------------------------------

void CPlayPilot::Replan(engine::World& world) {
  // Set before any choice, because the Choose methods test given-up goals against this frame.
  LastPlanFrame = world.GetTime().GetFrameCount();
  Planned = true;
  ReadLevel(world, View);
  Goal = EPilotGoal::None;
  Path.clear();
  PathIndex = 0;
  if (!View.HasPlayer) return;
  BuildMap(false, false);
  if (ChooseBystander()) return;
  if (View.Followers > 0 && ChooseFinish()) return;
  if (ChooseGate(false)) return;
  if (View.Followers > 0) {
    BuildMap(true, false);
    if (ChooseBystander() || ChooseFinish()) return;
  }
  // Touching a gate early keeps the touch: it opens the moment the count is reached.
  if (ChooseGate(true)) return;
  BuildMap(View.Followers > 0, true);
  if (ChooseBystander()) return;
  // The finish is tried here even without followers. If this fails too, Goal stays None and Update
  // waits for the idle interval.
  ChooseFinish();
}

void CPlayPilot::BuildMap(bool through_sacrifices, bool over_wet_floors) {
  // The box covers the player and the targets, not the walls. When the player is its outermost
  // point, walking shifts the bounds and the wall base is built anew.
  glm::vec2 lo = View.Player, hi = View.Player;
  for (const SBystanderSpot& b : View.Bystanders)
    Include(lo, hi, SGroundRect::Around(b.Position, 0));
  for (const SGateSpot& g : View.Gates) Include(lo, hi, g.Touch);
  for (const SSacrificeSpot& s : View.Sacrifices) Include(lo, hi, s.Area);
  if (View.Finish) Include(lo, hi, *View.Finish);
  const glm::vec2 map_min = lo - glm::vec2(kMapMargin);
  const glm::vec2 map_max = hi + glm::vec2(kMapMargin);
  if (HasWallMap && map_min == WallMapMin && map_max == WallMapMax && View.Walls == WallMapWalls) {
    Map.RestoreBase();
  } else {
    Map.Reset(map_min, map_max, kCellSize);
    // Walls grow by the body radius so the character can be planned as a point: a wall from x = 2
    // to 3 blocks 1.55 to 3.45.
    for (const SGroundRect& wall : View.Walls) Map.Block(wall.Grown(kBodyRadius));
    Map.AddWallMargin(kWallMarginDistance, kWallMarginCost);
    // Must precede the floor and gate loops, or their costs would become part of the base and
    // outlive a change in them.
    Map.KeepAsBase();
    HasWallMap = true;
    WallMapMin = map_min;
    WallMapMax = map_max;
    WallMapWalls = View.Walls;
  }
  for (const SFloorSpot& floor : View.Floors) {
    const SGroundRect area = floor.Area.Grown(kFloorMargin);
    if (!floor.Wet)
      Map.AddCost(area, kDryFloorCost);
    else if (over_wet_floors)
      Map.AddCost(area, kWetFloorCost);
    else
      Map.Block(area);
  }
  // When sacrifices are allowed and there are 3 followers, a gate taking 2 is passable at a cost,
  // while one taking 3 is blocked.
  for (const SSacrificeSpot& gate : View.Sacrifices) {
    // Passing one must leave somebody for the finish.
    if (through_sacrifices && gate.Amount < View.Followers)
      Map.AddCost(gate.Area, kSacrificeCost);
    else
      Map.Block(gate.Area.Grown(kBodyRadius));
  }
}

bool CPlayPilot::SetGoal(EPilotGoal goal, engine::ObjectId id, const SGroundRect& area) {
  Goal = goal;
  GoalId = id;
  GoalArea = area;
  PathIndex = 0;
  return true;
}

bool CPlayPilot::ChooseAmong(EPilotGoal goal) {
  if (Goals.empty()) return false;
  const glm::vec2 at = View.Player;
  // Already inside a goal, the first match in list order wins and the path stays empty, which
  // makes AimPoint head for the area's centre.
  for (size_t i = 0; i < Goals.size(); ++i)
    if (Goals[i].Contains(at)) {
      Path.clear();
      return SetGoal(goal, GoalIds[i], Goals[i]);
    }
  size_t reached = 0;
  if (!Map.FindPathToNearest(at, Goals, Path, reached)) return false;
  return SetGoal(goal, GoalIds[reached], Goals[reached]);
}

bool CPlayPilot::ChooseBystander() {
  Goals.clear();
  GoalIds.clear();
  for (const SBystanderSpot& b : View.Bystanders) {
    if (!b.Attractable || IsGivenUp(b.Id, LastPlanFrame)) continue;
    Goals.push_back(SGroundRect::Around(b.Position, View.EffectRadius * kReachShare));
    GoalIds.push_back(b.Id);
  }
  return ChooseAmong(EPilotGoal::Bystander);
}

bool CPlayPilot::ChooseFinish() {
  if (!View.Finish || IsGivenUp(View.FinishId, LastPlanFrame)) return false;
  Goals.assign(1, *View.Finish);
  GoalIds.assign(1, View.FinishId);
  return ChooseAmong(EPilotGoal::Finish);
}

bool CPlayPilot::ChooseGate(bool any_count) {
  Goals.clear();
  GoalIds.clear();
  for (const SGateSpot& gate : View.Gates) {
    if (gate.Open || gate.Touched || IsGivenUp(gate.Id, LastPlanFrame)) continue;
    if (!any_count && gate.OpenLimit > View.Followers) continue;
    Goals.push_back(gate.Touch.Grown(kBodyRadius));
    GoalIds.push_back(gate.Id);
  }
  return ChooseAmong(EPilotGoal::Gate);
}

bool CPlayPilot::IsGivenUp(engine::ObjectId id, std::uint64_t frame) const {
  for (const auto& [given_up, until] : GivenUp)
    if (given_up == id && frame < until) return true;
  return false;
}

void CPlayPilot::GiveUp(engine::ObjectId id, std::uint64_t frame) {
  // Drops just the entries IsGivenUp no longer counts. Given up at frame 1000, a goal is barred
  // through 1749 and free again at 1750.
  std::erase_if(GivenUp, [frame](const auto& entry) { return entry.second <= frame; });
  GivenUp.emplace_back(id, frame + kGiveUpFrames);
}

void CPlayPilot::CheckProgress(std::uint64_t frame, glm::vec2 at) {
  if (!Moving) {
    ProgressFrame = frame;
    ProgressMark = at;
    return;
  }
  if (frame - ProgressFrame < kProgressCheckFrames) return;
  // Measures the straight line from the mark, not ground covered: a shift of (0.3, 0.3) is about
  // 0.42 and drops the goal, even after a long loop.
  if (glm::distance(at, ProgressMark) < kMinProgress) {
    GiveUp(GoalId, frame);
    Planned = false;  // choose again next frame
  }
  ProgressFrame = frame;
  ProgressMark = at;
}

// ---- following the path ----------------------------------------------------------------------

bool CPlayPilot::LineIsFree(glm::vec2 from, glm::vec2 to) const {
  const float length = glm::distance(from, to);
  // With cells of 0.5, a line of length 1 is tested at 0.25, 0.5 and 0.75. The end points are not
  // tested, and a zero length skips the loop and its division.
  const float step = Map.GetCellSize() * 0.5f;
  for (float s = step; s < length; s += step)
    if (Map.IsBlocked(from + (to - from) * (s / length))) return false;
  return true;
}

glm::vec2 CPlayPilot::AimPoint(glm::vec2 at) {
  if (Path.empty()) return GoalArea.Center();
  // Where along the path the character is now: the nearest of the next few points.
  size_t nearest = PathIndex;
  // The window keeps the index from jumping to a much later stretch that happens to pass close by,
  // for instance beyond a wall.
  const size_t window = std::min(Path.size(), PathIndex + 12);
  for (size_t i = PathIndex; i < window; ++i)
    if (glm::distance(at, Path[i]) < glm::distance(at, Path[nearest])) nearest = i;
  PathIndex = nearest;
  size_t aim = PathIndex;
  for (size_t i = PathIndex; i < Path.size(); ++i) {
    if (glm::distance(at, Path[i]) > kLookAhead) break;
    // A blocked point does not end the search: a farther one with a free line still wins. If none
    // qualifies, aim stays at the nearest point.
    if (LineIsFree(at, Path[i])) aim = i;
  }
  if (glm::distance(at, Path[aim]) < kArrived) {
    if (aim + 1 < Path.size()) return Path[aim + 1];
    return GoalArea.Center();  // the last cell: walk on into the goal
  }
  return Path[aim];
}

bool CPlayPilot::CanWalk(engine::World& world, glm::vec2 at, glm::vec2 direction) const {
  // The controller refuses a step when its wall ray finds a wall this close.
  if (engine::PhysicsWorld* physics = world.GetService<engine::PhysicsWorld>()) {
    const glm::vec3 origin(at.x, View.PlayerHeight, at.y);
    if (physics->Raycast(origin, {direction.x, 0, direction.y},
                         CPlayerController::kWallCheckDistance, View.WallMask))
      return false;
  }
  // Floors already underfoot are exempt, so one that turns wet does not trap the character.
  // Heading along +x to an edge at x = 5, steps are refused from just past x = 3.95.
  const glm::vec2 ahead = at + direction * kFloorLookAhead;
  for (const SFloorSpot& floor : View.Floors)
    if (floor.Wet && !floor.Area.Contains(at) && floor.Area.Grown(kBodyRadius).Contains(ahead))
      return false;
  return true;
}

std::optional<glm::vec2> CPlayPilot::FreeDirection(engine::World& world, glm::vec2 at,
                                                   glm::vec2 wanted) const {
  if (CanWalk(world, at, wanted)) return wanted;
  // Tries 15, -15, 30, -30 and so on to 120 and -120 degrees, so the smallest turn wins and the
  // positive side breaks ties.
  for (int step = 1; step <= kTurnSteps; ++step)
    for (float side : {1.0f, -1.0f}) {
      const glm::vec2 turned = Rotate(wanted, side * kTurnStepDegrees * static_cast<float>(step));
      if (CanWalk(world, at, turned)) return turned;
    }
  return std::nullopt;
}

}  // namespace entourage
