/*
 * Drives the bot through the level sequence frame by frame and turns the outcome into a report and
 * an exit status. Start builds the world and the bot and sets a frame limit, Step advances one
 * frame and prints the levels that just ended, and Finish gathers the results, detaches the bot,
 * closes the preferences and writes the report. They share one state object, whose Started and
 * Closed flags decide what later calls may still do. The one-call form goes through the same steps
 * and calls Finish even when Start fails.
 */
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
  // A count of 6 gives 5 levels, since position 0 is not played; a count of 0 or 1 still gives
  // one.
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
  // Zero or a negative budget keeps the policy's own default.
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
  // For level 3 this waits until exactly 2 levels are behind the bot.
  if (options.QuitInLevel <= 0 || bot.GetLevelsPlayed() != options.QuitInLevel - 1) return false;
  if (bot.GetPhase() != EBotPhase::Level) return false;
  const CProductSpecificLevelManager* level =
      CProductSpecificLevelManager::CProductSpecificLevelManagerInstance.Get();
  return level && level->GetFollowerCount() > 0;
}

// Each level's line as soon as it ends, so a long run shows its progress (also in a pipe).
void PrintNewLevels(const CAutoplayBot& bot, size_t& printed, std::ostream& out) {
  const std::vector<SLevelRecord>& levels = bot.GetLevels();
  // Returning here avoids a flush on every frame in which no level ended.
  if (printed == levels.size()) return;
  for (; printed < levels.size(); ++printed) out << FormatLevelLine(levels[printed]) << '\n';
  out.flush();
}

// _Exit runs no destructors and no exit handlers, so the session and the preferences are not
// closed as they are in Finish. Output is flushed by hand for the same reason. Status 3 is
// distinct from the 0, 1 and 2 that Finish itself assigns.
[[noreturn]] void QuitAtOnce(const AutoplayOptions& options, std::ostream& out) {
  out << "autoplay: the process ends during level " << options.QuitInLevel << "\n";
  out.flush();
  std::fflush(nullptr);
  std::_Exit(3);
}

}  // namespace

struct CAutoplaySession::State {
  // World is declared before Bot and so is constructed first. The comma expression then sets that
  // world up before passing it to the bot's constructor. Reordering the two members would run the
  // set-up on a world not yet constructed.
  explicit State(const AutoplayOptions& options)
      : World(options.ContentDir),
        Bot((SetUpWorld(World, {options.ContentDir, options.DataDir, options.Seed, false,
                                options.AdsConfig}),
             World),
            PolicyOf(options)) {}
  engine::World World;
  CAutoplayBot Bot;
  SAutoplayReport Report;
  std::uint64_t Budget = 0;
  std::uint64_t Frame = 0;
  size_t Printed = 0;  // the level lines written so far
  bool Started = false;
  bool Closed = false;
};

CAutoplaySession::CAutoplaySession(const AutoplayOptions& options) : Options(options) {}

CAutoplaySession::~CAutoplaySession() {
  // Covers a session dropped without Finish: the input source points at the bot, which is
  // destroyed before the world.
  if (!Run || Run->Closed) return;
  Run->World.GetInput().SetSource(nullptr);
  engine::Prefs::Global().Close();
}

bool CAutoplaySession::Start() {
  Run = std::make_unique<State>(Options);
  Run->Report.Seed = Options.Seed;
  // Attached before the first scene loads. If the load fails, the state stays in place so that
  // Finish can still detach the bot and close the preferences.
  Run->World.GetInput().SetSource(&Run->Bot);
  if (!LoadFirstScene(Run->World, Options.ContentDir)) return false;
  Run->Started = true;
  Run->Report.Requested = Options.Levels > 0 ? Options.Levels : SequenceLength();
  // Every level ends within its budget; the bound only guards against a bot that stops
  // counting.
  Run->Budget = static_cast<std::uint64_t>(Run->Bot.GetLevelsPlayed() + Run->Report.Requested + 1) *
                static_cast<std::uint64_t>(PolicyOf(Options).FrameBudgetPerLevel + 1);
  return true;
}

bool CAutoplaySession::Step() {
  if (!Run || !Run->Started || Run->Closed) return false;
  // For 5 levels of 15000 frames, starting from none played, the budget is (0 + 5 + 1) * 15001 =
  // 90006 frames. Running into it leaves fewer records than requested, which counts as not won.
  if (Run->Frame >= Run->Budget || Run->Bot.GetLevelsPlayed() >= Run->Report.Requested)
    return false;
  if (Run->World.IsQuitRequested() || StopRequested()) return false;
  std::ostream& out = Options.Out ? *Options.Out : std::cout;
  if (IsTimeToQuit(Options, Run->Bot)) QuitAtOnce(Options, out);
  Run->World.Step();
  ++Run->Frame;
  PrintNewLevels(Run->Bot, Run->Printed, out);
  return true;
}

int CAutoplaySession::Finish(SAutoplayReport& report) {
  std::ostream& out = Options.Out ? *Options.Out : std::cout;
  // Stays 2 unless the run started and is not yet closed, so a second Finish also returns 2.
  int status = 2;
  if (Run && Run->Started && !Run->Closed) {
    PrintNewLevels(Run->Bot, Run->Printed, out);
    Run->Report.Levels = Run->Bot.GetLevels();
    Run->Report.Frames = Run->World.GetTime().GetFrameCount();
    Run->Report.Digest = Run->World.Digest();
    status = Run->Report.AllWon() ? 0 : 1;
  }
  // Also runs after a failed Start. The results above are read first, while the run is still open.
  if (Run && !Run->Closed) {
    Run->World.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
    Run->Closed = true;
  }
  report = Run && Run->Started ? Run->Report : SAutoplayReport{};
  if (!Run || !Run->Started) report.Seed = Options.Seed;
  if (status == 2) return status;
  WriteReportSummary(report, out);
  out.flush();
  // After a stop request the summary is printed, but the JSON file is not written, and the stop
  // status replaces 0 or 1.
  if (StopRequested()) return engine::StopExitStatus();
  // A report that cannot be written turns a success into 1; a run that already failed keeps its
  // status.
  if (!Options.ReportFile.empty() && !WriteReportJson(report, Options.ReportFile))
    return status == 0 ? 1 : status;
  return status;
}

engine::World* CAutoplaySession::GetWorld() { return Run ? &Run->World : nullptr; }

const CAutoplayBot* CAutoplaySession::GetBot() const { return Run ? &Run->Bot : nullptr; }

int RunAutoplay(const AutoplayOptions& options) {
  SAutoplayReport report;
  return RunAutoplay(options, report);
}

int RunAutoplay(const AutoplayOptions& options, SAutoplayReport& report) {
  CAutoplaySession session(options);
  if (session.Start())
    while (session.Step()) {
    }
  return session.Finish(report);
}

}  // namespace entourage
