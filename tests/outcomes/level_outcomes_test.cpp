// Real levels of the content played headless to their result, entered the way the game enters
// them: a returning player's progress points the start-up scene at the level, the level comes
// up behind its main menu, and from there on everything is input. What the tests assert is
// read from the game while it runs (gates, tolls, falls, the follower list, the session's
// outcome, the application's state), never taken from whoever holds the input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "app/pref_keys.h"
#include "autoplay/autoplay_bot.h"
#include "autoplay/creation_view.h"
#include "autoplay/level_view.h"
#include "autoplay/nav_grid.h"
#include "autoplay/stick_thumb.h"
#include "autoplay/ui_finder.h"
#include "game/game_setup.h"
#include "gameplay/door_controller.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/finish_line.h"
#include "gameplay/player_controller.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/scarice_door.h"
#include "gameplay/slippery_floor.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/text.h"
#include "platform/ui/virtual_joystick.h"
#include "ui/gameplay_ui_base.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

// Positions in the start-up scene's sequence (Startup, Level01..05, Bonus01, Level06, ...); the
// tests check that the scene which comes up is the one meant.
constexpr int kLevel04Position = 4;
constexpr int kLevel06Position = 7;
// Five minutes of game time: every level here ends well within it.
constexpr int kFrameBudget = 15000;

glm::vec2 Ground(glm::vec3 p) { return {p.x, p.z}; }

CProductSpecificLevelManager* Level() {
  return CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
}

const CFeromenSupplier* EmitterOf(const CPlayerController& player) {
  return dynamic_cast<const CFeromenSupplier*>(player.FeromenSupplier.Get());
}

// ---- what the test sees ----------------------------------------------------------------------

// The level as it is played, sampled after every frame once the play area is on.
class CLevelWatch {
 public:
  struct SGate {
    engine::Ref<CDoorController> Door;
    float Z = 0;
    int FollowersWhenOpened = -1;  // -1: never opened
  };
  struct SToll {
    engine::Ref<CScariceDoor> Door;
    float Z = 0;
    int FollowersBefore = -1;  // -1: never entered
    int Taken = -1;            // followers that disappeared while it ran; -1: still running
    int GoneBefore = 0;
  };
  struct SFall {
    int FollowersBefore = 0;
    int FollowersAfter = 0;
    bool EveryFollowerLetGo = false;  // each one left the list and went idle
    bool FloorDried = false;          // the floor under the character
    bool CharacterDown = false;       // lying, unable to walk
  };

  void Observe(engine::World& world);

  std::vector<SGate> Gates;
  std::vector<SToll> Tolls;
  std::vector<SFall> Falls;
  float FurthestZ = -INFINITY;  // of the character
  int FollowersAtFinish = -1;   // -1: the finish was not crossed

 private:
  void FindPieces(engine::World& world);
  void NoteFollowers(const CProductSpecificLevelManager& level);
  void WatchFall(const CProductSpecificLevelManager& level, const CPlayerController& player);
  int CountGone() const;

  bool Found = false;
  bool CouldAttract = true;
  std::vector<engine::Ref<CSlipperyFloor>> Floors;
  std::vector<engine::Ref<engine::SceneObject>> EverFollowed;
  std::vector<engine::Ref<engine::SceneObject>> LastList;  // the follower list one frame ago
  int LastGone = 0;
};

void CLevelWatch::FindPieces(engine::World& world) {
  Found = true;
  for (CDoorController* door : world.FindObjectsOfType<CDoorController>(true))
    Gates.push_back({door, door->GetSceneObject().GetPosition().z});
  for (CScariceDoor* toll : world.FindObjectsOfType<CScariceDoor>(true))
    Tolls.push_back({toll, toll->GetSceneObject().GetPosition().z});
  for (CSlipperyFloor* floor : world.FindObjectsOfType<CSlipperyFloor>(true))
    Floors.push_back(floor);
}

// Only a toll makes a follower disappear.
int CLevelWatch::CountGone() const {
  return static_cast<int>(std::count_if(
      EverFollowed.begin(), EverFollowed.end(),
      [](const auto& follower) { return follower && !follower->IsActiveInHierarchy(); }));
}

