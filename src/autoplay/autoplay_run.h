// `entourage autoplay`: plays the level sequence headless with the bot, on the simulated
// clock, and reports each level, the summary and the engine digest. Two runs with the same
// seed, the same content and the same (fresh) data folder give the same report.
#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

#ifndef ENTOURAGE_CONTENT_DIR
#define ENTOURAGE_CONTENT_DIR "content"
#endif

namespace engine {
class World;
}

namespace entourage {

struct SAutoplayReport;
class CAutoplayBot;

struct AutoplayOptions {
  int Levels = 0;  // 0 = the whole sequence once
  std::uint64_t Seed = 1;
  std::string DataDir;     // empty: the user's data folder (progress carries over between runs)
  std::string ReportFile;  // the report as JSON, when set
  int SpecialAfter = -1;   // after winning level K, press the special-scene button
  std::string ContentDir = ENTOURAGE_CONTENT_DIR;
  std::string AdsConfig;  // the ads network's behaviour file; empty: the one the content names
  std::ostream* Out = &std::cout;
  int FrameBudgetPerLevel = 15000;
  bool MultiplyCoins = false;
  bool RestartOnFail = false;
  int RestartAfter = -1;          // on the result screen of the run's level K, press restart
  std::ostream* Trace = nullptr;  // the bot's decisions, when set
  // End the process at once, the way a phone kills an app, while the run's level K (1-based) is
  // played with followers gathered; what was saved by then is all the next run finds.
  int QuitInLevel = -1;
};

// One autoplay run taken a frame at a time, for a front end that owns the loop (the browser's
// main loop draws between frames). RunAutoplay is Start, Step until false, then Finish.
class CAutoplaySession {
 public:
  explicit CAutoplaySession(const AutoplayOptions& options);
  ~CAutoplaySession();
  CAutoplaySession(const CAutoplaySession&) = delete;
  CAutoplaySession& operator=(const CAutoplaySession&) = delete;

  // Builds the world and loads the start-up scene; false when the content cannot start.
  bool Start();
  // Plays one frame; false once the requested levels are played (or the world quit).
  bool Step();
  // Closes the run and writes the report (text to the options' stream, JSON when asked).
  // Returns 0 when every level was won, 1 otherwise, 2 when the content did not start.
  int Finish(SAutoplayReport& report);
  engine::World* GetWorld();
  const CAutoplayBot* GetBot() const;

 private:
  struct State;
  AutoplayOptions Options;
  std::unique_ptr<State> Run;
};

// Returns 0 when every level was won, 1 otherwise (2 when the content cannot start).
int RunAutoplay(const AutoplayOptions& options);
// The same run, handing back what it reported.
int RunAutoplay(const AutoplayOptions& options, SAutoplayReport& report);

}  // namespace entourage
