#include "autoplay/autoplay_run.h"

#include <cstdio>
#include <cstdlib>

#include "app/scene_manager_base.h"
#include "autoplay/autoplay_bot.h"
#include "autoplay/autoplay_report.h"
#include "game/game_setup.h"
#include "gameplay/product_specific_level_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/stop_signal.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

namespace entourage {

namespace {

using engine::StopRequested;

// The levels of one pass through the sequence: the scene manager's sequence positions
// (position 0 is the start-up scene), or one level without a manager.
int SequenceLength() {
  const CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  if (!scenes || scenes->RegularSceneCount <= 1) return 1;
  return scenes->RegularSceneCount - 1;
}

bool LoadFirstScene(engine::World& world, const std::string& content_dir) {
  const auto& build = world.GetContent().GetBuildList();
  if (build.empty()) {
    engine::Log::Error("autoplay: " + content_dir + "/build.json lists no scenes");
    return false;
  }
  return world.LoadSceneNow(build.front());
}

SBotPolicy PolicyOf(const AutoplayOptions& options) {
  SBotPolicy policy;
  policy.FrameBudgetPerLevel =
      options.FrameBudgetPerLevel > 0 ? options.FrameBudgetPerLevel : policy.FrameBudgetPerLevel;
  policy.SpecialAfter = options.SpecialAfter;
  policy.MultiplyCoins = options.MultiplyCoins;
  policy.RestartOnFail = options.RestartOnFail;
  policy.RestartAfter = options.RestartAfter;
  policy.Trace = options.Trace;
  return policy;
}

bool IsTimeToQuit(const AutoplayOptions& options, const CAutoplayBot& bot) {
  if (options.QuitInLevel <= 0 || bot.GetLevelsPlayed() != options.QuitInLevel - 1) return false;
  if (bot.GetPhase() != EBotPhase::Level) return false;
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  return level && level->GetFollowerCount() > 0;
}

// Each level's line as soon as it ends, so a long run shows its progress (also in a pipe).
void PrintNewLevels(const CAutoplayBot& bot, size_t& printed, std::ostream& out) {
  const std::vector<SLevelRecord>& levels = bot.GetLevels();
  if (printed == levels.size()) return;
  for (; printed < levels.size(); ++printed) out << FormatLevelLine(levels[printed]) << '\n';
  out.flush();
}

[[noreturn]] void QuitAtOnce(const AutoplayOptions& options, std::ostream& out) {
  out << "autoplay: the process ends during level " << options.QuitInLevel << "\n";
  out.flush();
  std::fflush(nullptr);
  std::_Exit(3);
}

}  // namespace

int RunAutoplay(const AutoplayOptions& options) {
  SAutoplayReport report;
  return RunAutoplay(options, report);
}

int RunAutoplay(const AutoplayOptions& options, SAutoplayReport& report) {
  std::ostream& out = options.Out ? *options.Out : std::cout;
  report = SAutoplayReport{};
  report.Seed = options.Seed;
  int status = 2;
  size_t printed = 0;
  {
    engine::World world(options.ContentDir);
    SetUpWorld(world,
               {options.ContentDir, options.DataDir, options.Seed, false, options.AdsConfig});
    CAutoplayBot bot(world, PolicyOf(options));
    world.GetInput().SetSource(&bot);
    if (LoadFirstScene(world, options.ContentDir)) {
      report.Requested = options.Levels > 0 ? options.Levels : SequenceLength();
      // Every level ends within its budget; the bound only guards against a bot that stops
      // counting.
      const std::uint64_t budget =
          static_cast<std::uint64_t>(bot.GetLevelsPlayed() + report.Requested + 1) *
          static_cast<std::uint64_t>(PolicyOf(options).FrameBudgetPerLevel + 1);
      for (std::uint64_t frame = 0; frame < budget && bot.GetLevelsPlayed() < report.Requested;
           ++frame) {
        if (world.IsQuitRequested() || StopRequested()) break;
        if (IsTimeToQuit(options, bot)) QuitAtOnce(options, out);
        world.Step();
        PrintNewLevels(bot, printed, out);
      }
      PrintNewLevels(bot, printed, out);
      report.Levels = bot.GetLevels();
      report.Frames = world.GetTime().GetFrameCount();
      report.Digest = world.Digest();
      status = report.AllWon() ? 0 : 1;
    }
    world.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
  }
  if (status == 2) return status;
  WriteReportSummary(report, out);
  out.flush();
  if (StopRequested()) return engine::StopExitStatus();
  if (!options.ReportFile.empty() && !WriteReportJson(report, options.ReportFile))
    return status == 0 ? 1 : status;
  return status;
}

}  // namespace entourage
