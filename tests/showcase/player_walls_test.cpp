// The walled yard (PlayerWalls): the real player character walked headless by a finger on
// the HUD's floating joystick, as a player would drag it. Straight ahead a barrier stands
// between the character and the flag; the character stops short of it, and a drag that goes
// along the barrier, turns past its open end and turns again brings it to the flag.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_setup.h"
#include "gameplay/player_controller.h"
#include "platform/anim/animator.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;
// Inside the joystick's area (the lower four fifths of the screen), clear of the hint text.
constexpr glm::vec2 kPress{270, 400};
// Further than the joystick's radius on this screen, so the stick is pushed all the way.
constexpr float kDragPixels = 120;
constexpr float kBodyRadius = 0.5f;  // of the player's capsule
constexpr int kMaxLegFrames = 600;
// How far past the barrier's open end the character turns, so its body clears the corner.
constexpr float kPastTheEnd = 3;

class PlayerWallsTest : public testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Error) Errors.emplace_back(line);
    });
    engine::Screen::Get().SetSize(kScreenWidth, kScreenHeight);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, test::FreshTempDir("showcase-walls"), 1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow("PlayerWalls"));
    engine::SceneObject* player = World.FindByPath("/CharacterPlayer/Player");
    ASSERT_TRUE(player);
    Player = player->GetComponent<CPlayerController>();
    ASSERT_TRUE(Player);
    Barrier = World.FindByPath("/Yard/Barrier");
    ASSERT_TRUE(Barrier);
    const engine::SceneObject* target = World.FindByPath("/Target");
    ASSERT_TRUE(target);
    Target = target->GetPosition();
    World.Step();
    Trail.push_back(Position());
  }

  void TearDown() override {
    engine::Prefs::Global().Close();
    engine::Log::SetSink({});
  }

  glm::vec3 Position() const { return Player->GetCharacterBody()->GetPosition(); }
  // Where the front of the turned body (its local +x) points.
  glm::vec3 Facing() const { return Player->InnerBody->TransformDirection({1, 0, 0}); }
  bool Plays(std::string_view state) const {
    engine::Animator* animator = Player->AnimController.Get();
    return animator && animator->GetBool(state);
  }

  // The barrier's footprint on the ground, grown by the body's radius: where the
  // character's centre may never be.
  bool InsideBarrier(glm::vec3 p) const {
    const glm::vec3 centre = Barrier->GetPosition();
    const glm::vec3 half = Barrier->GetLossyScale() * 0.5f + kBodyRadius;
    return std::abs(p.x - centre.x) < half.x && std::abs(p.z - centre.z) < half.z;
  }
  float BarrierNearFace() const {
    return Barrier->GetPosition().z - Barrier->GetLossyScale().z * 0.5f;
  }
  float BarrierOpenEnd() const {
    return Barrier->GetPosition().x + Barrier->GetLossyScale().x * 0.5f;
  }

  void Press() {
    Finger.SetPointer(true, kPress);
    Step();
  }
  void Release() {
    Finger.SetPointer(false, Finger.Pending().PointerPosition);
    Step();
  }
  void Step() {
    World.Step();
    Trail.push_back(Position());
  }
  // Keeps the finger `direction` x kDragPixels away from where it went down until `arrived`
  // holds; false when it never does.
  bool DragUntil(glm::vec2 direction, const std::function<bool()>& arrived) {
    Finger.MovePointer(kPress + direction * kDragPixels);
    for (int frame = 0; frame < kMaxLegFrames; ++frame) {
      Step();
      if (arrived()) return true;
    }
    return false;
  }

  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  CPlayerController* Player = nullptr;
  const engine::SceneObject* Barrier = nullptr;
  glm::vec3 Target{0, 0, 0};
  std::vector<glm::vec3> Trail;  // the character's position after every frame
  std::vector<std::string> Errors;
};

TEST_F(PlayerWallsTest, WalkingStraightAtTheBarrierStopsShortOfItAndStaysThere) {
  const glm::vec3 start = Position();
  ASSERT_LT(start.z, BarrierNearFace());
  Press();
  constexpr int kHeldFrames = 300;  // at full speed, many times the way to the barrier
  int moving_frames = 0;
  Finger.MovePointer(kPress + glm::vec2(0, kDragPixels));
  for (int frame = 0; frame < kHeldFrames; ++frame) {
    Step();
    if (Trail[Trail.size() - 2] != Trail.back()) ++moving_frames;
  }
  const glm::vec3 stopped = Position();
  // It walked toward the barrier, along the drag, facing it ...
  EXPECT_GT(stopped.z, start.z + 1);
  EXPECT_FLOAT_EQ(stopped.x, start.x);
  EXPECT_NEAR(glm::distance(Facing(), glm::vec3(0, 0, 1)), 0, 1e-3f);
  // ... came to rest long before the drag ended, as soon as the barrier was within the
  // character's wall check, and stands idle with the finger still down.
  EXPECT_LT(moving_frames, kHeldFrames / 2);
  const float step = Player->Speed * static_cast<float>(World.GetTime().GetDeltaTime());
  EXPECT_GT(stopped.z + step, BarrierNearFace() - CPlayerController::kWallCheckDistance);
  EXPECT_TRUE(Plays("Idle"));
  EXPECT_FALSE(Plays("Walk"));
  // At no frame did any part of it reach the barrier.
  const auto furthest = std::max_element(Trail.begin(), Trail.end(),
                                         [](glm::vec3 a, glm::vec3 b) { return a.z < b.z; });
  EXPECT_LT(furthest->z + kBodyRadius, BarrierNearFace());
  Release();
  EXPECT_EQ(Position(), stopped);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(PlayerWallsTest, DraggingAlongTheBarrierThenTurningPastItsEndWalksToTheFlag) {
  // One press; the finger then moves to each side of where it went down in turn.
  struct Leg {
    const char* Name;
    glm::vec2 Drag;  // screen direction, y up
    glm::vec3 Walk;  // the ground direction it walks
    std::function<bool()> Arrived;
  };
  const float clear_of_end = BarrierOpenEnd() + kPastTheEnd;
  const Leg legs[] = {
      {"along the barrier", {1, 0}, {1, 0, 0}, [&] { return Position().x >= clear_of_end; }},
      {"past its open end", {0, 1}, {0, 0, 1}, [&] { return Position().z >= Target.z; }},
      {"back to the flag", {-1, 0}, {-1, 0, 0}, [&] { return Position().x <= Target.x; }},
  };
  Press();
  for (const Leg& leg : legs) {
    SCOPED_TRACE(leg.Name);
    const glm::vec3 from = Position();
    ASSERT_TRUE(DragUntil(leg.Drag, leg.Arrived))
        << "stuck at " << Position().x << ", " << Position().z;
    // Straight along the drag, body turned to the way it walks.
    const glm::vec3 moved = Position() - from;
    EXPECT_NEAR(glm::distance(glm::normalize(moved), leg.Walk), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(Facing(), leg.Walk), 0, 1e-3f);
    EXPECT_TRUE(Plays("Walk"));
  }
  Release();
  EXPECT_TRUE(Plays("Idle"));
  // Within one frame's step of the flag, with the barrier never entered on the way.
  EXPECT_LT(glm::distance(Position(), Target), 0.2f);
  EXPECT_TRUE(
      std::none_of(Trail.begin(), Trail.end(), [&](glm::vec3 p) { return InsideBarrier(p); }));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
}  // namespace entourage
