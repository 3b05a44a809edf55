/*
 * Carries out the executable's commands: playing the game, editing preferences, planning a level,
 * checking content, and printing or collecting event records. Playing in a window, headless or for
 * a single picture follows one path: set up a world, build the input chain and give it to the
 * world, load the first scene, then step frames until KeepRunning says no. The input chain also
 * picks the length of each frame, so a replay brings its own clock. Preferences, folders, the log
 * sink and the stop request are shared by the whole process, and the results become the process's
 * exit status.
 */
#include "main/commands.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

#include "app/prefs_command.h"
#include "app/scene_manager_base.h"
#include "autoplay/level_plan.h"
#include "game/game_setup.h"
#include "gameplay/content_checks.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/stop_signal.h"
#include "platform/engine/world.h"
#include "platform/sdk/event_store.h"
#include "platform/sdk/event_uploader.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"
#include "platform/window/window_front_end.h"
#include "ui/lang_model.h"

namespace entourage {
namespace {

// The live source (window or scripted), wrapped for replay and recording as asked.
class InputChain {
 public:
  // `clock` is the world's: a recording writes each frame's length from it.
  bool Build(const RunOptions& options, engine::InputSource* live, const engine::Time& clock) {
    engine::InputSource* source = live;
    // A replay takes the place of the live source, even in a window; the live input is then not
    // read.
    if (!options.ReplayFile.empty()) {
      Replay = engine::ReplayInput::Open(options.ReplayFile);
      if (!Replay) return false;
      source = Replay.get();
    }
    // Without a live source or a replay, an empty scripted input stands in, so Get() is not null
    // after a successful Build.
    if (!source) {
      Idle = std::make_unique<engine::ScriptedInput>();
      source = Idle.get();
    }
    if (!options.RecordFile.empty()) {
      // The recorder wants to own its source, but this one belongs to the caller, Replay or Idle;
      // Forward gives it something to own. Recording during a replay writes the replayed input.
      Recording = std::make_unique<engine::RecordingInput>(std::make_unique<Forward>(source),
                                                           options.RecordFile, &clock);
      if (!Recording->IsOpen()) return false;
      source = Recording.get();
    }
    // Set last, so a Build that fails leaves Get() null.
    Source = source;
    return true;
  }
  engine::InputSource* Get() const { return Source; }
  const engine::ReplayInput* GetReplay() const { return Replay.get(); }

  // How long the next frame lasts: the recorded length when a replay has one (the session is
  // then reproduced on its own clock), otherwise `live` (the window's clock) or the simulated
  // step.
  void StepWorld(engine::World& world, std::optional<double> live = std::nullopt) const {
    // The step about to run is not counted yet: with 41 frames done, the replay is asked for the
    // length of frame 42.
    const std::uint64_t next = world.GetTime().GetFrameCount() + 1;
    if (Replay) {
      if (std::optional<double> recorded = Replay->RecordedDelta(next)) {
        world.GetTime().SetSource(engine::ClockSource::System);
        world.Step(*recorded);
        return;
      }
    }
    // Also reached when the replay has no length for this frame. The clock source is chosen anew
    // at each step, so it can change in the middle of a run.
    world.GetTime().SetSource(live ? engine::ClockSource::System : engine::ClockSource::Simulated);
    if (live)
      world.Step(*live);
    else
      world.Step();
  }

 private:
  // Lets the recorder wrap a source it does not own.
  class Forward final : public engine::InputSource {
   public:
    // `inner` is borrowed and must outlive this wrapper.
    explicit Forward(engine::InputSource* inner) : Inner(inner) {}
    void Sample(std::uint64_t frame, const engine::InputFrame& previous,
                engine::InputFrame& out) override {
      Inner->Sample(frame, previous, out);
    }
    void TakeApplicationEvents(std::vector<engine::ApplicationEvent>& out) override {
      Inner->TakeApplicationEvents(out);
    }

