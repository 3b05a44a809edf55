// Figures for the attraction game's frame: one whole frame (physics, every follower's and
// bystander's step, the emitter's reach, navigation and animation) of a play area with 200,
// 2,000 and 10,000 bystanders, 60 followers walking behind the player and the player walking
// a circle; the bystanders stand at the same density in an area that grows with their number,
// so the cost per frame should grow no faster than the bystander count. Then the emitter's
// reach alone (its sphere query and the rule for every bystander found) in the same areas:
// it should stay flat, since the number in reach does not change with the area.
//
// AttractionFrame also prints resting (the people at rest after the timed frames),
// animators_asleep (the animators the animation pass skips, see anim_service.h),
// ns_per_agent_frame (the mean frame by the wall clock over the bystanders and followers, the
// figure that should stay flat; s_per_agent is the same by the CPU clock, which a busy
// machine disturbs less), max_frame_us, and allocs_per_frame (every heap allocation of the
// timed frames: the ones left are the physics broad phase opening a grid cell as the walkers
// enter it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "allocation_count.h"
#include "gameplay/ai_controller.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/finish_line.h"
#include "gameplay/neutor_changer.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/register_attraction.h"
#include "platform/anim/anim_service.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/register.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/register.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register.h"
#include "platform/physics/sphere_collider.h"

using entourage::bench::gAllocations;

namespace {

using entourage::EItemType;

constexpr int kFollowers = 60;
constexpr float kSquareMetresPerBystander = 10;
constexpr float kWalkRadius = 20;
constexpr float kWalkSpeed = 5;

struct PlayArea {
  std::unique_ptr<engine::World> World;
  entourage::CFeromenSupplier* Emitter = nullptr;
  engine::SceneObject* Root = nullptr;
  entourage::CProductSpecificLevelManager* Level = nullptr;
  std::vector<entourage::CFeromenFollower*> People;  // followers first, then bystanders
  float Angle = 0;

