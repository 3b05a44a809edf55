// Figures for memory across level scene loads: the real content, started from its start-up
// scene, loads the regular levels again and again through the scene manager (which keeps its
// sequence position, as the app's own moves do), each stepped half a second so it really
// starts (menu, HUD, level roots, routines). The cycle goes from the heaviest level down, so the
// first ten loads already hold the most one scene needs; resident memory and its high-water mark
// after 100 loads should then be what they were after 10. A level scene that leaves anything behind
// when it is torn down shows here as growth, and the bench says so in one line. The count of
// live engine objects after each load of the heaviest level must not change at all: a scene
// object or component that outlives its scene shows there first. load_frame_ms is the mean
// frame that carries a load (the old scene torn down, the new one built and created).
//
// Level14Load times the frame that carries a load of Level14 (the level the frame figures use)
// from another level, again and again: load_ms is the median, load_max_ms the slowest, and
// allocs_per_load the heap allocations of that frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "allocation_count.h"
#include "app/scene_manager_base.h"
#include "game/game_setup.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

using entourage::bench::gAllocations;

namespace {

constexpr int kFramesPerLoad = 30;
constexpr int kFewLoads = 10;
constexpr int kManyLoads = 100;
constexpr double kToleranceMiB = 2;

// A fresh data folder, so no earlier progress decides what the start-up scene loads. It
// outlives the world, which may still write to it while it shuts down.
struct FreshDataDir {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("entourage-bench-scene-loads-" + std::to_string(::getpid())))
                         .string();
  FreshDataDir() {
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~FreshDataDir() { std::filesystem::remove_all(Path); }
};

struct Memory {
  double ResidentMiB = 0;
  double PeakMiB = 0;  // the kernel's high-water mark of resident memory
  size_t Objects = 0;  // engine objects alive, the scene's and the run-long ones
  std::string Scene;
};

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

Memory Measure(const engine::World& world) {
  return {ResidentMiB(), PeakMiB(), world.ObjectCount(), world.GetActiveSceneName()};
}

// The build numbers of the regular levels of the sequence, heaviest (last) first.
std::vector<int> RegularLevelsHeaviestFirst(engine::World& world,
                                            const entourage::CSceneManagerBase& scenes) {
  const std::vector<std::string>& build = world.GetContent().GetBuildList();
  std::vector<int> levels;
  for (int position = 1; position < scenes.RegularSceneCount; ++position) {
    const entourage::CSceneConfigEntry* entry = scenes.GetSortedEntry(position);
    if (!entry || !entry->GetIsRegularScene()) continue;
    const auto found = std::find(build.begin(), build.end(), entry->SceneName);
    if (found != build.end()) levels.push_back(static_cast<int>(found - build.begin()));
  }
  std::reverse(levels.begin(), levels.end());
  return levels;
}

void RepeatedLevelLoads(benchmark::State& state) {
  const FreshDataDir data_dir;
  Memory few, many;
  size_t level_count = 0;
  size_t heaviest_first = 0, heaviest_last = 0;  // objects after the first and last load of it
  double load_seconds = 0;
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    entourage::SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data_dir.Path, 1, false});
    entourage::CSceneManagerBase* scenes = nullptr;
    if (world.LoadSceneNow(world.GetContent().GetBuildList().front()))
      scenes = entourage::CSceneManagerBase::Instance.Get();
    const std::vector<int> levels =
        scenes ? RegularLevelsHeaviestFirst(world, *scenes) : std::vector<int>{};
    level_count = levels.size();
    if (levels.empty()) {
      state.SkipWithError("the content has no regular levels to load");
      engine::Prefs::Global().Close();
      return;
    }
    for (auto _ : state) {
      for (int load = 1; load <= kManyLoads; ++load) {
        entourage::CSceneManagerBase::Instance->LoadSpecificScene(
            levels[static_cast<size_t>(load - 1) % levels.size()]);
        const auto start = std::chrono::steady_clock::now();
        world.Step();  // tears the old scene down and builds the new one at its end
        load_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int frame = 1; frame < kFramesPerLoad; ++frame) world.Step();
        if ((load - 1) % static_cast<int>(levels.size()) == 0) {
          heaviest_last = world.ObjectCount();
          if (load == 1) heaviest_first = heaviest_last;
        }
        if (load == kFewLoads) few = Measure(world);
        if (load == kManyLoads) many = Measure(world);
      }
    }
    engine::Prefs::Global().Close();
  }

  const double resident_growth = many.ResidentMiB - few.ResidentMiB;
  const double peak_growth = many.PeakMiB - few.PeakMiB;
  const bool grew = resident_growth > kToleranceMiB || peak_growth > kToleranceMiB ||
                    heaviest_last != heaviest_first;
  std::printf("%zu regular levels, %d frames each load\n", level_count, kFramesPerLoad);
  for (const auto& [loads, memory] : {std::pair{kFewLoads, few}, std::pair{kManyLoads, many}})
    std::printf("after %3d loads (%s): resident %.1f MiB, peak %.1f MiB, %zu objects\n", loads,
                memory.Scene.c_str(), memory.ResidentMiB, memory.PeakMiB, memory.Objects);
  std::printf("objects after loading the heaviest level: %zu the first time, %zu the last time\n",
              heaviest_first, heaviest_last);
  std::printf("difference: resident %+.1f MiB, peak %+.1f MiB\n", resident_growth, peak_growth);
  std::printf("%s (tolerance %.0f MiB)\n",
              grew ? "MEMORY GREW between 10 and 100 loads"
                   : "memory did not grow between 10 and 100 loads",
              kToleranceMiB);

  state.counters["rss_10_MiB"] = few.ResidentMiB;
  state.counters["rss_100_MiB"] = many.ResidentMiB;
  state.counters["peak_10_MiB"] = few.PeakMiB;
  state.counters["peak_100_MiB"] = many.PeakMiB;
  state.counters["rss_growth_MiB"] = resident_growth;
  state.counters["peak_growth_MiB"] = peak_growth;
  state.counters["load_frame_ms"] = load_seconds / kManyLoads * 1e3;
  state.counters["object_growth"] =
      static_cast<double>(heaviest_last) - static_cast<double>(heaviest_first);
  state.SetLabel(grew ? "grew" : "flat");
}
BENCHMARK(RepeatedLevelLoads)->Iterations(1)->Unit(benchmark::kSecond);

