// The `entourage` executable: run the game (window or headless), check the content, edit the
// saved preferences, let the bot play. Every option is checked before anything runs: a value
// out of range, a file that is not there or a folder given for a file is one line on standard
// error and exit status 2.
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "autoplay/autoplay_run.h"
#include "main/commands.h"
#include "platform/engine/log.h"
#include "platform/engine/stop_signal.h"
#include "platform/storage/folders.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMaxFrames = 1'000'000'000;  // about 230 days at 50 frames a second
constexpr int kMaxLevels = 1'000'000;

// A whole number written in digits only (no sign, no spaces, no exponent) within [low, high].
CLI::Validator WholeNumber(std::uint64_t low, std::uint64_t high) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        bool digits = !text.empty() && text.size() <= 20;
        for (char c : text) digits = digits && c >= '0' && c <= '9';
        std::uint64_t value = 0;
        bool fits = digits;
        for (char c : text) {
          if (!fits) break;
          const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
          fits = value <= (std::numeric_limits<std::uint64_t>::max() - digit) / 10;
          value = value * 10 + digit;
        }
        if (!fits || value < low || value > high)
          return "expected a whole number from " + std::to_string(low) + " to " +
                 std::to_string(high) + ", not \"" + text + "\"";
        return {};
      },
      "N", "WholeNumber");
}

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; }, "",
    "NotEmpty");

// A file the command will write: a name, in a folder that exists, not a folder itself.
const CLI::Validator kWritableFile(
    [](std::string& text) -> std::string {
      if (text.empty()) return "must not be empty";
      std::error_code error;
      if (fs::is_directory(text, error)) return "\"" + text + "\" is a folder, not a file";
      const fs::path folder = fs::path(text).parent_path();
      if (!folder.empty() && !fs::is_directory(folder, error))
        return "the folder \"" + folder.string() + "\" does not exist";
      return {};
    },
    "FILE", "WritableFile");

const CLI::Validator kPngFile(
    [](std::string& text) -> std::string {
      std::string extension = fs::path(text).extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (extension != ".png") return "a screenshot is written as PNG: name it *.png";
      return {};
    },
    "", "PngFile");

const CLI::Validator kNonEmptyFile(
    [](std::string& text) -> std::string {
      std::error_code error;
      if (fs::file_size(text, error) == 0 && !error) return "\"" + text + "\" is empty";
      return {};
    },
    "", "NonEmptyFile");

// A data folder: any path, but one that exists must be a folder.
const CLI::Validator kDataFolder(
    [](std::string& text) -> std::string {
      if (text.empty()) return "must not be empty";
      std::error_code error;
      if (fs::exists(text, error) && !fs::is_directory(text, error))
        return "\"" + text + "\" is not a folder";
      return {};
    },
    "DIR", "DataFolder");

// The content folder the executable was built with: the nearest "content" holding a build list
// in the executable's folder or one of its parents, so a moved tree still finds its own.
std::string FindContentDir() {
  std::error_code error;
  fs::path at = fs::read_symlink("/proc/self/exe", error).parent_path();
  if (error) return {};
  for (int up = 0; !at.empty() && up < 6; ++up, at = at.parent_path()) {
    std::error_code missing;
    if (fs::is_regular_file(at / "content" / "build.json", missing))
      return (at / "content").string();
    if (at == at.root_path()) break;
  }
  return {};
}

int Refuse(const std::string& line) {
  std::fprintf(stderr, "entourage: %s\n", line.c_str());
  return 2;
}

// CLI11 answers an unknown first word with "A subcommand is required"; say what it is instead.
bool IsKnownCommand(const CLI::App& app, const std::string& word) {
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    if (sub->get_name() == word) return true;
  return false;
}

// --data-dir given, or the default one; without HOME or XDG_DATA_HOME there is none, and the
// game must not quietly save into whatever folder it was started from.
bool HasDataFolder(const std::string& data_dir) {
  return !data_dir.empty() || !engine::Folders::DefaultDataFolder().empty();
}

constexpr const char* kNoDataFolder =
    "no data folder: neither HOME nor XDG_DATA_HOME is set; pass --data-dir DIR";

}  // namespace

