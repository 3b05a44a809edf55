// Figures for `entourage autoplay` over the whole level sequence: one run from a fresh data
// folder, the bot playing every level from the menu to the result. sim_fps is how many
// simulated frames the headless game gets through per second of wall time (the whole run:
// menus, creation, play, finishes, result screens and scene loads); play_s is the game time
// the levels took from the start of play to the outcome. peak_rss_MiB (the kernel's high-water
// mark of resident memory) is the most the run ever held; with one level scene alive at a
// time it should stay near what the heaviest level needs, not grow with the levels played.
// The run's own report (a line per level, the summary, the digest) is printed above them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "autoplay/autoplay_report.h"
#include "autoplay/autoplay_run.h"

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS"), or 0 when it cannot be read.
double StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}

double MaxRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss);  // kB on Linux
}

void WholeSequence(benchmark::State& state) {
  const auto data_dir = std::filesystem::temp_directory_path() /
                        ("entourage-bench-autoplay-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data_dir);
  std::filesystem::create_directories(data_dir);

  entourage::SAutoplayReport report;
  std::ostringstream text;
  int status = 2;
  double wall_seconds = 0;
  for (auto _ : state) {
    entourage::AutoplayOptions options;
    options.DataDir = data_dir.string();
    options.Out = &text;
    const auto start = std::chrono::steady_clock::now();
    status = entourage::RunAutoplay(options, report);
    wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::filesystem::remove_all(data_dir);
  if (status == 2) {
    state.SkipWithError("the content does not start");
    return;
  }

  double play_seconds = 0;
  for (const entourage::SLevelRecord& level : report.Levels) play_seconds += level.Seconds;
  state.counters["levels"] = static_cast<double>(report.Levels.size());
  state.counters["won"] = report.Won();
  state.counters["frames"] = static_cast<double>(report.Frames);
  state.counters["sim_fps"] = static_cast<double>(report.Frames) / wall_seconds;
  state.counters["play_s"] = play_seconds;
  state.counters["peak_rss_MiB"] = StatusKiB("VmHWM") / 1024;
  state.counters["maxrss_MiB"] = MaxRssKiB() / 1024;
  state.counters["rss_after_MiB"] = StatusKiB("VmRSS") / 1024;
  state.SetLabel(status == 0 ? "every level won" : "NOT every level won");
  std::fputs(text.str().c_str(), stdout);
}
BENCHMARK(WholeSequence)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