void CLevelWatch::NoteFollowers(const CProductSpecificLevelManager& level) {
  for (const engine::Ref<engine::SceneObject>& follower : level.GetFollowers())
    if (follower &&
        std::find(EverFollowed.begin(), EverFollowed.end(), follower) == EverFollowed.end())
      EverFollowed.push_back(follower);
}

void CLevelWatch::WatchFall(const CProductSpecificLevelManager& level,
                            const CPlayerController& player) {
  const CFeromenSupplier* emitter = EmitterOf(player);
  if (!emitter) return;
  if (CouldAttract && !emitter->CanAttract) {
    SFall fall;
    fall.FollowersBefore = static_cast<int>(LastList.size());
    fall.FollowersAfter = level.GetFollowerCount();
    fall.CharacterDown = !player.CanMove;
    fall.EveryFollowerLetGo =
        std::all_of(LastList.begin(), LastList.end(), [&](const auto& object) {
          const CFeromenFollower* follower =
              object ? object->template GetComponent<CFeromenFollower>() : nullptr;
          return follower && follower->GetState() == EFollowerState::Idle &&
                 !level.IsInTheList(object.Get());
        });
    const glm::vec2 at = Ground(player.GetSceneObject().GetPosition());
    for (const engine::Ref<CSlipperyFloor>& floor : Floors) {
      const engine::Collider* area =
          floor ? floor->GetSceneObject().GetComponent<engine::Collider>() : nullptr;
      if (!area) continue;
      const engine::WorldShape shape = area->ComputeWorldShape();
      if (SGroundRect{Ground(shape.Min), Ground(shape.Max)}.Contains(at))
        fall.FloorDried = floor->IsDry();
    }
    Falls.push_back(fall);
  }
  CouldAttract = emitter->CanAttract;
}

void CLevelWatch::Observe(engine::World& world) {
  const CProductSpecificLevelManager* level = Level();
  if (!level || level->Hide) return;  // still in the creation area
  if (!Found) FindPieces(world);
  NoteFollowers(*level);
  const int followers = level->GetFollowerCount();
  const int gone = CountGone();
  for (SGate& gate : Gates)
    if (gate.FollowersWhenOpened < 0 && gate.Door && gate.Door->IsOpen())
      gate.FollowersWhenOpened = followers;
  for (SToll& toll : Tolls) {
    if (!toll.Door) continue;
    // Its first follower goes in the frame the character walks in.
    if (toll.FollowersBefore < 0 && toll.Door->IsSacrificing()) {
      toll.FollowersBefore = static_cast<int>(LastList.size());
      toll.GoneBefore = LastGone;
    }
    if (toll.FollowersBefore >= 0 && toll.Taken < 0 && !toll.Door->IsSacrificing())
      toll.Taken = gone - toll.GoneBefore;
  }
  if (const CPlayerController* player = level->GetPlayer()) {
    FurthestZ = std::max(FurthestZ, player->GetSceneObject().GetPosition().z);
    WatchFall(*level, *player);
  }
  if (FollowersAtFinish < 0 && level->FinishLine && level->FinishLine->WasPassed())
    FollowersAtFinish = followers;
  LastList = level->GetFollowers();
  LastGone = gone;
}

// ---- a player of the test's own --------------------------------------------------------------

// Plays a level into a wet floor and then to an empty finish, on the joystick like a person:
// it presses play, taps Guitar, Guitar, Weight, walks to everybody that character attracts and
// through the gates, back onto a wet floor, and once up again to the finish on a path that
// keeps clear of everybody who ever followed, so nobody joins again on the way. It reads the
// level as a player reads the screen and only ever answers with touches. Made for Level04:
// that character gathers enough for both of its gates, and nobody it attracts stands past the
// last one.
class CWetFloorRunner final : public engine::InputSource {
 public:
  enum class EStage { Menu, Creation, Gather, ToWetFloor, Down, Settle, ToFinish, Done };

