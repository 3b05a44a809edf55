// The motion showcase scenes, run headless under the simulated clock as a level designer
// would try them: the closed track (followers at their offsets, a scout asking the map for
// what lies ahead), the fairground of movers, pulsers and motion loops, the projectile range
// (arcs that land, a speed that cannot reach, guided shots that hit and miss), the laser room
// (beams cut at walls, a moving shutter), and the screen-effects button row pressed with a
// scripted finger.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "game/game_setup.h"
#include "motion/arc_launcher.h"
#include "motion/effect_runner.h"
#include "motion/homming_guidance.h"
#include "motion/laser_emitter.h"
#include "motion/spline_follower.h"
#include "motion/spline_helper.h"
#include "motion/spline_object_map.h"
#include "motion/track_scout.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/physics/physics_body.h"
#include "platform/render/post_process_stack.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "support/temp_dir.h"

namespace entourage {
namespace {

// Each test loads one scene, steps the world frame by frame and samples positions or component
// state, so results depend on frame counts and not on real time. Load has to come first: it
// collects the log in Lines, sizes the screen, sets up World, hooks Finger in as its input and
// loads the scene. Find and Get then reach objects by path, Seconds and Tap move time on, and
// Count searches the collected log. TearDown unhooks the input and the log before the members are
// destroyed.
class MotionScenesTest : public testing::Test {
 protected:
  void Load(const char* scene) {
    // The sink goes in before the world is set up, so lines logged during setup and scene loading
    // are counted too.
    engine::Log::SetSink(
        [this](engine::LogLevel, std::string_view line) { Lines.emplace_back(line); }, true);
    engine::Screen::Get().SetSize(540, 960);
    SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, test::FreshTempDir(std::string("showcase-") + scene),
                       1, false});
    World.GetInput().SetSource(&Finger);
    ASSERT_TRUE(World.LoadSceneNow(scene));
  }
  void TearDown() override {
    // Finger and Lines are declared after World and so are destroyed before it. The world must let
    // go of the input source, and the log of the sink that captures this, while both still exist.
    World.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
    engine::Log::SetSink({});
  }
  void Seconds(float s) {
    // Rounds to the nearest whole frame, because a float quotient can come out just under it: at
    // 60 frames a second 0.1 s is 6 frames, and truncation could give 5.
    const int frames = static_cast<int>(std::lround(s / World.GetTime().SimulatedStep()));
    for (int i = 0; i < frames; ++i) World.Step();
  }
  engine::SceneObject* Find(const char* path) {
    // A missing path marks the test as failed but does not stop it; the null is returned, and Get
    // passes it on.
    engine::SceneObject* o = World.FindByPath(path);
    EXPECT_TRUE(o) << path;
    return o;
  }
  template <class T>
  T* Get(const char* path) {
    engine::SceneObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  int Count(std::string_view text) const {
    // Counts lines, not occurrences: a line holding the text twice counts once. The match is
    // case-sensitive.
    return static_cast<int>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }
  // A tap of the scripted finger in the middle of a widget.
  void Tap(const char* path) {
    auto* rect = Get<engine::RectTransform>(path);
    ASSERT_TRUE(rect);
    const glm::vec2 at = rect->GetScreenRect().Center();
    // Press and release each get a frame of their own, so the world sees the finger down and then
    // up. A tap therefore costs two frames of simulated time.
    Finger.SetPointer(true, at);
    World.Step();
    Finger.SetPointer(false, at);
    World.Step();
  }

  engine::World World{ENTOURAGE_CONTENT_DIR};
  engine::ScriptedInput Finger;
  std::vector<std::string> Lines;
};

TEST_F(MotionScenesTest, OnTheTrackRunnersKeepTheirLanesAndTheScoutSeesWhatLiesAhead) {
  Load("SplineTrack");
  auto* spline = Get<engine::ClosedSpline>("/Track");
  ASSERT_TRUE(spline && spline->IsInitialized());
  struct Lane {
    const char* Path;
    float Offset, Speed;
  };
  const Lane lanes[] = {{"/Runner1", 0, 6}, {"/Runner2", 2, 8}, {"/Runner3", -2, 5}};
  Seconds(0.1f);
  std::vector<float> travelled(3, 0);
  std::vector<glm::vec3> last(3);
  // The baseline is taken after the first frames, so a jump onto the lane at the start does not
  // count as distance travelled.
  for (int i = 0; i < 3; ++i) last[i] = Find(lanes[i].Path)->GetPosition();
  for (int frame = 0; frame < 60 * 12; ++frame) {
    World.Step();
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 p = Find(lanes[i].Path)->GetPosition();
      // Sums the small step of each frame. The track is closed, so the straight distance from
      // start to end would shrink again as a runner comes round.
      travelled[i] += glm::length(p - last[i]);
      last[i] = p;
    }
  }
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(lanes[i].Path);
    const engine::SceneObject* runner = Find(lanes[i].Path);
    // Compares distances from the centre line without their sign: Runner3 at -2 passes with
    // anything from 1.85 to 2.15 on either side.
    EXPECT_NEAR(std::fabs(CSplineHelper::GetRight(*spline, runner->GetPosition())),
                std::fabs(lanes[i].Offset), 0.15f);
    // Along its own lane at about its speed, round the bends too.
    EXPECT_NEAR(travelled[i], lanes[i].Speed * 12, lanes[i].Speed * 12 * 0.08f);
  }
  auto* map = Get<CSplineObjectMap>("/Map");
  EXPECT_EQ(map->AllObjects.size(), 10u);  // eight coins and two rocks
  auto* scout = Get<CTrackScout>("/Map");
  EXPECT_GT(scout->MostAhead, 0);
  EXPECT_EQ(Count("Error"), 0);
}

