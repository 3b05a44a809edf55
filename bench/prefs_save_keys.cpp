// Figures for a preference save as the file grows: the time of one save with 4,000, 40,000 and
// 400,000 keys. A save is linear in the file's size, so the time per key (ns_per_key) stays
// about the same across the three; it once grew with the count (40,000 keys took 2.3 s). The
// time is the wall time the caller waits, write and sync included.
//
// EndOfFrameSave is what a frame that changes a preference costs the game thread: the change
// and the end-of-frame hand-over to the background writer, which writes (and syncs) on its own
// thread and carries the changes of frames that come while it is busy in its next write. Frames
// come every half millisecond; the time per iteration is the game thread's work in one,
// p99_frame_us and max_frame_us the slowest, and writes the number of files the writer wrote for
// all of them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"

namespace {

constexpr auto kFramePeriod = std::chrono::microseconds(500);

std::filesystem::path BenchFolder() {
  return std::filesystem::temp_directory_path() /
         ("entourage-bench-prefs-" + std::to_string(::getpid()));
}

void FillKeys(engine::Prefs& prefs, int keys) {
  for (int i = 0; i < keys; ++i) prefs.SetInt("scene_name_Level" + std::to_string(i), i);
}

void SaveWithKeys(benchmark::State& state) {
  const auto folder = BenchFolder();
  const int keys = static_cast<int>(state.range(0));
  {
    engine::Prefs prefs(folder.string());
    FillKeys(prefs, keys);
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
// Wall time: the save now runs on the writer's thread while the caller waits for it.
BENCHMARK(SaveWithKeys)
    ->Arg(4000)
    ->Arg(40000)
    ->Arg(400000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void EndOfFrameSave(benchmark::State& state) {
  const auto folder = BenchFolder();
  const int keys = static_cast<int>(state.range(0));
  std::vector<double> frames;
  frames.reserve(static_cast<std::size_t>(state.max_iterations));
  std::uint64_t writes = 0;
  {
    engine::Prefs prefs(folder.string());
    FillKeys(prefs, keys);
    prefs.Save();
    const std::uint64_t writes_before = engine::Folders::AtomicWriteCount();
    int frame = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      prefs.SetInt("Coins", ++frame);
      prefs.SaveIfDirty();
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      state.SetIterationTime(seconds);
      frames.push_back(seconds);
      // The rest of the frame, shorter than a real one.
      std::this_thread::sleep_until(start + kFramePeriod);
    }
    prefs.WaitForWrites();
    writes = engine::Folders::AtomicWriteCount() - writes_before;
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["p99_frame_us"] = frames[frames.size() * 99 / 100] * 1e6;
    state.counters["max_frame_us"] = frames.back() * 1e6;
  }
  state.counters["writes"] = static_cast<double>(writes);
  std::filesystem::remove_all(folder);
}
BENCHMARK(EndOfFrameSave)
    ->Arg(40)
    ->Arg(4000)
    ->Arg(400000)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
