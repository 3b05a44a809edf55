// The `entourage` executable: run the game (window or headless), check the content.
#include <CLI/CLI.hpp>
#include <iostream>

#include "autoplay/autoplay_run.h"
#include "main/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Entourage: gather a crowd, lead it through the gates, glide to the finish."};
  app.require_subcommand(1);

  entourage::RunOptions run;
  CLI::App* run_cmd =
      app.add_subcommand("run", "Run the game from the start-up scene (or --scene)");
  run_cmd->add_option("--scene", run.Scene, "Scene to start in instead of build number 0");
  run_cmd->add_option("--frames", run.Frames, "Stop after this many frames (0: run until quit)");
  run_cmd->add_option("--seed", run.Seed, "Seed of the random source");
  run_cmd->add_option("--data-dir", run.DataDir,
                      "Folder for saved progress (default: the user's data folder)");
  run_cmd->add_option("--content", run.ContentDir, "Content folder")->capture_default_str();
  run_cmd->add_flag("--headless", run.Headless, "No window: simulated clock, as fast as possible");
  run_cmd->add_option("--replay", run.ReplayFile, "Play back input recorded with --record");
  run_cmd->add_option("--record", run.RecordFile, "Record every frame's input to this file");
  run_cmd->add_option("--screenshot", run.ScreenshotFile,
                      "Write a PNG of the last frame (needs --frames) and exit");

  entourage::CheckOptions check;
  CLI::App* check_cmd = app.add_subcommand(
      "check-content", "Load every scene, prefab and asset and report each error");
  check_cmd->add_option("--content", check.ContentDir, "Content folder")->capture_default_str();

  entourage::PrefsOptions prefs;
  CLI::App* prefs_cmd = app.add_subcommand("prefs", "Read and edit the saved preferences");
  prefs_cmd->require_subcommand(1);
  prefs_cmd->add_option("--data-dir", prefs.DataDir,
                        "Folder of the saved progress (default: the user's data folder)");
  prefs_cmd->add_subcommand("list", "Every key with its kind and value")->callback([&] {
    prefs.Action = "list";
  });
  CLI::App* get_cmd = prefs_cmd->add_subcommand("get", "The value of one key");
  get_cmd->add_option("KEY", prefs.Key)->required();
  get_cmd->callback([&] { prefs.Action = "get"; });
  CLI::App* set_cmd =
      prefs_cmd->add_subcommand("set", "Store a value (the key's kind decides how it is read)");
  set_cmd->add_option("KEY", prefs.Key)->required();
  set_cmd->add_option("VALUE", prefs.Value)->required();
  set_cmd->callback([&] { prefs.Action = "set"; });
  CLI::App* delete_cmd = prefs_cmd->add_subcommand("delete", "Remove one key");
  delete_cmd->add_option("KEY", prefs.Key)->required();
  delete_cmd->callback([&] { prefs.Action = "delete"; });
  prefs_cmd->add_subcommand("clear", "Remove every key")->callback([&] { prefs.Action = "clear"; });

  entourage::PlanOptions plan;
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
  CLI::App* autoplay_cmd = app.add_subcommand(
      "autoplay", "Let the bot play the level sequence headless and report each level");
  autoplay_cmd->add_option("--levels", autoplay.Levels,
                           "Levels to play (0: the whole sequence once)");
  autoplay_cmd->add_option("--seed", autoplay.Seed, "Seed of the random source");
  autoplay_cmd->add_option("--data-dir", autoplay.DataDir,
                           "Folder for saved progress (default: the user's data folder)");
  autoplay_cmd->add_option("--report", autoplay.ReportFile,
                           "Write the report as JSON to this file");
  autoplay_cmd->add_option("--special-after", autoplay.SpecialAfter,
                           "Press the special-scene button after level K");
  autoplay_cmd->add_option("--content", autoplay.ContentDir, "Content folder")
      ->capture_default_str();
  autoplay_cmd->add_flag("--multiply", autoplay.MultiplyCoins,
                         "Press the multiply-coins button on win screens");
  autoplay_cmd->add_flag("--restart-on-fail", autoplay.RestartOnFail,
                         "Press restart on fail screens instead of skip");
  autoplay_cmd->add_option(
      "--quit-in-level", autoplay.QuitInLevel,
      "End the process abruptly while the run's level K is played (exit status 3)");
  bool trace = false;
  autoplay_cmd->add_flag("--trace", trace, "Print the bot's decisions to standard error");

  CLI11_PARSE(app, argc, argv);
  if (*autoplay_cmd) {
    if (trace) autoplay.Trace = &std::cerr;
    return entourage::RunAutoplay(autoplay);
  }
  if (*prefs_cmd) return entourage::EditPrefs(prefs);
  if (*run_cmd) return entourage::RunGame(run);
  if (*check_cmd) return entourage::CheckContent(check);
  if (*plan_cmd) return entourage::PrintLevelPlan(plan);
  return 2;
}
