// What an autoplay run reports: one record per level played, the summary and the engine's
// digest, as text lines and as JSON. Numbers come from the simulated clock, so two runs
// with the same seed print the same report.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace entourage {

struct SLevelRecord {
  int Number = 0;  // 1-based, in play order
  std::string Scene;
  bool Won = false;
  bool TimedOut = false;  // the level used up its frame budget
  double Seconds = 0;     // game time from the start of play to the outcome
  int Followers = 0;      // the level's follower count at the result
  int Coins = 0;          // the player's total coins at the result
};

struct SAutoplayReport {
  std::uint64_t Seed = 1;
  int Requested = 0;  // levels the run was asked to play
  std::vector<SLevelRecord> Levels;
  std::uint64_t Digest = 0;
  std::uint64_t Frames = 0;

  int Won() const;
  // Every requested level was played and won.
  bool AllWon() const;
};

// "level 1: Level01 Win 23.40 s, followers 7, coins 150"
std::string FormatLevelLine(const SLevelRecord& level);
// The level lines, "levels won: W of N" and "digest: <hex>".
void WriteReportText(const SAutoplayReport& report, std::ostream& out);
// The closing lines only ("levels won: ...", "digest: ..."), after the level lines.
void WriteReportSummary(const SAutoplayReport& report, std::ostream& out);
std::string ReportJson(const SAutoplayReport& report);
// False (logged) when the file cannot be written.
bool WriteReportJson(const SAutoplayReport& report, const std::string& path);

}  // namespace entourage