TEST_F(MotionScenesTest, AtTheFairgroundEveryRideMovesAsAuthored) {
  Load("Fairground");
  engine::SceneObject* slider = Find("/Slider");
  engine::SceneObject* seat = Find("/Carousel/Seat");
  engine::SceneObject* pivot = Find("/Carousel/Pivot");
  engine::SceneObject* buoy = Find("/Buoy");
  engine::SceneObject* hopper = Find("/Hopper");
  // The far-off start values make the first sample replace them. The two heights start from 0, so
  // only a rise above 0 registers.
  float slider_lo = 1e9f, slider_hi = -1e9f, buoy_hi = 0, hopper_hi = 0, hopper_x_hi = -1e9f;
  for (int frame = 0; frame < 60 * 6; ++frame) {
    World.Step();
    slider_lo = std::min(slider_lo, slider->GetPosition().x);
    slider_hi = std::max(slider_hi, slider->GetPosition().x);
    // Checked in every frame, on the ground plane only: the seat has to stay 3 units from the
    // pivot, whatever its height does.
    EXPECT_NEAR(glm::length(glm::vec2(seat->GetPosition().x - pivot->GetPosition().x,
                                      seat->GetPosition().z - pivot->GetPosition().z)),
                3, 0.01f);
    buoy_hi = std::max(buoy_hi, buoy->GetPosition().y);
    hopper_hi = std::max(hopper_hi, hopper->GetPosition().y);
    hopper_x_hi = std::max(hopper_x_hi, hopper->GetPosition().x);
  }
  // Centre plus and minus swing: the slider has to reach both -3.5 and -8.5 within the six
  // seconds, so stopping short or overshooting by more than 0.1 fails.
  EXPECT_NEAR(slider_hi, -6 + 2.5f, 0.1f);
  EXPECT_NEAR(slider_lo, -6 - 2.5f, 0.1f);
  EXPECT_NEAR(buoy_hi, 0.5f + 1.5f, 0.05f);
  EXPECT_NEAR(hopper_hi, 0.5f + 2.5f, 0.05f);  // the hops, started by the loops' callbacks
  EXPECT_NEAR(hopper_x_hi, 0, 1e-3f);
  EXPECT_EQ(Find("/Crate")->GetLocalScale(), glm::vec3(2, 2, 2));
  EXPECT_NEAR(Find("/Breather")->GetLocalScale().x, 1, 0.61f);
  EXPECT_NEAR(Get<engine::PhysicsBody>("/Puck")->Velocity.x, 3, 1e-3f);
  // Starts at -12 and moves 2 units a second for 6 s, which ends at 0.
  EXPECT_NEAR(Find("/Cart")->GetPosition().z, -12 + 2 * 6, 0.3f);
  EXPECT_EQ(Count("Error"), 0);
}

