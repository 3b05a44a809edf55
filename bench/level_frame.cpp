// Figures for one frame of the heaviest regular level during play: the real content's
// Level14 (170 bystanders) with the autoplay bot at the controls. The bench gets the level
// under way until at least 20 people follow the character, then times every frame while the
// bot keeps walking, until the finish begins or 3,000 frames have passed. Time (and
// mean_ms, p50_ms, p99_ms, max_ms) is the game's own frame: World::Step (input, physics,
// every component, agents, animators, the HUD) less the bot looking at the screen, which a
// phone never does; even the slow frames (followers joining by the dozen, a gate) should stay
// far inside the 16.7 ms a frame has at the content's 60 frames a second. max_ms is mostly
// the disk: a frame whose end saves the preferences waits for the file to reach it. bot_* is
// what the bot adds per frame, which is what bounds how fast `entourage autoplay` runs.
// allocs_per_frame and frames_with_allocs count the game's heap allocations in those frames
// (the bot's own taken out): a steady frame should make none; the ones that do are events
// such as a follower joining or a gate opening. animators_asleep is the mean number of animators
// the animation pass skips (see anim_service.h); frames_changing_structure counts the frames
// that add or remove objects or components, each of which wakes every sleeping animator.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/scene_manager_base.h"
#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/anim/anim_service.h"
#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

// Every heap allocation the game thread makes is counted: the frame's own work is what must
// not allocate. The preferences' background writer builds its temporary file names on its own
// thread, off the frame, and is left out. With ENTOURAGE_BENCH_ALLOC_TRACE set, the first
// allocation of each timed frame prints its call stack (to stderr), which names the source;
// set to "all", every allocation of a timed frame does.
namespace {
std::atomic<long> gAllocations{0};
const std::thread::id gGameThread = std::this_thread::get_id();
bool gTraceWanted = false;
bool gTraceAll = false;  // every allocation of a timed frame, not only its first
bool gTracing = false;
bool gInBot = false;       // the bot's own allocations are not the frame's
bool gFrameTraced = true;  // false from the start of a timed frame to its first allocation

void TraceFirstAllocation() {
  if (!gTraceWanted || gTracing || gInBot || gFrameTraced) return;
  gTracing = true;
  gFrameTraced = !gTraceAll;
  void* frames[32];
  const int depth = ::backtrace(frames, 32);
  std::fprintf(stderr,
               gTraceAll ? "--- allocation in a frame\n" : "--- first allocation of a frame\n");
  ::backtrace_symbols_fd(frames, depth, 2);
  gTracing = false;
}
}  // namespace

// The replacement pair is malloc and free underneath, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (std::this_thread::get_id() == gGameThread) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    TraceFirstAllocation();
  }
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr const char* kScene = "Level14";
constexpr int kFollowersBeforeTiming = 20;
constexpr int kFramesToReachPlay = 20000;
constexpr int kTimedFrames = 3000;  // 50 seconds of play at the content's 60 frames a second

// A fresh data folder, so no earlier progress decides what the start-up scene loads. It
// outlives the world, which may still write to it while it shuts down.
struct FreshDataDir {
  std::string Path = (std::filesystem::temp_directory_path() /
                      ("entourage-bench-level-frame-" + std::to_string(::getpid())))
                         .string();
  FreshDataDir() {
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~FreshDataDir() { std::filesystem::remove_all(Path); }
};

// Passes the bot's touches on and notes how long the bot looked at the screen, so its
// thinking, which a phone never does, can be taken out of the frame.
class TimedInput final : public engine::InputSource {
 public:
  explicit TimedInput(engine::InputSource& inner) : Inner(inner) {}
  void Sample(std::uint64_t frame, const engine::InputFrame& previous,
              engine::InputFrame& out) override {
    const long allocations = gAllocations.load(std::memory_order_relaxed);
    const auto start = std::chrono::steady_clock::now();
    gInBot = true;
    Inner.Sample(frame, previous, out);
    gInBot = false;
    LastSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    LastAllocations = gAllocations.load(std::memory_order_relaxed) - allocations;
  }
  double GetLastSeconds() const { return LastSeconds; }
  long GetLastAllocations() const { return LastAllocations; }

 private:
  engine::InputSource& Inner;
  double LastSeconds = 0;
  long LastAllocations = 0;
};

// The game as `entourage autoplay` runs it: the whole world, the bot as its input source.
struct Game {
  FreshDataDir Data;
  engine::World World{ENTOURAGE_CONTENT_DIR};
  entourage::CAutoplayBot Bot{World, {}};
  TimedInput Input{Bot};

  Game() {
    entourage::SetUpWorld(World, {ENTOURAGE_CONTENT_DIR, Data.Path, 1, false});
    World.GetInput().SetSource(&Input);
  }
  ~Game() {
    World.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
  }
};

// Per-frame times in seconds, reported in milliseconds.
struct FrameTimes {
  std::vector<double> Seconds;

