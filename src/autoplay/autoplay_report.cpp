/*
 * Turns the record of a run into text lines and into one JSON object. A single formatter makes the
 * level line for every caller, and the summary is written separately, so a caller that has already
 * printed levels as they ended can add just the closing lines. Seconds and the digest each pass
 * through one helper for both outputs. The JSON is built whole as a string before any of it goes
 * to a file.
 */
#include "autoplay/autoplay_report.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/engine/log.h"

namespace entourage {

namespace {

std::string Hex(std::uint64_t value) {
  // Sixteen hex digits and the terminating null. The padding keeps the width fixed: 255 becomes
  // 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// Hundredths, as the text shows them, so the JSON and the lines agree.
double Rounded(double seconds) { return std::round(seconds * 100.0) / 100.0; }

}  // namespace

int SAutoplayReport::Won() const {
  int won = 0;
  for (const SLevelRecord& level : Levels) won += level.Won ? 1 : 0;
  return won;
}

bool SAutoplayReport::AllWon() const {
  // A run that stopped early has fewer records than requested, so 3 wins out of 3 played is still
  // false when 5 were asked for.
  return static_cast<int>(Levels.size()) >= Requested && Won() == static_cast<int>(Levels.size());
}

std::string FormatLevelLine(const SLevelRecord& level) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", Rounded(level.Seconds));
  std::string line = "level " + std::to_string(level.Number) + ": " + level.Scene + " " +
                     (level.Won ? "Win" : "Fail") + " " + text + " s, followers " +
                     std::to_string(level.Followers) + ", coins " + std::to_string(level.Coins);
  if (level.TimedOut) line += " (out of frames)";
  return line;
}

void WriteReportText(const SAutoplayReport& report, std::ostream& out) {
  for (const SLevelRecord& level : report.Levels) out << FormatLevelLine(level) << '\n';
  WriteReportSummary(report, out);
}

void WriteReportSummary(const SAutoplayReport& report, std::ostream& out) {
  out << "levels won: " << report.Won() << " of " << report.Requested << '\n';
  out << "digest: " << Hex(report.Digest) << '\n';
}

std::string ReportJson(const SAutoplayReport& report) {
  nlohmann::json levels = nlohmann::json::array();
  for (const SLevelRecord& level : report.Levels)
    levels.push_back({{"number", level.Number},
                      {"scene", level.Scene},
                      {"outcome", level.Won ? "Win" : "Fail"},
                      {"timed_out", level.TimedOut},
                      {"seconds", Rounded(level.Seconds)},
                      {"followers", level.Followers},
                      {"coins", level.Coins}});
  // The digest goes in as text because many JSON readers hold numbers as doubles, which cannot
  // represent every integer above 2^53.
  const nlohmann::json root = {{"seed", report.Seed},     {"levels", levels},
                               {"won", report.Won()},     {"requested", report.Requested},
                               {"frames", report.Frames}, {"digest", Hex(report.Digest)}};
  return root.dump(2) + "\n";
}

bool WriteReportJson(const SAutoplayReport& report, const std::string& path) {
  // Binary mode keeps the line ends as written on every platform, and an earlier report at the
  // same path is replaced.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file << ReportJson(report);
  // An open that failed skips the write above and is caught here too.
  if (!file) {
    engine::Log::Error("autoplay: cannot write the report to \"" + path + "\"");
    return false;
  }
  return true;
}

}  // namespace entourage
