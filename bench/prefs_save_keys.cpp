// Figures for a preference save as the file grows: the time of one save with 4,000, 40,000 and
// 400,000 keys. A save is linear in the file's size, so the time per key (ns_per_key) stays
// about the same across the three; it once grew with the count (40,000 keys took 2.3 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/storage/prefs.h"

namespace {

void SaveWithKeys(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("entourage-bench-prefs-" + std::to_string(::getpid()));
  const int keys = static_cast<int>(state.range(0));
  {
    engine::Prefs prefs(folder.string());
    for (int i = 0; i < keys; ++i) prefs.SetInt("scene_name_Level" + std::to_string(i), i);
    for (auto _ : state) {
      prefs.SetInt("Coins", static_cast<int>(state.iterations()));
      benchmark::DoNotOptimize(prefs.Save());
    }
    state.counters["ns_per_key"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * keys,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(SaveWithKeys)->Arg(4000)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