  static constexpr std::array<EItemType, 3> kItems{EItemType::Guitar, EItemType::Guitar,
                                                   EItemType::Weight};
  static constexpr int kReplanFrames = 25;
  static constexpr int kMenuRetryFrames = 30;
  static constexpr int kPropSettleFrames = 8;
  // The floor stays dry for 10 s after the fall: leave it well before it is wet again.
  static constexpr double kSettleLimitSec = 5;
  static constexpr float kCellSize = 0.5f;
  static constexpr float kMapMargin = 15;
  static constexpr float kBodyRadius = 0.45f;
  // The character's wall ray is 5 units long: paths keep that far off walls where they can.
  static constexpr float kWallBand = CPlayerController::kWallCheckDistance + 0.5f;
  static constexpr float kWallBandCost = 4;
  static constexpr float kTurnStepDegrees = 15;
  static constexpr int kTurnSteps = 6;
  static constexpr float kFloorMargin = 1;
  static constexpr float kBystanderGoal = 2;  // well inside the pheromone's reach
  // The pheromone reaches 4 units to a bystander's volume of 0.7: this is clear of both.
  static constexpr float kKeepClear = 5.4f;
  static constexpr float kSettledMove = 0.2f;
  static constexpr float kFloorInset = 1;

  explicit CWetFloorRunner(engine::World& world) : World(world) {}

  void Sample(std::uint64_t, const engine::InputFrame&, engine::InputFrame& out) override {
    ++Frames;
    if (Script.empty()) Think();
    if (!Script.empty()) {
      Frame = Script.front();
      Script.pop_front();
    }
    out = Frame;
  }

 private:
  void Think();
  void StepMenu();
  void StepCreation();
  void StepPlay();
  void Replan();
  void BuildMap(bool over_wet_floors, bool keep_clear);
  bool GoToNearest(const std::vector<SGroundRect>& goals);
  void NoteBystanders();
  std::optional<SGroundRect> FallingPlace() const;
  void Steer();
  std::optional<glm::vec2> FreeDirection(glm::vec2 wanted) const;
  bool LineIsFree(glm::vec2 from, glm::vec2 to) const;
  void Tap(glm::vec2 point);
  void Release();
  void Push(glm::vec2 direction);

  engine::World& World;
  EStage Stage = EStage::Menu;
  engine::InputFrame Frame;
  std::deque<engine::InputFrame> Script;
  std::uint64_t Frames = 0;
  int Cooldown = 0;
  SCreationView Creation;
  SLevelView View;
  CNavGrid Map;
  std::vector<glm::vec2> Path;
  size_t PathIndex = 0;
  std::uint64_t PlannedAt = 0;
  std::vector<engine::ObjectId> Followed;                     // everybody who ever followed
  std::vector<std::pair<engine::ObjectId, glm::vec2>> Homes;  // where each bystander stood at first
  std::vector<glm::vec2> LastSpots;  // where they stood at the last look, while settling
  double UpAt = 0;                   // game time at which the character got up
  CStickThumb Thumb;
};

void CWetFloorRunner::Think() {
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  if (game && game->GetIsGameEnded()) Stage = EStage::Done;
  switch (Stage) {
    case EStage::Menu:
      StepMenu();
      break;
    case EStage::Creation:
      StepCreation();
      break;
    case EStage::Done:
      Release();
      break;
    default:
      StepPlay();
      break;
  }
}

void CWetFloorRunner::StepMenu() {
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  if (game && game->GetIsGameRunning() && !game->GetIsGameEnded()) {
    Stage = EStage::Creation;
    return;
  }
  if (Cooldown > 0) {
    --Cooldown;
    return;
  }
  std::optional<glm::vec2> play = FindButton(World, "StartPlay");
  if (!play) play = FindTapToPlay(World);
  if (!play) return;
  Tap(*play);
  Cooldown = kMenuRetryFrames;
}

void CWetFloorRunner::StepCreation() {
  const CProductSpecificLevelManager* level = Level();
  if (level && !level->Hide && level->GetPlayer()) {
    Stage = EStage::Gather;
    return;
  }
  if (Cooldown > 0) {
    --Cooldown;
    return;
  }
  ReadCreation(World, Creation);
  if (!Creation.Waiting || Creation.Placed.size() >= kItems.size()) return;
  const EItemType wanted = kItems[Creation.Placed.size()];
  for (size_t i = 0; i < Creation.Props.size(); ++i)
    if (Creation.Props[i].Item == wanted) {
      Tap(Creation.PressPoints[i]);
      Cooldown = kPropSettleFrames;
      return;
    }
}