void Level14Load(benchmark::State& state) {
  constexpr int kLoads = 20;
  const FreshDataDir data_dir;
  std::vector<double> seconds;
  long allocations = 0;
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    entourage::SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data_dir.Path, 1, false});
    const int level14 = world.GetContent().BuildIndexOf("Level14");
    const int level01 = world.GetContent().BuildIndexOf("Level01");
    if (!world.LoadSceneNow(world.GetContent().GetBuildList().front()) || level14 < 0 ||
        level01 < 0 || !entourage::CSceneManagerBase::Instance.Get()) {
      state.SkipWithError("the content has no Level14");
      engine::Prefs::Global().Close();
      return;
    }
    for (auto _ : state) {
      for (int load = 0; load <= kLoads; ++load) {
        // Another level in between, so each load of Level14 replaces a different scene.
        entourage::CSceneManagerBase::Instance->LoadSpecificScene(level01);
        for (int frame = 0; frame < kFramesPerLoad; ++frame) world.Step();
        entourage::CSceneManagerBase::Instance->LoadSpecificScene(level14);
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        world.Step();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long made = gAllocations.load(std::memory_order_relaxed) - before;
        // The first load reads and parses the prefab files, which later loads reuse.
        if (load > 0) {
          seconds.push_back(took);
          allocations += made;
        } else {
          state.counters["first_load_ms"] = took * 1e3;
        }
        for (int frame = 1; frame < kFramesPerLoad; ++frame) world.Step();
      }
    }
    engine::Prefs::Global().Close();
  }
  std::sort(seconds.begin(), seconds.end());
  state.counters["load_ms"] = seconds[seconds.size() / 2] * 1e3;
  state.counters["load_max_ms"] = seconds.back() * 1e3;
  state.counters["allocs_per_load"] =
      static_cast<double>(allocations) / static_cast<double>(seconds.size());
}
BENCHMARK(Level14Load)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
