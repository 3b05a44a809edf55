// Figures for the physics service: a sphere overlap of radius 6 and a raycast of length 5 among
// 100, 1,000 and 10,000 volumes spread over a 400 x 400 area (the cost follows the volumes
// found, not the volume count), the same overlap at the density of 10,000 in 400 x 400 over a
// growing area (the cost per query should stay flat), and one fixed step's contact search with
// 100 moving triggers (the cost should follow what moved), alone and with the once-a-frame
// comparison of every volume's fields. Each prints its allocations per iteration.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "allocation_count.h"
#include "platform/engine/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/physics/sphere_collider.h"

using entourage::bench::gAllocations;

namespace {

constexpr float kArea = 400;

// Allocations per iteration of the timed loop, from the count at its start.
void CountAllocations(benchmark::State& state, long at_start) {
  state.counters["allocs_per_iter"] =
      static_cast<double>(gAllocations.load() - at_start) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

struct Field {
  std::unique_ptr<engine::World> World;
  engine::PhysicsWorld* Physics = nullptr;
  std::vector<glm::vec3> Probes;  // query points, the same for every size
  std::vector<engine::SceneObject*> Objects;
};

// `count` volumes, half spheres and half boxes, around one metre across, on the ground.
Field MakeField(int count, float area = kArea) {
  Field f;
  f.World = std::make_unique<engine::World>();
  f.World->LoadSceneNow("Bench", [](engine::SceneObject&) {});
  f.Physics = &engine::InstallPhysics(*f.World);
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> pos(-area / 2, area / 2), size(0.5f, 1.5f);
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* o = f.World->CreateObject("v");
    o->SetPosition({pos(rng), 0, pos(rng)});
    if (i % 2 == 0)
      o->AddComponent<engine::SphereCollider>()->Radius = size(rng) / 2;
    else
      o->AddComponent<engine::BoxCollider>()->Size = glm::vec3(size(rng));
    f.Objects.push_back(o);
  }
  f.Physics->SyncTransforms();
  std::mt19937 probe_rng(7);
  for (int i = 0; i < 1024; ++i) f.Probes.push_back({pos(probe_rng), 0, pos(probe_rng)});
  return f;
}

void OverlapSphereRadius6(benchmark::State& state) {
  Field f = MakeField(static_cast<int>(state.range(0)));
  std::vector<engine::Collider*> found;
  found.reserve(256);
  size_t i = 0, total = 0;
  const long allocs = gAllocations.load();
  for (auto _ : state) {
    f.Physics->OverlapSphere(f.Probes[i++ & 1023], 6, engine::LayerMask::All(), true, found);
    total += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  CountAllocations(state, allocs);
  state.counters["colliders"] = static_cast<double>(state.range(0));
  state.counters["found_per_query"] =
      static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(OverlapSphereRadius6)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

void OverlapSphereRadius6SameDensity(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Field f = MakeField(count, kArea * std::sqrt(count / 10000.0f));
  std::vector<engine::Collider*> found;
  found.reserve(256);
  size_t i = 0, total = 0;
  const long allocs = gAllocations.load();
  for (auto _ : state) {
    f.Physics->OverlapSphere(f.Probes[i++ & 1023], 6, engine::LayerMask::All(), true, found);
    total += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  CountAllocations(state, allocs);
  state.counters["colliders"] = static_cast<double>(count);
  state.counters["found_per_query"] =
      static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(OverlapSphereRadius6SameDensity)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kNanosecond);

void RaycastLength5(benchmark::State& state) {
  Field f = MakeField(static_cast<int>(state.range(0)));
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::vector<glm::vec3> dirs;
  for (int k = 0; k < 1024; ++k) dirs.push_back({std::cos(angle(rng)), 0, std::sin(angle(rng))});
  size_t i = 0, hits = 0;
  const long allocs = gAllocations.load();
  for (auto _ : state) {
    const size_t k = i++ & 1023;
    std::optional<engine::RaycastHit> hit = f.Physics->Raycast(f.Probes[k], dirs[k], 5);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  CountAllocations(state, allocs);
  state.counters["colliders"] = static_cast<double>(state.range(0));
  state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(RaycastLength5)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

// 100 trigger volumes moving among static ones.
void AddMovingTriggers(Field& f) {
  for (int i = 0; i < 100; ++i) {
    engine::SceneObject* o = f.World->CreateObject("trigger");
    o->SetPosition(f.Probes[i]);
    auto* t = o->AddComponent<engine::SphereCollider>();
    t->Radius = 2;
    t->IsTrigger = true;
    f.Objects.push_back(o);
  }
}

void MoveTriggers(Field& f, float phase) {
  const size_t first_trigger = f.Objects.size() - 100;
  for (size_t i = first_trigger; i < f.Objects.size(); ++i)
    f.Objects[i]->SetPosition(f.Probes[i - first_trigger] + glm::vec3(std::sin(phase) * 3, 0, 0));
}

// One fixed step: only the moved triggers' volumes are computed again.
void PhysicsStepWith100MovingTriggers(benchmark::State& state) {
  Field f = MakeField(static_cast<int>(state.range(0)));
  AddMovingTriggers(f);
  float phase = 0;
  // A full swing first, so every list has grown to what the swing needs.
  for (int i = 0; i < 70; ++i) {
    phase += 0.1f;
    MoveTriggers(f, phase);
    f.Physics->OnPhysicsStep(0.02);
  }
  const std::uint64_t refreshes = f.Physics->GetShapeRefreshCount();
  const long allocs = gAllocations.load();
  for (auto _ : state) {
    phase += 0.1f;
    MoveTriggers(f, phase);
    f.Physics->OnPhysicsStep(0.02);
  }
  CountAllocations(state, allocs);
  state.counters["colliders"] = static_cast<double>(f.Objects.size());
  state.counters["contacts"] = static_cast<double>(f.Physics->GetContactCount());
  state.counters["volumes_synced_per_step"] =
      static_cast<double>(f.Physics->GetShapeRefreshCount() - refreshes) /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(PhysicsStepWith100MovingTriggers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same step as part of a frame: the service's frame hooks too, and at the frame's first
// sync the comparison of every volume's fields (what follows the volume count, not the moves).
void PhysicsFrameWith100MovingTriggers(benchmark::State& state) {
  Field f = MakeField(static_cast<int>(state.range(0)));
  AddMovingTriggers(f);
  float phase = 0;
  // A full swing first, so every list has grown to what the swing needs.
  for (int i = 0; i < 70; ++i) {
    phase += 0.1f;
    MoveTriggers(f, phase);
    f.Physics->OnPhysicsStep(0.02);
  }
  const long allocs = gAllocations.load();
  for (auto _ : state) {
    phase += 0.1f;
    MoveTriggers(f, phase);
    f.Physics->OnPhysicsStep(0.02);
    f.Physics->OnBeforeFrameTicks();
    f.Physics->OnAfterFrameTicks();
    f.Physics->OnAfterLateTicks();
    f.Physics->OnEndFrame();
  }
  CountAllocations(state, allocs);
  state.counters["colliders"] = static_cast<double>(f.Objects.size());
}
BENCHMARK(PhysicsFrameWith100MovingTriggers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
