// The bot plays the real content: every level can be won, runs repeat, and progress carries
// over when the program is started again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "autoplay/autoplay_run.h"
#include "platform/storage/folders.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

// Runs the autoplay bot inside the test process and judges it by its status and its captured
// report. Play hands RunAutoplay a data folder and collects the text; FreshDataDir empties a
// folder named after the process and a label. Progress therefore carries over only when a test
// gives the same folder to Play twice, as the restart test does.
std::string FreshDataDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("entourage-sequence-") + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

int Play(const std::string& data_dir, int levels, std::string& out, std::uint64_t seed = 1) {
  std::ostringstream text;
  AutoplayOptions options;
  options.Levels = levels;
  options.Seed = seed;
  options.DataDir = data_dir;
  options.Out = &text;
  const int status = RunAutoplay(options);
  out = text.str();
  return status;
}

TEST(AutoplaySequence, EveryLevelOfTheSequenceIsWon) {
  std::string report;
  EXPECT_EQ(Play(FreshDataDir("all"), 0, report), 0) << report;
  EXPECT_NE(report.find("levels won: "), std::string::npos) << report;
  EXPECT_EQ(report.find(" Fail "), std::string::npos) << report;
}

TEST(AutoplaySequence, SameSeedGivesTheSameReportAndDigest) {
  std::string first, second;
  Play(FreshDataDir("seed-a"), 2, first, 5);
  Play(FreshDataDir("seed-b"), 2, second, 5);
  // Both runs began in empty folders of their own, so a difference cannot come from saved
  // progress.
  EXPECT_EQ(first, second);
}

TEST(AutoplaySequence, StartingAgainContinuesWithTheNextSceneAndKeepsTheSequenceKeys) {
  const std::string data = FreshDataDir("restart");
  std::string run1, run2;
  ASSERT_EQ(Play(data, 2, run1), 0) << run1;
  // The first run finished two levels in this folder, so one more must be Level03; lost progress
  // would report Level01 again.
  ASSERT_EQ(Play(data, 1, run2), 0) << run2;
  EXPECT_NE(run1.find("Level01"), std::string::npos) << run1;
  EXPECT_NE(run1.find("Level02"), std::string::npos) << run1;
  EXPECT_NE(run2.find("Level03"), std::string::npos) << run2;

  engine::Prefs prefs(data);
  EXPECT_EQ(prefs.GetInt("IsPreviousLevelCompleted"), 1);
  EXPECT_EQ(prefs.GetInt("LevelFailCount"), 0);
  EXPECT_TRUE(prefs.HasKey("CurrentSceneInd"));
  EXPECT_TRUE(prefs.HasKey("LastSceneInd"));
  EXPECT_EQ(prefs.GetInt("CurrentSceneInd"), prefs.GetInt("LastSceneInd"));
}

}  // namespace
}  // namespace entourage
