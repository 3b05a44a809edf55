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
  std::string AdsConfig;  // --ads-config: the ads network's behaviour file
  std::string Language;   // empty: the saved "Language" setting, else English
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

// `entourage events`: the records of the analytics SDKs' event store.
struct EventsOptions {
  std::string DataDir;
  std::string Sdk;
  std::int64_t Tail = 0;
  bool Json = false;
};

// `entourage collector`: a development collector for the uploaded records.
struct CollectorOptions {
  int Port = 0;
  std::string OutFile;
};

int RunGame(const RunOptions& options);
int PrintEvents(const EventsOptions& options);
int RunCollector(const CollectorOptions& options);
// Prints the level's plan (autoplay/level_plan.h); 0 when the level is winnable, 1 when it is
// not, 2 when the scene does not load.
int PrintLevelPlan(const PlanOptions& options);
int EditPrefs(const PrefsOptions& options);
int CheckContent(const CheckOptions& options);

}  // namespace entourage