  double Mean() const {
    return std::accumulate(Seconds.begin(), Seconds.end(), 0.0) /
           static_cast<double>(Seconds.size());
  }
  double Percentile(double share) const {
    std::vector<double> sorted = Seconds;
    std::sort(sorted.begin(), sorted.end());
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
  }
  void Report(benchmark::State& state, const std::string& prefix) const {
    state.counters[prefix + "mean_ms"] = Mean() * 1e3;
    state.counters[prefix + "p99_ms"] = Percentile(0.99) * 1e3;
    state.counters[prefix + "max_ms"] = Percentile(1.0) * 1e3;
  }
};

int BuildIndexOf(engine::World& world, const std::string& scene) {
  const std::vector<std::string>& build = world.GetContent().GetBuildList();
  const auto found = std::find(build.begin(), build.end(), scene);
  return found == build.end() ? -1 : static_cast<int>(found - build.begin());
}

const entourage::CProductSpecificLevelManager* LevelOf(engine::World& world) {
  if (world.GetActiveSceneName() != kScene) return nullptr;
  return entourage::CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
}

bool InPlay(engine::World& world, const entourage::CAutoplayBot& bot) {
  const entourage::CProductSpecificLevelManager* level = LevelOf(world);
  return level && !level->IsFinishStarted() && bot.GetPhase() == entourage::EBotPhase::Level;
}

void HeaviestLevelFrame(benchmark::State& state) {
  Game game;
  engine::World& world = game.World;
  const entourage::CAutoplayBot& bot = game.Bot;

  // The start-up scene's manager goes straight to the level, as it does for a player whose
  // progress stands there.
  const int build_index = BuildIndexOf(world, kScene);
  if (build_index < 0 || !world.LoadSceneNow(world.GetContent().GetBuildList().front()) ||
      !entourage::CSceneManagerBase::Instance) {
    state.SkipWithError("the content does not start");
    return;
  }
  entourage::CSceneManagerBase::Instance->LoadSpecificScene(build_index);

  int frames = 0;
  for (; frames < kFramesToReachPlay; ++frames) {
    const auto* level = LevelOf(world);
    if (InPlay(world, bot) && level->GetFollowerCount() >= kFollowersBeforeTiming) break;
    world.Step();
  }
  if (frames == kFramesToReachPlay) {
    state.SkipWithError("the bot did not get 20 followers in Level14");
    return;
  }
  const double game_seconds_before = world.GetTime().GetTime();
  const int followers_at_start = LevelOf(world)->GetFollowerCount();
  // Bystanders and followers are the same kind of person; together they are the crowd.
  const size_t crowd = world.FindObjectsOfType<entourage::CFeromenFollower>().size();

  FrameTimes game_frames, bot_frames;
  long game_allocations = 0;
  int frames_with_allocations = 0;
  game_frames.Seconds.reserve(kTimedFrames);
  bot_frames.Seconds.reserve(kTimedFrames);
  const char* trace = std::getenv("ENTOURAGE_BENCH_ALLOC_TRACE");
  gTraceWanted = trace != nullptr;
  gTraceAll = trace && std::string_view(trace) == "all";
  const engine::AnimService* animation = world.GetService<engine::AnimService>();
  double asleep = 0;
  int structure_changes = 0;
  std::uint64_t last_structure = world.GetStructureVersion();
  for (auto _ : state) {
    while (static_cast<int>(game_frames.Seconds.size()) < kTimedFrames && InPlay(world, bot)) {
      const long allocations = gAllocations.load(std::memory_order_relaxed);
      gFrameTraced = false;
      const auto start = std::chrono::steady_clock::now();
      world.Step();
      const double step =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const long made = gAllocations.load(std::memory_order_relaxed) - allocations -
                        game.Input.GetLastAllocations();
      game_allocations += made;
      frames_with_allocations += made > 0 ? 1 : 0;
      bot_frames.Seconds.push_back(game.Input.GetLastSeconds());
      game_frames.Seconds.push_back(step - game.Input.GetLastSeconds());
      gFrameTraced = true;
      if (animation) asleep += static_cast<double>(animation->SleepingCount());
      const std::uint64_t structure = world.GetStructureVersion();
      structure_changes += structure != last_structure ? 1 : 0;
      last_structure = structure;
    }
    if (game_frames.Seconds.empty()) {
      state.SkipWithError("the level left play before any frame was timed");
      return;
    }
    state.SetIterationTime(game_frames.Mean());
  }

  const auto* level = LevelOf(world);
  game_frames.Report(state, "");
  state.counters["p50_ms"] = game_frames.Percentile(0.5) * 1e3;
  bot_frames.Report(state, "bot_");
  state.counters["frames"] = static_cast<double>(game_frames.Seconds.size());
  state.counters["allocs_per_frame"] =
      static_cast<double>(game_allocations) / static_cast<double>(game_frames.Seconds.size());
  state.counters["frames_with_allocs"] = frames_with_allocations;
  state.counters["crowd"] = static_cast<double>(crowd);
  state.counters["animators_asleep"] = asleep / static_cast<double>(game_frames.Seconds.size());
  state.counters["frames_changing_structure"] = structure_changes;
  state.counters["followers_at_start"] = followers_at_start;
  state.counters["followers_at_end"] = level ? level->GetFollowerCount() : 0;
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
  state.counters["game_s_before"] = game_seconds_before;
}
BENCHMARK(HeaviestLevelFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
