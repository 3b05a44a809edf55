// Figures for the engine core: a frame of idle components, Ref dereference, routines,
// and loading a scene file of 1,000 objects.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {

// The scene benchmark's file refers to this component by the string "Idle", so the class name and
// that string must stay the same.
class Idle : public engine::Component {
  ENGINE_TYPE(Idle)
 public:
  // Empty on purpose: with no work in the tick, the frame figure is the engine's own cost of
  // reaching each component.
  void OnFrameTick() override {}
};

void FrameOfIdleComponents(benchmark::State& state) {
  engine::World world;
  world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("o")->AddComponent<Idle>();
  // One step before the timed loop keeps first-frame work on the new components out of the figure.
  world.Step();
  for (auto _ : state) world.Step();
  // Rate plus invert gives elapsed time divided by iterations times count. With 10,000 components,
  // 100 iterations taking 50 ms in total make 1,000,000 ticks, so 50 ns each.
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(FrameOfIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void RefDereference(benchmark::State& state) {
  engine::World world;
  world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
  engine::Ref<Idle> ref = world.CreateObject("o")->AddComponent<Idle>();
  for (auto _ : state) benchmark::DoNotOptimize(ref.Get());
}
BENCHMARK(RefDereference);

class Starter : public engine::Component {
 public:
  engine::Routine Body() {
    for (int i = 0; i < 4; ++i) co_await engine::NextFrame();
  }
};

void StartAndResume10000Routines(benchmark::State& state) {
  engine::World world;
  world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
  auto* host = world.CreateObject("host")->AddComponent<Starter>();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) host->StartRoutine(host->Body());
    // Each routine waits for four frames and gets five steps, one more than its waits, so a batch
    // can run out before the next 10,000 start.
    for (int f = 0; f < 5; ++f) world.Step();
  }
  state.counters["routines"] = 10000;
}
BENCHMARK(StartAndResume10000Routines)->Unit(benchmark::kMillisecond);

void LoadSceneOf1000Objects(benchmark::State& state) {
  // Must come before the load, since the file names its components by type and not through C++
  // code.
  engine::TypeRegistry::Global().Register<Idle>();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "entourage-bench-content";
  std::filesystem::create_directories(dir / "scenes");
  {
    // The inner scope closes the stream, so the whole file is written out before the world loads
    // it.
    std::ofstream out(dir / "scenes" / "Big.json");
    out << "{\"objects\": [";
    for (int i = 0; i < 1000; ++i) {
      // The comma goes before every object but the first: i = 0 writes none, and i = 2 writes one
      // and then O2 at x = 2.
      out << (i ? "," : "") << "{\"name\": \"O" << i << "\", \"position\": [" << i << ", 0, 0], "
          << "\"components\": [{\"type\": \"Idle\"}]}";
    }
    out << "]}";
  }
  engine::World world(dir.string());
  for (auto _ : state) {
    world.LoadSceneNow("Big");
    world.Step();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(LoadSceneOf1000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