   private:
    engine::InputSource* Inner;
  };
  // Order matters: members are destroyed from the last to the first, so Recording goes before the
  // Replay or Idle it reads through Forward.
  std::unique_ptr<engine::ScriptedInput> Idle;
  std::unique_ptr<engine::ReplayInput> Replay;
  std::unique_ptr<engine::RecordingInput> Recording;
  engine::InputSource* Source = nullptr;
};

bool StartFirstScene(engine::World& world, const RunOptions& options, const InputChain& input) {
  const auto& build = world.GetContent().GetBuildList();
  // A negative index means the scene is not in the build list; 0 is the start-up scene itself.
  const int index = options.Scene.empty() ? 0 : world.GetContent().BuildIndexOf(options.Scene);
  // A showcase scene outside the build list stands on its own.
  if (index < 0) return world.LoadSceneNow(options.Scene);
  if (build.empty()) {
    engine::Log::Error("run: " + options.ContentDir + "/build.json lists no scenes");
    return false;
  }
  if (!world.LoadSceneNow(build.front())) return false;
  if (index == 0) return true;
  // A level needs the run-long objects of the start-up scene (the observer bus, the scene
  // manager): it starts there, and after its first frame moves to the level the way the
  // development move to a build number does.
  input.StepWorld(world);
  // Looked up only after the step above, since the start-up scene brings the manager. That step is
  // not in the callers' loop counts: `--frames 10` on a later level steps the world 11 times.
  if (CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get())
    scenes->LoadSpecificScene(index);
  else
    world.LoadScene(index);
  return true;
}

// Frames to run: until the count, a quit, or a stop signal.
bool KeepRunning(engine::World& world, std::uint64_t frame, std::uint64_t frames) {
  // `frame` counts the frames already done: with `frames` 3 the answer is yes for 0, 1 and 2. A
  // count of 0 sets no limit.
  return (frames == 0 || frame < frames) && !world.IsQuitRequested() && !engine::StopRequested();
}

// A stop signal outranks the run's own result, so the caller can tell an interrupted run from a
// finished one.
int StoppedOr(int status) { return engine::StopRequested() ? engine::StopExitStatus() : status; }

void PrintDigest(engine::World& world) {
  std::printf("frames: %llu\n", static_cast<unsigned long long>(world.GetTime().GetFrameCount()));
  std::printf("digest: %016llx\n", static_cast<unsigned long long>(world.Digest()));
}

int RunHeadless(const RunOptions& options) {
  engine::World world(options.ContentDir);
  SetUpWorld(world, {options.ContentDir, options.DataDir, options.Seed, false, options.AdsConfig});
  SelectLanguage(world, options.Language);
  InputChain input;
  if (!input.Build(options, nullptr, world.GetTime())) return 1;
  world.GetInput().SetSource(input.Get());
  if (!StartFirstScene(world, options, input)) return 1;
  // An explicit frame count wins over the length of the replay.
  if (!options.Frames && input.GetReplay()) {
    // A replay runs as long as its recording, counting the frames the session began with.
    const std::uint64_t frames = input.GetReplay()->FrameCount();
    while (KeepRunning(world, world.GetTime().GetFrameCount(), frames)) input.StepWorld(world);
  } else {
    // 0 would mean no limit to KeepRunning, so a headless run without a count gets 600 frames and
    // ends by itself.
    const std::uint64_t frames = options.Frames ? options.Frames : 600;
    for (std::uint64_t i = 0; KeepRunning(world, i, frames); ++i) input.StepWorld(world);
  }
  PrintDigest(world);
  engine::Prefs::Global().Close();
  return StoppedOr(0);
}

// Renders frame N without showing a window, writes it and exits. The clock is simulated,
// so the picture is the same frame a headless run would reach.
int RunScreenshot(const RunOptions& options) {
  engine::WindowOptions window_options;
  window_options.Visible = false;
  window_options.ShowOverlay = false;
  auto front = engine::WindowFrontEnd::Open(window_options);
  if (!front) return 1;
  // The size must be known before frames are stepped, because presses are turned into rays with
  // it.
  engine::Screen::Get().SetSize(front->GetWidth(), front->GetHeight());
  int status = 0;
  {
    // The block ends the world while the front end is still open.
    engine::World world(options.ContentDir);
    SetUpWorld(world,
               {options.ContentDir, options.DataDir, options.Seed, false, options.AdsConfig});
    SelectLanguage(world, options.Language);
    InputChain input;
    if (!input.Build(options, nullptr, world.GetTime())) return 1;
    world.GetInput().SetSource(input.Get());
    if (!StartFirstScene(world, options, input)) return 1;
    const std::uint64_t frames = options.Frames ? options.Frames : 1;
    for (std::uint64_t i = 0; KeepRunning(world, i, frames); ++i) input.StepWorld(world);
    // An interrupted run has not reached the wanted frame, so no picture is written; preferences
    // are still closed.
    if (engine::StopRequested()) {
      engine::Prefs::Global().Close();
      return StoppedOr(1);
    }
    // Only the last frame is drawn; the steps before it just advance the world.
    front->Render(world);
    status = front->Screenshot(options.ScreenshotFile) ? 0 : 1;
    if (status == 0) std::printf("screenshot: %s\n", options.ScreenshotFile.c_str());
    PrintDigest(world);
    engine::Prefs::Global().Close();
  }
  return status;
}

int RunWindow(const RunOptions& options) {
  auto front = engine::WindowFrontEnd::Open();
  if (!front) {
    // The same options go on to the headless run, so without a frame count it ends after 600
    // frames or with the replay.
    engine::Log::Warning("run: no window could be opened; running headless");
    return RunHeadless(options);
  }
  int status = 0;
  {
    engine::World world(options.ContentDir);
    SetUpWorld(world, {options.ContentDir, options.DataDir, options.Seed, true, options.AdsConfig});
    SelectLanguage(world, options.Language);
    world.GetTime().SetSource(engine::ClockSource::System);
    InputChain input;
    if (!input.Build(options, &front->GetInput(), world.GetTime())) return 1;
    world.GetInput().SetSource(input.Get());
    if (!StartFirstScene(world, options, input)) return 1;
    using Clock = std::chrono::steady_clock;
    // Taken after the scene has loaded, so the loading time does not show up as one huge first
    // frame.
    Clock::time_point last = Clock::now();
    for (std::uint64_t frame = 0; KeepRunning(world, frame, options.Frames); ++frame) {
      Clock::time_point now = Clock::now();
      double delta = std::chrono::duration<double>(now - last).count();
      last = now;
      // Read again before each step, so a resized window is in force for that frame's presses.
      engine::Screen::Get().SetSize(front->GetWidth(), front->GetHeight());
      input.StepWorld(world, delta);
      front->Render(world);
      front->Present();
      const int fps = world.GetTime().GetTargetFrameRate();
      if (fps > 0) {
        // The wait is measured from the start of the frame, not from the end of its work. At 50
        // frames a second the target is 20 ms after the start: 12 ms of work sleeps 8 ms, and 25
        // ms of work does not sleep at all.
        auto target = last + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(1.0 / fps));
        std::this_thread::sleep_until(target);
      }
    }
    PrintDigest(world);
    engine::Prefs::Global().Close();
    // `input` was declared after `world` and is destroyed first, so the world must let go of it
    // here.
    world.GetInput().SetSource(nullptr);
  }
  return StoppedOr(status);
}

}  // namespace