TEST_F(MotionScenesTest, OnTheRangeArcsLandGuidedShotsHitOrMissAndAShortSpeedShootsStraight) {
  Load("ProjectileRange");
  auto* timed = Get<CArcLauncher>("/TimedLauncher");
  auto* speed = Get<CArcLauncher>("/SpeedLauncher");
  auto* weak = Get<CArcLauncher>("/WeakLauncher");
  auto* guided = Get<CArcLauncher>("/GuidedLauncher");
  auto* lost = Get<CArcLauncher>("/LostLauncher");
  ASSERT_TRUE(timed && speed && weak && guided && lost);
  struct Watch {
    CArcLauncher* Launcher;
    const char* Target;
    // Starts huge, so a launcher that never fires fails the distance check at the end instead of
    // passing unseen.
    float Closest = 1e9f;
  };
  std::vector<Watch> watches{
      {timed, "/Targets/PadNear"}, {speed, "/Targets/PadLedge"}, {guided, "/Targets/Balloon"}};
  bool lost_missed = false, lost_fell = false;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    World.Step();
    for (Watch& w : watches) {
      // The list is empty until the launcher fires, and its first entry can be null, so both are
      // tested before the position is read.
      if (w.Launcher->Launched.empty() || !w.Launcher->Launched[0]) continue;
      const glm::vec3 d = w.Launcher->Launched[0]->GetPosition() - Find(w.Target)->GetPosition();
      w.Closest = std::min(w.Closest, glm::length(d));
    }
    if (!lost->Launched.empty() && lost->Launched[0]) {
      auto* g = lost->Launched[0]->GetComponent<CHommingGuidance>();
      // Both flags latch: once seen they stay true, even if the shot is gone by the last frame.
      // The fall counts only in a frame where the miss is already reported and the shot is below
      // height 2.
      lost_missed = lost_missed || g->GetIsMissed();
      lost_fell = lost_fell || (g->GetIsMissed() && lost->Launched[0]->GetPosition().y < 2);
    }
  }
  for (const Watch& w : watches) {
    SCOPED_TRACE(w.Target);
    EXPECT_LT(w.Closest, 0.6f);
  }
  EXPECT_TRUE(speed->LastReachable);
  EXPECT_FALSE(weak->LastReachable);
  EXPECT_EQ(Count("CalculateVelocityForSpeed"), 1);
  EXPECT_TRUE(lost_missed);
  EXPECT_TRUE(lost_fell);
  ASSERT_FALSE(weak->Launched.empty());
  // A speed that cannot reach the target must still give a usable launch; a NaN or infinite
  // velocity would show up in this position.
  EXPECT_TRUE(std::isfinite(weak->Launched[0]->GetPosition().x));
}

TEST_F(MotionScenesTest, InTheLaserRoomBeamsStopAtWallsAndTheShutterCutsOneNowAndThen) {
  Load("LaserRoom");
  Seconds(0.1f);
  auto* a = Get<CLaserEmitter>("/Lasers/LaserA");
  auto* b = Get<CLaserEmitter>("/Lasers/LaserB");
  auto* c = Get<CLaserEmitter>("/Lasers/LaserC");
  EXPECT_TRUE(a->Blocked);
  // The two bounds together say that the beam ends at the face or at most half a metre before it,
  // and never inside the pillar.
  EXPECT_GT(a->ReachMeter, 12.5f);  // the pillar's face is 13 m out
  EXPECT_LE(a->ReachMeter, 13);
  EXPECT_TRUE(b->Blocked);
  EXPECT_GT(b->ReachMeter, 13);  // the slab's face is 13.5 m out
  EXPECT_LE(b->ReachMeter, 13.5f);
  int cut = 0, clear = 0;
  for (int frame = 0; frame < 60 * 8; ++frame) {
    World.Step();
    (c->Blocked ? cut : clear) += 1;
    // The reach is bounded only while the shutter cuts the beam; in clear frames just the count
    // matters.
    if (c->Blocked) {
      EXPECT_LE(c->ReachMeter, 18.75f);
    }
  }
  // Of 480 frames more than 30 must fall on each side, over half a second in total, so a shutter
  // stuck open or shut fails.
  EXPECT_GT(cut, 30);
  EXPECT_GT(clear, 30);
  auto* rail = Get<engine::PolylineRenderer>("/GuideRail");
  EXPECT_EQ(rail->GetMaterial().GetTextureScale(), glm::vec2(40, 1));
  EXPECT_EQ(Count("Error"), 0);
}

TEST_F(MotionScenesTest, TheButtonRowStartsAndStopsEachScreenEffect) {
  Load("ScreenEffects");
  World.Step();
  auto* runner = Get<CEffectRunner>("/Effects");
  auto* stack = Get<engine::PostProcessStack>("/Main Camera");
  ASSERT_TRUE(runner && stack);
  Tap("/Canvas/BlurButton");
  EXPECT_TRUE(runner->IsRunning(1));
  Seconds(0.6f);
  EXPECT_TRUE(stack->BlurEnabled);
  EXPECT_FLOAT_EQ(stack->GetBlurAmount(), 1);
  // This ends about 2.2 s after the tap, past the fade in, the hold and the fade out.
  Seconds(1.6f);  // held a second, faded out: off again
  EXPECT_FALSE(runner->IsRunning(1));
  EXPECT_FALSE(stack->BlurEnabled);

  Tap("/Canvas/LensButton");
  Seconds(4);
  EXPECT_EQ(runner->GetEffect(2)->EffectState, EEffectState::Update);  // held until stopped
  EXPECT_FLOAT_EQ(stack->GetLensDistortionAmount(), 0.8f);
  Tap("/Canvas/StopButton");
  // Unlike the blur, the lens effect ends only on the stop button, and 0.7 s leaves time for its
  // fade before the amount must be exactly 0.
  Seconds(0.7f);
  EXPECT_FALSE(runner->IsRunning(2));
  EXPECT_FALSE(stack->LensDistortionEnabled);
  EXPECT_EQ(stack->GetLensDistortionAmount(), 0);
}

}  // namespace
}  // namespace entourage