void CWetFloorRunner::StepPlay() {
  ReadPlayer(World, View);
  switch (Stage) {
    case EStage::ToWetFloor:
      if (View.Slipped) {
        Stage = EStage::Down;
        Path.clear();
      }
      break;
    case EStage::Down:
      if (!View.Slipped && View.CanMove) {
        Stage = EStage::Settle;
        UpAt = World.GetTime().GetTime();
        LastSpots.clear();
      }
      break;
    default:
      break;
  }
  if (Stage == EStage::Down) {
    Release();
    return;
  }
  if (Path.empty() || Frames - PlannedAt >= kReplanFrames) Replan();
  Steer();
}

void CWetFloorRunner::BuildMap(bool over_wet_floors, bool keep_clear) {
  glm::vec2 lo = View.Player, hi = View.Player;
  auto include = [&](const SGroundRect& r) {
    lo = glm::min(lo, r.Min);
    hi = glm::max(hi, r.Max);
  };
  for (const SBystanderSpot& b : View.Bystanders) include(SGroundRect::Around(b.Position, 0));
  for (const SGateSpot& g : View.Gates) include(g.Touch);
  if (View.Finish) include(*View.Finish);
  Map.Reset(lo - glm::vec2(kMapMargin), hi + glm::vec2(kMapMargin), kCellSize);
  for (const SGroundRect& wall : View.Walls) Map.Block(wall.Grown(kBodyRadius));
  for (const SGroundRect& wall : View.Walls) Map.AddCost(wall.Grown(kWallBand), kWallBandCost);
  // A dry floor is the one just fallen on: it is walked off at once.
  if (!over_wet_floors)
    for (const SFloorSpot& floor : View.Floors)
      if (floor.Wet) Map.Block(floor.Area.Grown(kFloorMargin));
  if (!keep_clear) return;
  // A disc around everybody who could follow, in rows of half a cell. Nobody re-arms while the
  // character stands close, so one already that close only must not come closer.
  for (const SBystanderSpot& b : View.Bystanders) {
    const bool followed = std::find(Followed.begin(), Followed.end(), b.Id) != Followed.end();
    if (!followed && !b.Attractable) continue;
    const float radius = std::min(kKeepClear, glm::distance(b.Position, View.Player) - kCellSize);
    for (float dz = -radius; dz <= radius; dz += kCellSize * 0.5f) {
      const float half = std::sqrt(std::max(0.0f, radius * radius - dz * dz));
      Map.Block(
          {b.Position + glm::vec2(-half, dz), b.Position + glm::vec2(half, dz + kCellSize * 0.5f)});
    }
  }
}

bool CWetFloorRunner::GoToNearest(const std::vector<SGroundRect>& goals) {
  if (goals.empty()) return false;
  size_t reached = 0;
  PathIndex = 0;
  return Map.FindPathToNearest(View.Player, goals, Path, reached);
}

void CWetFloorRunner::NoteBystanders() {
  for (const SBystanderSpot& b : View.Bystanders) {
    const bool known = std::any_of(Homes.begin(), Homes.end(),
                                   [&](const auto& home) { return home.first == b.Id; });
    if (!known && !b.Following) Homes.emplace_back(b.Id, b.Position);
    if (b.Following && std::find(Followed.begin(), Followed.end(), b.Id) == Followed.end())
      Followed.push_back(b.Id);
  }
}