  // The player walks a circle around the middle of the area.
  void WalkPlayer() {
    Angle += kWalkSpeed / kWalkRadius * static_cast<float>(World->GetTime().SimulatedStep());
    Root->SetPosition({kWalkRadius * std::cos(Angle), 0, kWalkRadius * std::sin(Angle)});
  }
};

entourage::CFeromenFollower* MakeBystander(engine::World& world, engine::SceneObject& player,
                                           glm::vec3 at, std::vector<EItemType> items) {
  engine::SceneObject* object = world.CreateObject("Bystander");
  object->SetPosition(at);
  object->SetLayer(engine::NameToLayer(world, "Bystander"));
  // A solid volume without a body: queries find it, and the contact search, which only walks
  // triggers and bodies, passes it by.
  auto* volume = object->AddComponent<engine::SphereCollider>();
  auto* agent = object->AddComponent<engine::NavAgent>();
  auto* follower = object->AddComponent<entourage::CFeromenFollower>();
  auto* changer = object->AddComponent<entourage::CNeutorChanger>();
  auto* animator = object->AddComponent<engine::Animator>();
  animator->Controller =
      dynamic_cast<engine::AnimatorController*>(world.GetContent().GetAsset("CharacterAnimator"));
  auto* character = object->AddComponent<entourage::CAIController>();
  character->AnimController = animator;
  character->FeromenFollower = follower;
  changer->AIController = character;
  follower->NeutorChanger = changer;
  follower->NavmesAgentController = agent;
  follower->DetectionCollider = volume;
  follower->SetComperationItems(std::move(items));
  follower->SetFollowTarget(&player, {0, 0, -5});
  return follower;
}

PlayArea MakePlayArea(int bystanders) {
  PlayArea area;
  area.World = std::make_unique<engine::World>(ENTOURAGE_CONTENT_DIR);
  area.World->LoadSceneNow("Bench", [](engine::SceneObject&) {});
  entourage::RegisterAttractionTypes();
  engine::InstallPhysics(*area.World);
  engine::InstallNav(*area.World);
  engine::InstallAnim(*area.World);
  engine::World& world = *area.World;

  area.Level = world.CreateObject("App")->AddComponent<entourage::CProductSpecificLevelManager>();
  area.Level->FinishLine = world.CreateObject("Finish")->AddComponent<entourage::CFinishLine>();
  area.Root = world.CreateObject("PlayerRoot");
  area.Root->SetActive(false);  // the emitter reads its layer names when it is created
  area.Emitter = area.Root->AddComponent<entourage::CFeromenSupplier>();
  area.Emitter->EffectRadius = 4;
  area.Emitter->FeromenLayer = {"Bystander"};
  area.Emitter->SlipperyLayer = {"Water"};
  area.Root->SetActive(true);
  area.Emitter->SetComperationItems({EItemType::Money, EItemType::Guitar, EItemType::Book});
  engine::SceneObject* player = world.CreateObject("Player", area.Root);
  area.WalkPlayer();

  // The followers start next to the player and join it in the first frame.
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> near(-2, 2);
  for (int i = 0; i < kFollowers; ++i)
    area.People.push_back(
        MakeBystander(world, *player, area.Root->GetPosition() + glm::vec3(near(rng), 0, near(rng)),
                      {EItemType::Money, EItemType::Guitar, EItemType::Book}));
  const float side = std::sqrt(static_cast<float>(bystanders) * kSquareMetresPerBystander);
  std::uniform_real_distribution<float> spread(-side / 2, side / 2);
  for (int i = 0; i < bystanders; ++i)
    area.People.push_back(
        MakeBystander(world, *player, {spread(rng), 0, spread(rng)}, {EItemType::Weight}));

  for (int i = 0; i < 120; ++i) {
    area.WalkPlayer();
    world.Step();
  }
  return area;
}

void AttractionFrame(benchmark::State& state) {
  PlayArea area = MakePlayArea(static_cast<int>(state.range(0)));
  const long allocations_before = gAllocations.load(std::memory_order_relaxed);
  double max_frame = 0, total = 0;
  long frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    area.WalkPlayer();
    area.World->Step();
    const double frame =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    max_frame = std::max(max_frame, frame);
    total += frame;
    ++frames;
  }
  const double agents = static_cast<double>(state.range(0) + kFollowers);
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load(std::memory_order_relaxed) - allocations_before) /
      static_cast<double>(std::max(frames, 1L));
  state.counters["max_frame_us"] = max_frame * 1e6;
  state.counters["ns_per_agent_frame"] =
      total / static_cast<double>(std::max(frames, 1L)) / agents * 1e9;
  state.counters["bystanders"] = static_cast<double>(state.range(0));
  state.counters["resting"] = static_cast<double>(
      std::count_if(area.People.begin(), area.People.end(),
                    [](const entourage::CFeromenFollower* f) { return f->IsResting(); }));
  state.counters["followers"] = area.Level->GetFollowerCount();
  state.counters["animators_asleep"] =
      static_cast<double>(area.World->GetService<engine::AnimService>()->SleepingCount());
  state.counters["s_per_agent"] = benchmark::Counter(
      static_cast<double>(state.range(0) + kFollowers),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(AttractionFrame)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void EmitterReach(benchmark::State& state) {
  PlayArea area = MakePlayArea(static_cast<int>(state.range(0)));
  engine::PhysicsWorld* physics = area.World->GetService<engine::PhysicsWorld>();
  std::vector<engine::Collider*> found;
  size_t reached = 0;
  size_t queries = 0;
  for (auto _ : state) {
    area.WalkPlayer();
    area.Emitter->Secrete();
    ++queries;
  }
  // How many bystanders the reach finds, averaged over the player's whole circle.
  constexpr int kSpots = 1024;
  for (int i = 0; i < kSpots; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / kSpots;
    physics->OverlapSphere({kWalkRadius * std::cos(angle), 0, kWalkRadius * std::sin(angle)},
                           area.Emitter->EffectRadius, area.Emitter->GetFeromenMask(), true, found);
    reached += found.size();
  }
  state.counters["bystanders"] = static_cast<double>(state.range(0));
  state.counters["in_reach"] = static_cast<double>(reached) / kSpots;
  benchmark::DoNotOptimize(queries);
}
BENCHMARK(EmitterReach)->Arg(200)->Arg(2000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