int main(int argc, char** argv) {
  // A redirected run (a log file, a pipe to a test) shows each line when it is written.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  engine::InstallStopHandlers();
#if defined(__GLIBC__)
  // Blocks of 128 KiB and more (scene texts, grids, sound buffers) are mapped on their own and
  // given back when freed. By default the C library raises that bound each time such a block
  // is freed, after which the next ones come from the heap and their pages stay resident:
  // about 3 MiB of the peak of a whole run of the levels.
  ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif

  CLI::App app{"Entourage: gather a crowd, lead it through the gates, glide to the finish."};
  app.require_subcommand(1);
  const std::string content_dir = FindContentDir();

  entourage::RunOptions run;
  run.ContentDir = content_dir;
  CLI::App* run_cmd =
      app.add_subcommand("run", "Run the game from the start-up scene (or --scene)");
  run_cmd->add_option("--scene", run.Scene, "Scene to start in instead of build number 0")
      ->check(kNotEmpty);
  run_cmd->add_option("--frames", run.Frames, "Stop after this many frames (0: run until quit)")
      ->check(WholeNumber(0, kMaxFrames));
  run_cmd->add_option("--seed", run.Seed, "Seed of the random source")
      ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
  run_cmd
      ->add_option("--data-dir", run.DataDir,
                   "Folder for saved progress (default: the user's data folder)")
      ->check(kDataFolder);
  run_cmd->add_option("--content", run.ContentDir, "Content folder")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);
  run_cmd->add_option("--ads-config", run.AdsConfig, "The ads network's behaviour (JSON file)")
      ->check(CLI::ExistingFile);
  run_cmd->add_flag("--headless", run.Headless, "No window: simulated clock, as fast as possible");
  run_cmd->add_option("--replay", run.ReplayFile, "Play back input recorded with --record")
      ->check(CLI::ExistingFile & kNonEmptyFile);
  run_cmd->add_option("--record", run.RecordFile, "Record every frame's input to this file")
      ->check(kWritableFile);
  run_cmd
      ->add_option("--screenshot", run.ScreenshotFile,
                   "Write a PNG of the last frame (needs --frames) and exit")
      ->check(kWritableFile & kPngFile);
  run_cmd->add_option("--lang", run.Language,
                      "Language of the texts (English, German; default: the saved setting)");

  entourage::CheckOptions check;
  check.ContentDir = content_dir;
  CLI::App* check_cmd = app.add_subcommand(
      "check-content", "Load every scene, prefab and asset and report each error");
  check_cmd->add_option("--content", check.ContentDir, "Content folder")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);

  entourage::PrefsOptions prefs;
  CLI::App* prefs_cmd = app.add_subcommand("prefs", "Read and edit the saved preferences");
  prefs_cmd->require_subcommand(1);
  prefs_cmd
      ->add_option("--data-dir", prefs.DataDir,
                   "Folder of the saved progress (default: the user's data folder)")
      ->check(kDataFolder);
  std::vector<CLI::App*> prefs_actions;
  prefs_actions.push_back(prefs_cmd->add_subcommand("list", "Every key with its kind and value"));
  prefs_actions.back()->callback([&] { prefs.Action = "list"; });
  CLI::App* get_cmd = prefs_cmd->add_subcommand("get", "The value of one key");
  get_cmd->add_option("KEY", prefs.Key)->required();
  get_cmd->callback([&] { prefs.Action = "get"; });
  prefs_actions.push_back(get_cmd);
  CLI::App* set_cmd =
      prefs_cmd->add_subcommand("set", "Store a value (the key's kind decides how it is read)");
  set_cmd->add_option("KEY", prefs.Key)->required();
  set_cmd->add_option("VALUE", prefs.Value)->required();
  set_cmd->callback([&] { prefs.Action = "set"; });
  prefs_actions.push_back(set_cmd);
  CLI::App* delete_cmd = prefs_cmd->add_subcommand("delete", "Remove one key");
  delete_cmd->add_option("KEY", prefs.Key)->required();
  delete_cmd->callback([&] { prefs.Action = "delete"; });
  prefs_actions.push_back(delete_cmd);
  prefs_actions.push_back(prefs_cmd->add_subcommand("clear", "Remove every key"));
  prefs_actions.back()->callback([&] { prefs.Action = "clear"; });
  // `prefs list --data-dir D` as well as `prefs --data-dir D list`.
  for (CLI::App* action : prefs_actions) action->fallthrough();

  entourage::PlanOptions plan;
  plan.ContentDir = content_dir;
  CLI::App* plan_cmd = app.add_subcommand(
      "plan",
      "Print a level's plan as the game works it out: who each recipe attracts, what each "
      "gate asks of the best one; exit status 1 when the level cannot be won");
  plan_cmd->add_option("SCENE", plan.Scene, "The level scene")->required();
  plan_cmd->add_flag("--json", plan.Json, "Print the plan as JSON");
  plan_cmd->add_option("--content", plan.ContentDir, "Content folder")->capture_default_str();
  plan_cmd->add_option("--data-dir", plan.DataDir,
                       "Folder of the saved progress (default: the user's data folder)");

  entourage::AutoplayOptions autoplay;
  autoplay.ContentDir = content_dir;
  CLI::App* autoplay_cmd = app.add_subcommand(
      "autoplay", "Let the bot play the level sequence headless and report each level");
  autoplay_cmd
      ->add_option("--levels", autoplay.Levels, "Levels to play (0: the whole sequence once)")
      ->check(WholeNumber(0, kMaxLevels));
  autoplay_cmd->add_option("--seed", autoplay.Seed, "Seed of the random source")
      ->check(WholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
  autoplay_cmd
      ->add_option("--data-dir", autoplay.DataDir,
                   "Folder for saved progress (default: the user's data folder)")
      ->check(kDataFolder);
  autoplay_cmd->add_option("--report", autoplay.ReportFile, "Write the report as JSON to this file")
      ->check(kWritableFile);
  autoplay_cmd
      ->add_option("--special-after", autoplay.SpecialAfter,
                   "Press the special-scene button after level K")
      ->check(WholeNumber(1, kMaxLevels));
  autoplay_cmd->add_option("--content", autoplay.ContentDir, "Content folder")
      ->capture_default_str()
      ->check(CLI::ExistingDirectory);
  autoplay_cmd->add_flag("--multiply", autoplay.MultiplyCoins,
                         "Press the multiply-coins button on win screens");
  autoplay_cmd->add_flag("--restart-on-fail", autoplay.RestartOnFail,
                         "Press restart on fail screens instead of skip");
  autoplay_cmd
      ->add_option("--restart-after", autoplay.RestartAfter,
                   "Press restart on the result screen of level K")
      ->check(WholeNumber(1, kMaxLevels));
  autoplay_cmd
      ->add_option("--quit-in-level", autoplay.QuitInLevel,
                   "End the process abruptly while the run's level K is played (exit status 3)")
      ->check(WholeNumber(1, kMaxLevels));
  bool trace = false;
  autoplay_cmd
      ->add_option("--ads-config", autoplay.AdsConfig, "The ads network's behaviour (JSON file)")
      ->check(CLI::ExistingFile);
  autoplay_cmd->add_flag("--trace", trace, "Print the bot's decisions to standard error");

  entourage::EventsOptions events;
  CLI::App* events_cmd =
      app.add_subcommand("events", "Print the analytics records the game stored, oldest first");
  events_cmd->add_option("--data-dir", events.DataDir,
                         "Folder of the event store (default: the user's data folder)");
  events_cmd->add_option("--sdk", events.Sdk,
                         "Only this SDK's records (gameanalytics, appevents, attribution)");
  events_cmd->add_option("--tail", events.Tail, "Only the last N records");
  events_cmd->add_flag("--json", events.Json, "One JSON object per line");

  entourage::CollectorOptions collector;
  CLI::App* collector_cmd = app.add_subcommand(
      "collector", "Receive uploaded analytics records on 127.0.0.1 (development, tests)");
  collector_cmd->add_option("--port", collector.Port, "Port to listen on (0: any free port)")
      ->required();
  collector_cmd->add_option("--out", collector.OutFile,
                            "Append each new record to this file, one JSON object per line");

  // Where the game uploads its analytics records; the same as ENTOURAGE_COLLECTOR.
  std::string collector_url;
  for (CLI::App* cmd : {run_cmd, autoplay_cmd})
    cmd->add_option("--collector", collector_url,
                    "Upload analytics records to this collector (http://127.0.0.1:PORT)");

  if (argc > 1 && argv[1][0] != '-' && !IsKnownCommand(app, argv[1]))
    return Refuse(
        std::string("unknown command \"") + argv[1] +
        "\" (commands: run, check-content, prefs, autoplay, plan, events, collector; see --help)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version go to standard output with status 0; mistakes are one line and 2.
    if (error.get_exit_code() == 0) return app.exit(error);
    return Refuse(error.what());
  }

  if (!collector_url.empty()) setenv("ENTOURAGE_COLLECTOR", collector_url.c_str(), 1);
  if (*events_cmd) {
    if (!HasDataFolder(events.DataDir)) return Refuse(kNoDataFolder);
    return entourage::PrintEvents(events);
  }
  if (*collector_cmd) return entourage::RunCollector(collector);

  const bool uses_content = *run_cmd || *check_cmd || *autoplay_cmd || *plan_cmd;
  const std::string& chosen_content = *run_cmd     ? run.ContentDir
                                      : *check_cmd ? check.ContentDir
                                      : *plan_cmd  ? plan.ContentDir
                                                   : autoplay.ContentDir;
  if (uses_content && chosen_content.empty())
    return Refuse("no content folder found beside the executable; pass --content DIR");

  int status = 2;
  if (*autoplay_cmd) {
    if (!HasDataFolder(autoplay.DataDir)) return Refuse(kNoDataFolder);
    if (trace) autoplay.Trace = &std::cerr;
    // The report is the output: the game's debug lines show only beside the bot's trace.
    engine::Log::SetDebugOnStderr(trace);
    status = entourage::RunAutoplay(autoplay);
  } else if (*prefs_cmd) {
    if (!HasDataFolder(prefs.DataDir)) return Refuse(kNoDataFolder);
    status = entourage::EditPrefs(prefs);
  } else if (*run_cmd) {
    if (!HasDataFolder(run.DataDir)) return Refuse(kNoDataFolder);
    if (!run.Scene.empty() &&
        !fs::is_regular_file(fs::path(run.ContentDir) / "scenes" / (run.Scene + ".json")))
      return Refuse("--scene: no scene \"" + run.Scene + "\" in " + run.ContentDir + "/scenes");
    status = entourage::RunGame(run);
  } else if (*check_cmd) {
    status = entourage::CheckContent(check);
  } else if (*plan_cmd) {
    status = entourage::PrintLevelPlan(plan);
  }
  engine::Folders::ReportWriteFailures();
  return status;
}
