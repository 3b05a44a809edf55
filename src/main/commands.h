// The executable's commands, kept apart from the command-line parsing.
#pragma once

#include <cstdint>
#include <string>

namespace entourage {

struct RunOptions {
  std::string Scene;
  std::uint64_t Frames = 0;
  std::uint64_t Seed = 1;
  std::string DataDir;
  std::string ContentDir = ENTOURAGE_CONTENT_DIR;
  bool Headless = false;
  std::string ReplayFile;
  std::string RecordFile;
  std::string ScreenshotFile;
};

struct CheckOptions {
  std::string ContentDir = ENTOURAGE_CONTENT_DIR;
};

struct PrefsOptions {
  std::string Action;  // list, get, set, delete, clear
  std::string Key;
  std::string Value;
  std::string DataDir;
};

struct PlanOptions {
  std::string Scene;
  bool Json = false;
  std::string ContentDir = ENTOURAGE_CONTENT_DIR;
  std::string DataDir;
};

int RunGame(const RunOptions& options);
// Prints the level's plan (autoplay/level_plan.h); 0 when the level is winnable, 1 when it is
// not, 2 when the scene does not load.
int PrintLevelPlan(const PlanOptions& options);
int EditPrefs(const PrefsOptions& options);
int CheckContent(const CheckOptions& options);

}  // namespace entourage
