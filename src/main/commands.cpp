#include "main/commands.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "main/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

std::unique_ptr<engine::InputSource> MakeInput(const RunOptions& options, std::unique_ptr<engine::InputSource> live) {
  std::unique_ptr<engine::InputSource> source = std::move(live);
  if (!options.ReplayFile.empty()) {
    auto replay = engine::ReplayInput::Open(options.ReplayFile);
    if (!replay) return nullptr;
    source = std::move(replay);
  }
  if (!source) source = std::make_unique<engine::ScriptedInput>();
  if (!options.RecordFile.empty())
    source = std::make_unique<engine::RecordingInput>(std::move(source), options.RecordFile);
  return source;
}

bool StartFirstScene(engine::World& world, const RunOptions& options) {
  if (!options.Scene.empty()) return world.LoadSceneNow(options.Scene);
  const auto& build = world.GetContent().GetBuildList();
  if (build.empty()) {
    engine::Log::Error("run: " + options.ContentDir + "/build.json lists no scenes");
    return false;
  }
  return world.LoadSceneNow(build.front());
}

int RunHeadless(const RunOptions& options) {
  engine::World world(options.ContentDir);
  SetUpWorld(world, {options.ContentDir, options.DataDir, options.Seed, false});
  auto input = MakeInput(options, nullptr);
  if (!input) return 1;
  world.GetInput().SetSource(input.get());
  if (!StartFirstScene(world, options)) return 1;
  const std::uint64_t frames = options.Frames ? options.Frames : 600;
  for (std::uint64_t i = 0; i < frames && !world.IsQuitRequested(); ++i) world.Step();
  std::printf("frames: %llu\n", static_cast<unsigned long long>(world.GetTime().GetFrameCount()));
  std::printf("digest: %016llx\n", static_cast<unsigned long long>(world.Digest()));
  engine::Prefs::Global().Close();
  return 0;
}

}  // namespace

int RunGame(const RunOptions& options) {
  return RunHeadless(options);
}

int CheckContent(const CheckOptions& options) {
  engine::World world(options.ContentDir);
  RegisterAllTypes();
  std::vector<engine::LoadError> errors = world.GetContent().CheckAll();
  for (const auto& e : errors) std::printf("%s\n", e.Format().c_str());
  std::printf("check-content: %zu error%s in %s\n", errors.size(), errors.size() == 1 ? "" : "s",
              options.ContentDir.c_str());
  return errors.empty() ? 0 : 1;
}

}  // namespace entourage