// Where to slip: on a wet floor, off the side walls, and as far as the floor allows from the
// homes of everybody who follows, so that none of them stands within reach once they have
// walked back there.
std::optional<SGroundRect> CWetFloorRunner::FallingPlace() const {
  std::optional<SGroundRect> best;
  float best_clearance = -1;
  for (const SFloorSpot& floor : View.Floors) {
    if (!floor.Wet) continue;
    const SGroundRect inner = floor.Area.Grown(-kFloorInset);
    for (float x = inner.Min.x; x <= inner.Max.x; x += kCellSize)
      for (float z = inner.Min.y; z <= inner.Max.y; z += kCellSize) {
        const glm::vec2 p(x, z);
        if (std::any_of(View.Walls.begin(), View.Walls.end(),
                        [&](const SGroundRect& wall) { return wall.DistanceTo(p) < kWallBand; }))
          continue;
        float clearance = INFINITY;
        for (const auto& [id, home] : Homes)
          if (std::find(Followed.begin(), Followed.end(), id) != Followed.end())
            clearance = std::min(clearance, glm::distance(p, home));
        if (clearance > best_clearance) {
          best_clearance = clearance;
          best = SGroundRect::Around(p, kCellSize * 0.5f);
        }
      }
  }
  return best;
}

void CWetFloorRunner::Replan() {
  PlannedAt = Frames;
  ReadLevel(World, View);
  Path.clear();
  NoteBystanders();
  std::vector<SGroundRect> goals;
  switch (Stage) {
    case EStage::Gather:
      BuildMap(false, false);
      for (const SBystanderSpot& b : View.Bystanders)
        if (b.Attractable) goals.push_back(SGroundRect::Around(b.Position, kBystanderGoal));
      if (GoToNearest(goals)) return;
      goals.clear();
      for (const SGateSpot& gate : View.Gates)
        if (!gate.Open) goals.push_back(gate.Touch);
      if (GoToNearest(goals) || !goals.empty()) return;
      Stage = EStage::ToWetFloor;
      [[fallthrough]];
    case EStage::ToWetFloor:
      BuildMap(true, false);
      if (const std::optional<SGroundRect> place = FallingPlace()) goals.push_back(*place);
      GoToNearest(goals);
      return;
    case EStage::Settle: {
      // Those who fell away walk home; wait until nobody moves any more.
      std::vector<glm::vec2> spots;
      for (const SBystanderSpot& b : View.Bystanders)
        if (std::find(Followed.begin(), Followed.end(), b.Id) != Followed.end())
          spots.push_back(b.Position);
      bool settled = spots.size() == LastSpots.size();
      for (size_t i = 0; settled && i < spots.size(); ++i)
        settled = glm::distance(spots[i], LastSpots[i]) < kSettledMove;
      LastSpots = spots;
      if (!settled && World.GetTime().GetTime() - UpAt < kSettleLimitSec) return;
      Stage = EStage::ToFinish;
      [[fallthrough]];
    }
    case EStage::ToFinish:
      BuildMap(false, true);
      if (View.Finish) goals.push_back(*View.Finish);
      GoToNearest(goals);
      return;
    default:
      return;
  }
}

bool CWetFloorRunner::LineIsFree(glm::vec2 from, glm::vec2 to) const {
  const float length = glm::distance(from, to);
  for (float s = 0; s <= length; s += kCellSize * 0.5f)
    if (Map.IsBlocked(from + (to - from) * (s / std::max(length, 1e-4f)))) return false;
  return true;
}

// The character refuses a step whose wall ray meets a wall: turn until it takes it.
std::optional<glm::vec2> CWetFloorRunner::FreeDirection(glm::vec2 wanted) const {
  const CProductSpecificLevelManager* level = Level();
  const CPlayerController* player = level ? level->GetPlayer() : nullptr;
  engine::PhysicsWorld* physics = World.GetService<engine::PhysicsWorld>();
  if (!player || !physics) return wanted;
  const glm::vec3 from = player->GetSceneObject().GetPosition();
  auto walkable = [&](glm::vec2 d) {
    return !physics->Raycast(from, {d.x, 0, d.y}, CPlayerController::kWallCheckDistance,
                             player->GetWallMask());
  };
  if (walkable(wanted)) return wanted;
  for (int step = 1; step <= kTurnSteps; ++step)
    for (float side : {1.0f, -1.0f}) {
      const float a = glm::radians(side * kTurnStepDegrees * static_cast<float>(step));
      const glm::vec2 turned(wanted.x * std::cos(a) - wanted.y * std::sin(a),
                             wanted.x * std::sin(a) + wanted.y * std::cos(a));
      if (walkable(turned)) return turned;
    }
  return std::nullopt;
}

