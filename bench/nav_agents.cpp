// Figures for navigation: one frame of 1,000 agents steering, spread over a level-sized
// field with destinations of their own, and crowded round a single point where every agent
// has neighbours to keep apart from.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/nav/register.h"

namespace {

constexpr int kAgents = 1000;

struct Field {
  engine::World World;
  std::vector<engine::NavAgent*> Agents;

  explicit Field(float half_width) {
    World.LoadSceneNow("Bench", [](engine::SceneObject&) {});
    engine::InstallNav(World);
    for (int i = 0; i < kAgents; ++i) {
      // A fixed lattice with a twist, so the figures do not depend on a random seed.
      const float a = static_cast<float>(i) * 2.3999632f;
      const float r = half_width * std::sqrt((static_cast<float>(i) + 0.5f) / kAgents);
      engine::SceneObject* o = World.CreateObject("Agent");
      o->SetPosition({r * std::cos(a), 0, r * std::sin(a)});
      engine::NavAgent* agent = o->AddComponent<engine::NavAgent>();
      agent->SetSpeed(5);
      Agents.push_back(agent);
    }
  }
};

void SpreadOutAgentsPerFrame(benchmark::State& state) {
  Field field(100);
  for (size_t i = 0; i < field.Agents.size(); ++i) {
    const glm::vec3 p = field.Agents[(i * 7 + 3) % field.Agents.size()]->GetPosition();
    field.Agents[i]->SetDestination(p);
  }
  field.World.Step();
  for (auto _ : state) field.World.Step();
  state.counters["agents"] = kAgents;
  state.counters["ns_per_agent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kAgents,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(SpreadOutAgentsPerFrame)->Unit(benchmark::kMicrosecond);

void CrowdedAgentsPerFrame(benchmark::State& state) {
  Field field(25);
  for (engine::NavAgent* agent : field.Agents) {
    agent->SetStoppingDistance(3);
    agent->SetDestination({0, 0, 0});
  }
  // Let the crowd close in first, so every agent has neighbours pressing on it.
  for (int i = 0; i < 300; ++i) field.World.Step();
  for (auto _ : state) field.World.Step();
  state.counters["agents"] = kAgents;
  state.counters["ns_per_agent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kAgents,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(CrowdedAgentsPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
