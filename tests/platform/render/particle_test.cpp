/*
 * Checks the life of a particle effect: when it emits, how its particles move and age, and when it
 * counts as playing or emitting. Every effect is configured while its object is inactive and
 * starts on activation, after which the tests advance the world in fixed frames of a sixtieth of a
 * second and count live particles. Playing and emitting are separate states: an effect can play
 * with emission switched off, or play on until its last particles expire. Because the clock and
 * the random seed are fixed, the expected counts are exact.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <glm/geometric.hpp>
#include <vector>

#include "platform/engine/random.h"
#include "platform/render/particles.h"
#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::LogCapture;
using entourage::test::TestWorld;

constexpr float kFrame = 1.0f / 60.0f;  // the test world's simulated step

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterParticleTypes();
    // A fixed seed makes the random start positions and velocities the same on every run,
    // whichever tests ran before.
    Random::Global().Seed(7);
  }

  // An effect configured before it wakes, so PlayOnAwake starts it with these settings.
  ParticleEffect* MakeEffect(const std::function<void(ParticleEffect&)>& setup,
                             glm::vec3 at = {0, 0, 0}) {
    SceneObject* object = W.Make("Fx");
    object->SetActive(false);
    object->SetPosition(at);
    auto* fx = object->AddComponent<ParticleEffect>();
    // The long lifetime and zero rate come before the setup call, so the setup can override them.
    // Without that override no particle expires during a test, and the live count equals the
    // number emitted.
    fx->StartLifetime = 100;
    fx->RateOverTime = 0;
    setup(*fx);
    object->SetActive(true);
    return fx;
  }

  TestWorld W;
};

TEST_F(ParticleTest, RateOverTimeEmitsThatManyParticlesPerSecondOfGameClock) {
  struct Case {
    float Rate;
    int Frames;
    int Expected;
  };
  // The expected count is the rate times the elapsed seconds, rounded down: 10 per second over 59
  // frames is 9.83, so 9. At 120 per second a single frame has to emit 2. Whole results such as 7
  // * 2 s = 14 also show that fractions carry over between frames without losing a particle to
  // rounding.
  for (const Case c : {Case{10, 60, 10}, Case{10, 59, 9}, Case{30, 30, 15}, Case{7, 120, 14},
                       Case{0, 60, 0}, Case{120, 1, 2}}) {
    ParticleEffect* fx = MakeEffect([&](ParticleEffect& e) { e.RateOverTime = c.Rate; });
    W.Step(c.Frames);
    EXPECT_EQ(fx->ParticleCount(), c.Expected)
        << c.Rate << " per second over " << c.Frames << " frames";
    W.World.Destroy(&fx->GetSceneObject());
    W.Step();
  }
}

TEST_F(ParticleTest, StopEndsEmissionButLiveParticlesAgeOut) {
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) {
    e.RateOverTime = 60;
    e.StartLifetime = 0.5f;
  });
  // Twenty frames are shorter than the half-second lifetime of 30 frames, so nothing has expired
  // yet and about 20 particles are alive.
  W.Step(20);
  const int before = fx->ParticleCount();
  ASSERT_GT(before, 10);

  fx->Stop();
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_FALSE(fx->IsEmitting());
  int last = before;
  int frames = 0;
  // The frame limit ends the loop if particles never die, so the test fails instead of hanging.
  while (fx->ParticleCount() > 0 && frames < 100) {
    W.Step();
    ++frames;
    EXPECT_LE(fx->ParticleCount(), last) << "a stopped effect emitted at frame " << frames;
    last = fx->ParticleCount();
  }
  EXPECT_EQ(fx->ParticleCount(), 0);
  // The youngest particle had almost its whole half second left.
  EXPECT_GE(frames, 25);
  // A lifetime of 0.5 s is 30 frames, and one more is allowed for rounding.
  EXPECT_LE(frames, 31);
}

TEST_F(ParticleTest, StopWithClearRemovesLiveParticlesAtOnce) {
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.RateOverTime = 60; });
  W.Step(10);
  fx->Stop(true);
  EXPECT_EQ(fx->ParticleCount(), 0);
  W.Step(10);
  EXPECT_EQ(fx->ParticleCount(), 0);
}

TEST_F(ParticleTest, RateOverDistanceEmitsAsTheObjectMovesScaledByItsMultiplier) {
  struct Case {
    float Multiplier;
    int Expected;
  };
  // 2 per unit over 5 units of travel.
  for (const Case c : {Case{1, 10}, Case{0.5f, 5}, Case{1.0f / 3.0f, 3}, Case{0, 0}}) {
    ParticleEffect* fx = MakeEffect([](ParticleEffect& e) {
      e.RateOverDistance = 2;
      e.SimulationSpace = EParticleSimulationSpace::World;
      e.ShapeRadius = 0;
      e.StartSpeed = 0;
    });
    // Scales the current multiplier instead of replacing it, as a caller would who does not know
    // its present value.
    fx->SetRateOverDistanceMultiplier(fx->GetRateOverDistanceMultiplier() * c.Multiplier);
    SceneObject& object = fx->GetSceneObject();
    W.Step(30);
    EXPECT_EQ(fx->ParticleCount(), 0) << "a still effect emitted over distance";
    for (int i = 1; i <= 50; ++i) {
      // The position is computed from i and not added up, so rounding errors do not build up and
      // the path ends at x = 5.
      object.SetPosition({0.1f * i, 0, 0});
      W.Step();
    }
    EXPECT_EQ(fx->ParticleCount(), c.Expected) << "multiplier " << c.Multiplier;
    // World-space particles are left along the path, not bunched at the object.
    for (const Particle& p : fx->LiveParticles()) {
      EXPECT_GE(p.Position.x, 0.0f);
      EXPECT_LE(p.Position.x, 5.0f + 1e-4f);
    }
    // Particles are listed oldest first here, so the one left earlier on the path has the smaller
    // x. The check needs at least two of them.
    if (c.Expected >= 2) {
      EXPECT_LT(fx->LiveParticles()[0].Position.x, fx->LiveParticles()[1].Position.x);
    }
    W.World.Destroy(&object);
    W.Step();
  }
}

TEST_F(ParticleTest, PlacingAnEffectRightAfterItStartsEmitsNothingForTheJump) {
  // A pooled walk trail starts at the pool and is moved onto the player in the same frame.
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.RateOverDistance = 10; });
  // The jump is about 108 units long, which at 10 per unit would release over a thousand particles
  // if it counted as travel.
  fx->GetSceneObject().SetPosition({100, 0, 40});
  W.Step(3);
  EXPECT_EQ(fx->ParticleCount(), 0);
}

TEST_F(ParticleTest, EmitIsCappedAtMaxParticles) {
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.MaxParticles = 5; });
  fx->Emit(3);
  EXPECT_EQ(fx->ParticleCount(), 3);
  // Only two places are left, so a request for ten adds two and the rest are dropped.
  fx->Emit(10);
  EXPECT_EQ(fx->ParticleCount(), 5);
  fx->Emit(ParticleEmitParams{});
  EXPECT_EQ(fx->ParticleCount(), 5);

  // 600 per second for half a second asks for 300 particles, yet the full buffer admits none.
  fx->RateOverTime = 600;
  W.Step(30);
  EXPECT_EQ(fx->ParticleCount(), 5) << "emission over time overfilled the buffer";
}

TEST_F(ParticleTest, OneShotEffectStopsPlayingOnceItsCycleAndLastParticleAreOver) {
  // Emission ends at 1 s, and a particle born just before that lives until about 1.5 s. The steps
  // below sample both sides of each moment: 0.9, 1.1, 1.4 and 1.6 s.
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) {
    e.Looping = false;
    e.Duration = 1;
    e.RateOverTime = 10;
    e.StartLifetime = 0.5f;
  });
  W.Step(54);  // 0.9 s
  EXPECT_TRUE(fx->IsEmitting());
  W.Step(12);  // 1.1 s: the cycle is over, the last particles still live
  EXPECT_FALSE(fx->IsEmitting());
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_GT(fx->ParticleCount(), 0);
  W.Step(18);  // 1.4 s
  EXPECT_TRUE(fx->IsPlaying());
  W.Step(12);  // 1.6 s
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_EQ(fx->ParticleCount(), 0);

  fx->Play();  // a finished effect plays again from the start
  W.Step(30);
  EXPECT_TRUE(fx->IsEmitting());
  // Half a second at 10 per second gives 5, so the replay carries nothing over from the first run.
  EXPECT_EQ(fx->ParticleCount(), 5);
}

TEST_F(ParticleTest, LoopingEffectKeepsEmittingAcrossCycles) {
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) {
    e.Duration = 0.5f;
    e.RateOverTime = 10;
  });
  // Three seconds cover six cycles of 0.5 s. All 30 particles must be there, so no emission is
  // lost where one cycle joins the next.
  W.Step(180);
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_TRUE(fx->IsEmitting());
  EXPECT_EQ(fx->ParticleCount(), 30);
}

TEST_F(ParticleTest, SwitchingEmissionOffKeepsTheEffectPlayingWithoutNewParticles) {
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.RateOverTime = 60; });
  W.Step(10);
  const int count = fx->ParticleCount();
  fx->SetEmissionEnabled(false);
  W.Step(10);
  EXPECT_TRUE(fx->IsPlaying());
  EXPECT_FALSE(fx->IsEmitting());
  EXPECT_EQ(fx->ParticleCount(), count);
  fx->SetEmissionEnabled(true);
  W.Step(10);
  // Only the ten frames since switching back on count. The ten frames spent switched off are not
  // made up for.
  EXPECT_EQ(fx->ParticleCount(), count + 10);
}

TEST_F(ParticleTest, EmittedParticleCanBeReadMovedAndKilledThroughTheBuffer) {
  // The touch-trail pattern: emit one, read it into a one-element buffer, steer it, write back.
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.PlayOnAwake = false; });
  ParticleEmitParams params;
  params.Position = {1, 2, 3};
  params.StartLifetime = 2;
  params.StartColor = {1, 0, 0, 1};
  params.StartSize = 0.25f;
  fx->Emit(params);

  std::array<Particle, 1> buffer;
  ASSERT_EQ(fx->GetParticles(buffer), 1);
  EXPECT_EQ(buffer[0].Position, glm::vec3(1, 2, 3));
  // The parameters set no velocity, so the particle starts at rest.
  EXPECT_EQ(buffer[0].Velocity, glm::vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(buffer[0].StartSize, 0.25f);
  EXPECT_FLOAT_EQ(buffer[0].RemainingLifetime, 2);
  EXPECT_EQ(buffer[0].StartColor, glm::vec4(1, 0, 0, 1));

  buffer[0].Position = {10, 0, 0};
  buffer[0].Velocity = {60, 0, 0};
  fx->SetParticles(buffer);
  W.Step();
  ASSERT_EQ(fx->GetParticles(buffer), 1);
  // One frame at 60 units per second moves the particle by 1, from 10 to 11. Particles emitted by
  // hand are simulated although the effect is not playing.
  EXPECT_NEAR(buffer[0].Position.x, 11, 1e-4);
  EXPECT_NEAR(buffer[0].RemainingLifetime, 2 - kFrame, 1e-5);
  EXPECT_FALSE(fx->IsPlaying()) << "emitting by hand does not start the effect";

  // LiveParticles gives access to the particles themselves, so a change made through it is there
  // on the next read.
  fx->LiveParticles()[0].StartSize = 2;
  EXPECT_FLOAT_EQ(fx->LiveParticles()[0].StartSize, 2);

  // A particle written back with no lifetime left is removed by SetParticles itself, without
  // waiting for a frame.
  buffer[0].RemainingLifetime = 0;
  fx->SetParticles(buffer);
  EXPECT_EQ(fx->ParticleCount(), 0);
}

TEST_F(ParticleTest, SimulationSpaceDecidesWhereParticlesStartAndHowGravityPulls) {
  struct Case {
    EParticleSimulationSpace Space;
    glm::vec3 ExpectedStart;
  };
  for (const Case c : {Case{EParticleSimulationSpace::World, {10, 0, 0}},
                       Case{EParticleSimulationSpace::Local, {0, 0, 0}}}) {
    ParticleEffect* fx = MakeEffect(
        [&](ParticleEffect& e) {
          // With zero radius and speed, a particle starts exactly at the emitter. That is the
          // object's position in world space and the origin in local space.
          e.SimulationSpace = c.Space;
          e.ShapeRadius = 0;
          e.StartSpeed = 0;
          e.GravityModifier = 1;
        },
        {10, 0, 0});
    fx->Emit(1);
    ASSERT_EQ(fx->ParticleCount(), 1);
    EXPECT_EQ(fx->LiveParticles()[0].Position, c.ExpectedStart);
    W.Step(60);
    // Sixty frames are one second, so gravity of 9.81 has built up a speed of 9.81 downwards in
    // either space.
    EXPECT_NEAR(fx->LiveParticles()[0].Velocity.y, -9.81f, 1e-3);
    W.World.Destroy(&fx->GetSceneObject());
    W.Step();
  }
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
  auto run = [this] {
    Random::Global().Seed(42);
    ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.RateOverTime = 30; });
    W.Step(30);
    // The particles are copied out because they belong to the effect, which is destroyed next.
    std::vector<Particle> out(fx->LiveParticles().begin(), fx->LiveParticles().end());
    W.World.Destroy(&fx->GetSceneObject());
    W.Step();
    return out;
  };
  const std::vector<Particle> first = run();
  const std::vector<Particle> second = run();
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].Position, second[i].Position);
    EXPECT_EQ(first[i].Velocity, second[i].Velocity);
  }
  // Guards against a trivial pass: if every particle started at the same point, the two runs would
  // match whatever the seed.
  EXPECT_NE(first[0].Position, first[1].Position);
}

TEST_F(ParticleTest, DeactivatedEffectIsClearedAndPlaysAgainWhenReactivated) {
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.RateOverTime = 60; });
  W.Step(10);
  fx->GetSceneObject().SetActive(false);
  // Deactivation takes effect at once; no frame is stepped before these checks.
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_EQ(fx->ParticleCount(), 0);
  fx->GetSceneObject().SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
  W.Step(10);
  // Ten frames give ten particles, so none of those from before the deactivation came back.
  EXPECT_EQ(fx->ParticleCount(), 10);
}

TEST_F(ParticleTest, CloneCarriesTheRuntimeMultiplier) {
  // Walk trails are pooled copies whose multiplier is divided per recipe ingredient.
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) { e.RateOverDistance = 4; });
  // The multiplier is kept apart from the configured rate, so a clone has to carry both: 0.5 here
  // and the unscaled 4 below.
  fx->SetRateOverDistanceMultiplier(0.5f);
  SceneObject* copy = W.World.Clone(fx->GetSceneObject());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<ParticleEffect>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FLOAT_EQ(copied->GetRateOverDistanceMultiplier(), 0.5f);
  EXPECT_FLOAT_EQ(copied->RateOverDistance, 4);
}

TEST_F(ParticleTest, OutOfRangeSettingsAreLoggedAndReplacedByDefaults) {
  // The capture has to exist before the effect is made, because the settings are checked during
  // MakeEffect.
  LogCapture log;
  ParticleEffect* fx = MakeEffect([](ParticleEffect& e) {
    e.Duration = -1;
    e.MaxParticles = -5;
    e.RateOverTime = 10;
  });
  EXPECT_TRUE(log.Contains("\"/Fx\": field Duration"));
  EXPECT_TRUE(log.Contains("field MaxParticles"));
  EXPECT_FLOAT_EQ(fx->Duration, 5);
  EXPECT_EQ(fx->MaxParticles, 1000);
  // The replaced settings must also work: with a limit of 1000, one second at 10 per second gives
  // 10 particles.
  W.Step(60);
  EXPECT_EQ(fx->ParticleCount(), 10);
}

}  // namespace
}  // namespace engine
