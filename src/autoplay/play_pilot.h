// The bot's hand on the stick while a level is played: it reads the level every few frames,
// picks what to walk to next, plans a path on a ground map and steers along it, correcting
// from where the character really is each frame.
//
// What it walks to, in order: a bystander that would follow (nearest by path first); the
// finish once somebody follows; a closed gate whose count the followers reach; then, when the
// finish is still out of reach, through a sacrifice gate that leaves at least one follower.
// Wet floors are walked around, sacrifice gates too unless one is the way on. A goal the
// character makes no progress toward is given up for a while.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "autoplay/level_view.h"
#include "autoplay/nav_grid.h"
#include "platform/engine/object.h"

namespace engine {
class World;
}

namespace entourage {

enum class EPilotGoal { None, Bystander, Finish, Gate };

// What the pilot asks of the stick this frame: a ground direction (world x, z) of length 1,
// or nothing (let go).
struct SSteer {
  bool Move = false;
  glm::vec2 Direction{0, 0};
};

class CPlayPilot {
 public:
  static constexpr int kReplanFrames = 10;
  static constexpr int kIdleReplanFrames = 50;
  static constexpr float kCellSize = 0.5f;
  static constexpr float kMapMargin = 15;
  static constexpr float kBodyRadius = 0.45f;      // walls and goals are grown by this
  static constexpr float kFloorMargin = 0.8f;      // wet floors are given this berth
  static constexpr float kLookAhead = 2.5f;        // how far along the path the stick aims
  static constexpr int kProgressCheckFrames = 75;  // stuck when the character moved less than
  static constexpr float kMinProgress = 0.5f;      // this in that many frames
  static constexpr int kGiveUpFrames = 750;        // a goal given up is not tried for this long
  static constexpr int kAttractWaitFrames = 25;    // at a bystander that does not come along

  void Reset();
  SSteer Update(engine::World& world);

  EPilotGoal GetGoal() const { return Goal; }
  engine::ObjectId GetGoalId() const { return GoalId; }
  const SLevelView& GetView() const { return View; }

 private:
  void Replan(engine::World& world);
  void BuildMap(bool through_sacrifices, bool over_wet_floors);
  // The goal among Goals that is cheapest to walk to; false when none can be reached.
  bool ChooseAmong(EPilotGoal goal);
  bool ChooseBystander();
  bool ChooseFinish();
  bool ChooseGate(bool any_count);
  bool SetGoal(EPilotGoal goal, engine::ObjectId id, const SGroundRect& area);
  bool IsGivenUp(engine::ObjectId id, std::uint64_t frame) const;
  void GiveUp(engine::ObjectId id, std::uint64_t frame);
  void CheckProgress(std::uint64_t frame, glm::vec2 at);
  glm::vec2 AimPoint(glm::vec2 at);
  bool LineIsFree(glm::vec2 from, glm::vec2 to) const;
  // The first direction near `wanted` in which the character can walk.
  std::optional<glm::vec2> FreeDirection(engine::World& world, glm::vec2 at,
                                         glm::vec2 wanted) const;
  bool CanWalk(engine::World& world, glm::vec2 at, glm::vec2 direction) const;

  SLevelView View;
  CNavGrid Map;
  // What the map's base (its walls and their margins) was built from: built again only when
  // the area or the walls change.
  bool HasWallMap = false;
  glm::vec2 WallMapMin{0, 0};
  glm::vec2 WallMapMax{0, 0};
  std::vector<SGroundRect> WallMapWalls;
  std::vector<glm::vec2> Path;
  std::vector<SGroundRect> Goals;  // the candidates of one choice, reused
  std::vector<engine::ObjectId> GoalIds;
  size_t PathIndex = 0;
  EPilotGoal Goal = EPilotGoal::None;
  engine::ObjectId GoalId = 0;
  SGroundRect GoalArea;
  std::uint64_t LastPlanFrame = 0;
  bool Planned = false;
  std::uint64_t ArrivedFrame = 0;  // at the current bystander goal, 0 while not there
  std::vector<std::pair<engine::ObjectId, std::uint64_t>> GivenUp;  // goal, until frame
  std::uint64_t ProgressFrame = 0;
  glm::vec2 ProgressMark{0, 0};
  bool Moving = false;
};

}  // namespace entourage