int RunGame(const RunOptions& options) {
  // A screenshot request wins over the headless flag.
  if (!options.ScreenshotFile.empty()) return RunScreenshot(options);
  if (options.Headless) return RunHeadless(options);
  return RunWindow(options);
}

int EditPrefs(const PrefsOptions& options) {
  engine::Folders& folders = engine::Folders::Global();
  if (!options.DataDir.empty()) folders.SetDataFolder(options.DataDir);
  // The folder must be set before this, since Load reads from it.
  engine::Prefs::Global().Load(folders.GetDataFolder());
  // Stays 2 when the action matches none of the names below.
  int status = 2;
  if (options.Action == "list")
    status = PrefsList(std::cout);
  else if (options.Action == "get")
    status = PrefsGet(options.Key, std::cout);
  else if (options.Action == "set")
    status = PrefsSet(options.Key, options.Value, std::cout);
  else if (options.Action == "delete")
    status = PrefsDelete(options.Key, std::cout);
  else if (options.Action == "clear")
    status = PrefsClear(std::cout);
  engine::Prefs::Global().Close();
  return status;
}

int PrintLevelPlan(const PlanOptions& options) {
  engine::World world(options.ContentDir);
  SetUpWorld(world, {options.ContentDir, options.DataDir, 1, false});
  if (!world.LoadSceneNow(options.Scene)) {
    std::fprintf(stderr, "plan: scene \"%s\" does not load from %s\n", options.Scene.c_str(),
                 options.ContentDir.c_str());
    return 2;
  }
  // No frame is stepped before planning: the plan describes the scene as it was loaded.
  const SLevelPlan plan = PlanLevel(world);
  if (options.Json) {
    std::printf("%s\n", LevelPlanJson(plan).c_str());
  } else {
    std::printf("%s: %d bystanders, best", plan.Scene.c_str(), plan.Bystanders);
    for (const std::string& best : plan.Best) std::printf(" %s", best.c_str());
    // A gate of kind 'x' with count 2, Z 40.7 and 12 gathered prints as ", x2@40 (12 gathered)";
    // the cast drops the fraction.
    for (const SGatePlan& gate : plan.Gates)
      std::printf(", %c%d@%d (%d gathered)", gate.Kind, gate.Count, static_cast<int>(gate.Z),
                  gate.Gathered);
    std::printf(", %d at the finish: %s\n", plan.FinalFollowers,
                plan.Winnable ? "winnable" : "NOT winnable");
  }
  // Problems go to standard error, which keeps the JSON on standard output parseable. They do not
  // change the exit status.
  for (const std::string& problem : plan.Problems)
    std::fprintf(stderr, "plan: %s\n", problem.c_str());
  return plan.Winnable ? 0 : 1;
}