void CWetFloorRunner::Steer() {
  if (Path.empty()) {
    Release();
    return;
  }
  const glm::vec2 at = View.Player;
  while (PathIndex + 1 < Path.size() && glm::distance(at, Path[PathIndex]) < kCellSize * 1.2f)
    ++PathIndex;
  glm::vec2 aim = Path[PathIndex];
  for (size_t j = PathIndex + 1; j < Path.size() && j < PathIndex + 6 && LineIsFree(at, Path[j]);
       ++j)
    aim = Path[j];
  const std::optional<glm::vec2> direction =
      glm::distance(at, aim) < 0.05f ? std::nullopt : FreeDirection(glm::normalize(aim - at));
  if (!direction) {
    Release();
    return;
  }
  Push(*direction);
}

void CWetFloorRunner::Tap(glm::vec2 point) {
  engine::InputFrame down;
  down.PointerDown = true;
  down.PointerPosition = point;
  Script.push_back(down);
  Script.push_back(down);
  engine::InputFrame up = down;
  up.PointerDown = false;
  Script.push_back(up);
  Thumb.Lift(Frame);
}

void CWetFloorRunner::Release() { Thumb.Lift(Frame); }

// The thumb goes down low in the joystick's area and pushes at full strength.
void CWetFloorRunner::Push(glm::vec2 direction) {
  const CGameManagerBase* game = CGameManagerBase::Instance.Get();
  const engine::VirtualJoystick* joystick = game ? game->Joystick.Get() : nullptr;
  if (!joystick) return Release();
  const engine::Screen& screen = engine::Screen::Get();
  const glm::vec2 size(static_cast<float>(screen.GetWidth()),
                       static_cast<float>(screen.GetHeight()));
  Thumb.Push(World, *joystick, size * glm::vec2(0.5f, 0.3f), direction, Frame);
}

// ---- the fixture -----------------------------------------------------------------------------

class LevelOutcomeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (World) World->GetInput().SetSource(nullptr);
    Input.reset();
    World.reset();
    engine::Prefs::Global().Close();
  }

  // A returning player whose progress stands at `position` of the sequence opens the game.
  void OpenGameAt(int position) {
    const fs::path data = fs::temp_directory_path() /
                          ("entourage-outcomes-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(data);
    fs::create_directories(data);
    {
      engine::Prefs progress(data.string());
      progress.SetInt(pref_keys::kCurrentSceneInd, position);
      progress.SetInt(pref_keys::kLastSceneInd, position);
      progress.SetInt(pref_keys::kLastFoundSceneInd, position);
      progress.SetInt(pref_keys::kTotalUniqueLevelPlayed, position - 1);
      // Ads off: the level-end interstitial would wait for a close these players never give.
      progress.SetInt(pref_keys::kAdsOff, 1);
      progress.Close();
    }
    World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(*World, {ENTOURAGE_CONTENT_DIR, data.string(), 1, false});
  }

  // The start-up scene moves on to the level by itself; `input` plays from its main menu.
  void Start(std::unique_ptr<engine::InputSource> input, const std::string& scene) {
    Input = std::move(input);
    World->GetInput().SetSource(Input.get());
    ASSERT_TRUE(World->LoadSceneNow("Startup"));
    ASSERT_TRUE(
        StepUntil([&] { return World->GetActiveSceneName() == scene && CAppBase::Instance; }, 10))
        << "the start-up scene went to " << World->GetActiveSceneName();
  }

  bool StepUntil(const std::function<bool()>& done, int limit = kFrameBudget) {
    for (int i = 0; i < limit && !done(); ++i) {
      World->Step();
      Watch.Observe(*World);
    }
    return done();
  }

  // The application has shown the level's result and waits for the player.
  static bool ResultShown() {
    const CAppBase* app = CAppBase::Instance.Get();
    return app && app->GetAppState() == EAppState::Wait;
  }

  static EHudPanel VisiblePanel() {
    const CGameplayUIBase* hud = CGameplayUIBase::Instance.Get();
    return hud ? hud->GetVisiblePanel() : EHudPanel::None;
  }

  static EEndGameState Outcome() {
    const CGameManagerBase* game = CGameManagerBase::Instance.Get();
    return game ? game->GetEndGameState() : EEndGameState::YetUndetermined;
  }

  std::unique_ptr<engine::World> World;
  std::unique_ptr<engine::InputSource> Input;
  CLevelWatch Watch;
};

