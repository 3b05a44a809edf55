// Figures for telemetry:
// - BM_HubCallToBothBackends (its Time; target under 2 us): one hub report (a button click)
//   fanned out to both back-ends, the game-analytics and the app-events one, on the game
//   thread: the level context, the design id, the SDK records queued for the store (the
//   disk is the worker's). Debug lines are off, as in a level once the pooling system has
//   switched the logger off.
// - level_frame_telemetry_on / _off: a frame of Level01 after the pointer starts play, with
//   the telemetry object of the start-up scene in place, and with it removed (the flow then
//   finds no hub): the difference should be within noise.
// - store_records_per_s: records the event store writes per second (its worker thread).
// - upload_records_per_s: records the uploader sends to a collector on 127.0.0.1 and deletes
//   from the store per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "foundation/c_subject_creator.h"
#include "game/game_setup.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/event_store.h"
#include "platform/sdk/event_uploader.h"
#include "platform/storage/prefs.h"
#include "services/analytics_manager.h"
#include "services/facebook_analytics_implementor.h"
#include "services/game_analytics_implementor.h"

namespace {

struct Folder {
  std::string Path;
  explicit Folder(const std::string& stem)
      : Path((std::filesystem::temp_directory_path() /
              ("entourage-bench-" + stem + "-" + std::to_string(::getpid())))
                 .string()) {
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~Folder() { std::filesystem::remove_all(Path); }
};

void BM_HubCallToBothBackends(benchmark::State& state) {
  Folder folder("hub");
  engine::Log::SetEnabled(false);
  {
    engine::World world;
    engine::EventStore& store = engine::InstallEventStore(world, folder.Path);
    engine::InstallAnalyticsSdks(world);
    world.LoadSceneNow("Bench", [](engine::SceneObject&) {});
    world.CreateObject("Subjects")->AddComponent<entourage::CSubjectCreator>();
    engine::SceneObject* object = world.CreateObject("Telemetry");
    auto* ga = object->AddComponent<entourage::CGameAnalyticsImplementor>();
    auto* fb = object->AddComponent<entourage::CFacebookAnalyticsImplementor>();
    engine::AppEventsSdk::Current()->Init(nullptr);
    world.Step();
    auto* hub = object->AddComponent<entourage::CAnalyticsManager>();
    hub->AnalyticsProvider = ga;
    hub->AdditionalAnalyticsProvider.emplace_back(fb);
    hub->BuildAnalyticsList();
    for (auto _ : state) hub->LogButtonClick("skipongamelay");
    store.Flush();
  }
  engine::Log::SetEnabled(true);
}
BENCHMARK(BM_HubCallToBothBackends)->Unit(benchmark::kMicrosecond);

// Plays into Level01 and times frames of play, with or without telemetry.
void BM_LevelFrame(benchmark::State& state, bool telemetry) {
  Folder folder(telemetry ? "frame-on" : "frame-off");
  engine::Log::SetEnabled(false);
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    engine::ScriptedInput input;
    world.GetInput().SetSource(&input);
    entourage::SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, folder.Path, 1, false});
    if (!world.LoadSceneNow(world.GetContent().GetBuildList().front())) {
      state.SkipWithError("the content does not start");
      return;
    }
    for (int i = 0; i < 120; ++i) world.Step();
    if (!telemetry)
      if (engine::SceneObject* t = world.FindByPath("/Telemetry")) world.Destroy(t);
    // A held pointer starts play and keeps the character walking.
    input.SetPointer(true, {540, 600});
    for (int i = 0; i < 60; ++i) world.Step();
    for (auto _ : state) world.Step();
    engine::Prefs::Global().Close();
  }
  engine::Log::SetEnabled(true);
}
BENCHMARK_CAPTURE(BM_LevelFrame, level_frame_telemetry_on, true)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);
BENCHMARK_CAPTURE(BM_LevelFrame, level_frame_telemetry_off, false)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);

void BM_StoreThroughput(benchmark::State& state) {
  Folder folder("store");
  constexpr int kRecords = 20000;
  double seconds = 0;
  for (auto _ : state) {
    engine::EventStore store(folder.Path);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRecords; ++i)
      store.Append("gameanalytics", "design", {{"id", "buttonclick:level_1:reallevel_1"}}, 0, 0);
    store.Flush();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["store_records_per_s"] =
      static_cast<double>(kRecords) * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_StoreThroughput)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UploadThroughput(benchmark::State& state) {
  Folder folder("upload");
  constexpr int kRecords = 20000;
  double seconds = 0;
  for (auto _ : state) {
    engine::EventCollector collector;
    collector.Start(0);
    engine::EventStore store(folder.Path);
    for (int i = 0; i < kRecords; ++i)
      store.Append("gameanalytics", "design", {{"id", "buttonclick:level_1:reallevel_1"}}, 0, 0);
    store.Flush();
    const auto start = std::chrono::steady_clock::now();
    {
      engine::EventUploader uploader(store.GetPath(),
                                     "http://127.0.0.1:" + std::to_string(collector.GetPort()));
      while (!engine::EventStore::Read(store.GetPath(), {}, 0, 1).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["upload_records_per_s"] =
      static_cast<double>(kRecords) * static_cast<double>(state.iterations()) / seconds;
}
BENCHMARK(BM_UploadThroughput)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