int CheckContent(const CheckOptions& options) {
  // Whatever else logs an error while the content loads counts too: the status is 1 whenever
  // an error was printed.
  size_t logged = 0;
  // Installed before the world is made, so errors logged during its construction are counted too.
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view) {
    if (level == engine::LogLevel::Error) ++logged;
  });
  engine::World world(options.ContentDir);
  // The check needs the types but not the services or preferences, so SetUpWorld is not called.
  RegisterAllTypes();
  world.GetContent().SetExtraCheck(CheckCreationStations);
  std::vector<engine::LoadError> errors = world.GetContent().CheckAll();
  for (const auto& e : errors) std::printf("%s\n", e.Format().c_str());
  const size_t count = errors.size() + logged;
  std::printf("check-content: %zu error%s in %s\n", count, count == 1 ? "" : "s",
              options.ContentDir.c_str());
  // The sink refers to the local `logged` and must be removed before this function returns.
  engine::Log::SetSink({});
  return count == 0 ? 0 : 1;
}

int PrintEvents(const EventsOptions& options) {
  engine::Folders& folders = engine::Folders::Global();
  if (!options.DataDir.empty()) folders.SetDataFolder(options.DataDir);
  engine::PrintEvents(std::cout, folders.GetDataFolder(), options.Sdk, options.Tail, options.Json);
  return 0;
}

namespace {
// At namespace scope because a signal handler cannot capture anything; atomic because the handler
// writes it while the loop reads it.
std::atomic<bool> collector_stop{false};
}  // namespace

int RunCollector(const CollectorOptions& options) {
  engine::EventCollector collector(options.OutFile);
  if (!collector.Start(options.Port)) {
    engine::Log::Error("collector: 127.0.0.1:" + std::to_string(options.Port) + " cannot be bound");
    return 1;
  }
  // These replace the stop handlers installed in main, so a signal here ends the loop within about
  // 100 ms and the command returns 0.
  std::signal(SIGINT, [](int) { collector_stop = true; });
  std::signal(SIGTERM, [](int) { collector_stop = true; });
  // The port comes from the collector, not the options: asking for port 0 lets the system choose
  // one.
  std::printf("collector: listening on 127.0.0.1:%d\n", collector.GetPort());
  std::fflush(stdout);
  while (!collector_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::printf("collector: %lld records stored, %lld duplicates ignored\n",
              static_cast<long long>(collector.GetStoredCount()),
              static_cast<long long>(collector.GetDuplicateCount()));
  collector.Stop();
  return 0;
}

}  // namespace entourage