TEST_F(LevelOutcomeTest, BotWinsLevel06ThroughItsGatesAndTollAndTheSessionRecordsTheWin) {
  OpenGameAt(kLevel06Position);
  Start(std::make_unique<CAutoplayBot>(*World, SBotPolicy{}), "Level06");
  ASSERT_TRUE(StepUntil(ResultShown)) << "no result after " << kFrameBudget << " frames";

  ASSERT_EQ(Watch.Gates.size(), 2u);
  for (const CLevelWatch::SGate& gate : Watch.Gates) {
    SCOPED_TRACE("gate at z " + std::to_string(gate.Z));
    ASSERT_TRUE(gate.Door);
    EXPECT_GE(gate.FollowersWhenOpened, gate.Door->OpenLimit);
    EXPECT_TRUE(gate.Door->HasTriggered);
    ASSERT_TRUE(gate.Door->Wall);
    EXPECT_FALSE(gate.Door->Wall->IsActiveSelf());
    EXPECT_GT(Watch.FurthestZ, gate.Z);
  }

  ASSERT_EQ(Watch.Tolls.size(), 1u);
  const CLevelWatch::SToll& toll = Watch.Tolls.front();
  ASSERT_TRUE(toll.Door);
  const int amount = toll.Door->SacrificeAmount;
  EXPECT_GT(amount, 0);
  EXPECT_GT(toll.FollowersBefore, amount);
  EXPECT_EQ(toll.Taken, amount);
  ASSERT_TRUE(toll.Door->CountText);
  EXPECT_EQ(toll.Door->CountText->GetText(), std::to_string(amount) + "/" + std::to_string(amount));
  EXPECT_FALSE(toll.Door->GetSceneObject().IsActiveInHierarchy());  // the assembly is gone
  EXPECT_GT(Watch.FurthestZ, toll.Z);

  EXPECT_GT(Watch.FollowersAtFinish, 0);
  ASSERT_NE(Level(), nullptr);
  EXPECT_TRUE(Level()->IsSlideStarted());
  EXPECT_EQ(Outcome(), EEndGameState::Win);
  EXPECT_EQ(VisiblePanel(), EHudPanel::Success);
}

TEST_F(LevelOutcomeTest, WetFloorEmptiesTheCrowdAndAnEmptyFinishFailsTheLevel) {
  OpenGameAt(kLevel04Position);
  Start(std::make_unique<CWetFloorRunner>(*World), "Level04");
  ASSERT_TRUE(StepUntil(ResultShown)) << "no result after " << kFrameBudget << " frames";

  ASSERT_EQ(Watch.Falls.size(), 1u);
  const CLevelWatch::SFall& fall = Watch.Falls.front();
  EXPECT_GT(fall.FollowersBefore, 0);
  EXPECT_EQ(fall.FollowersAfter, 0);
  EXPECT_TRUE(fall.EveryFollowerLetGo);
  EXPECT_TRUE(fall.FloorDried);
  EXPECT_TRUE(fall.CharacterDown);
  // The crowd was big enough for every gate, so only the fall can have emptied it.
  for (const CLevelWatch::SGate& gate : Watch.Gates)
    EXPECT_GE(gate.FollowersWhenOpened, gate.Door->OpenLimit);

  EXPECT_EQ(Watch.FollowersAtFinish, 0);
  ASSERT_NE(Level(), nullptr);
  EXPECT_FALSE(Level()->IsSlideStarted());
  EXPECT_EQ(Outcome(), EEndGameState::Fail);
  EXPECT_EQ(VisiblePanel(), EHudPanel::Fail);
  EXPECT_EQ(engine::Prefs::Global().GetInt(pref_keys::kLevelFailCount), 1);
}

}  // namespace
}  // namespace entourage
