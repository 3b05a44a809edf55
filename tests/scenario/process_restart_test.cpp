// The game as a player leaves it: the real executable is started, ended on a result screen
// or killed in the middle of a level, and started again on the same data folder. What it
// plays next, and what `entourage prefs list` shows, come only from what was saved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SRun {
  int Status = -1;
  std::string Out;
};

class ProcessRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data = fs::temp_directory_path() / ("entourage-process-" + std::to_string(::getpid()));
    fs::remove_all(Data);
    fs::create_directories(Data);
  }
  void TearDown() override { fs::remove_all(Data); }

  // `entourage <command> --data-dir <the test's folder> <arguments>`.
  SRun Entourage(const std::string& command_name, const std::string& arguments) const {
    const std::string command = std::string(ENTOURAGE_BINARY_DIR) + "/src/entourage " +
                                command_name + " --data-dir '" + Data.string() + "' " + arguments +
                                " 2>/dev/null";
    SRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      run.Out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  // `prefs list` prints one "key<TAB>type<TAB>value" line per key.
  std::map<std::string, std::string> SavedPrefs() const {
    std::map<std::string, std::string> values;
    std::istringstream lines(Entourage("prefs", "list").Out);
    for (std::string line; std::getline(lines, line);) {
      const size_t first = line.find('\t');
      const size_t second = line.find('\t', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      values[line.substr(0, first)] = line.substr(second + 1);
    }
    return values;
  }

  fs::path Data;
};

TEST_F(ProcessRestartTest, EndedOnAResultScreenItGoesOnKilledInPlayItReplaysTheLevel) {
  SRun first = Entourage("autoplay", "--levels 1");
  ASSERT_EQ(first.Status, 0) << first.Out;
  EXPECT_NE(first.Out.find("level 1: Level01 Win"), std::string::npos) << first.Out;
  std::map<std::string, std::string> saved = SavedPrefs();
  EXPECT_EQ(saved["CurrentSceneInd"], "1");
  EXPECT_EQ(saved["IsPreviousLevelCompleted"], "1");

  // Left on the win screen: the next start plays the next scene.
  SRun second = Entourage("autoplay", "--levels 1");
  ASSERT_EQ(second.Status, 0) << second.Out;
  EXPECT_NE(second.Out.find("level 1: Level02 Win"), std::string::npos) << second.Out;

  // Killed with followers gathered: the level was entered but not finished.
  SRun killed = Entourage("autoplay", "--levels 1 --quit-in-level 1");
  EXPECT_EQ(killed.Status, 3) << killed.Out;
  EXPECT_EQ(killed.Out.find("level 1:"), std::string::npos) << killed.Out;
  saved = SavedPrefs();
  EXPECT_EQ(saved["CurrentSceneInd"], "3");
  EXPECT_EQ(saved["LastSceneInd"], "3");
  EXPECT_EQ(saved["IsPreviousLevelCompleted"], "0");

  // The same scene again, and this time it is finished.
  SRun again = Entourage("autoplay", "--levels 1");
  ASSERT_EQ(again.Status, 0) << again.Out;
  EXPECT_NE(again.Out.find("level 1: Level03 Win"), std::string::npos) << again.Out;

  saved = SavedPrefs();
  EXPECT_EQ(saved["CurrentSceneInd"], "3");
  EXPECT_EQ(saved["LastSceneInd"], "3");
  EXPECT_EQ(saved["LastFoundSceneInd"], "3");
  EXPECT_EQ(saved["IsPreviousLevelCompleted"], "1");
  EXPECT_EQ(saved["IsPreviousSceneSpecialScene"], "0");
  EXPECT_EQ(saved["LoopCount"], "0");
  EXPECT_EQ(saved["LevelFailCount"], "0");
  EXPECT_EQ(saved["TotalUniqueLevelPlayed"], "2");
}

// However the level was entered, a quit during it brings the same level back at the next start.
TEST_F(ProcessRestartTest, ALevelReachedByARestartAfterItEndedComesBackAfterAQuit) {
  ASSERT_EQ(Entourage("autoplay", "--levels 1").Status, 0);
  // Level02 reloads its scene at a restart; the restart comes after it was won.
  SRun restarted = Entourage("autoplay", "--levels 2 --restart-after 1 --quit-in-level 2");
  EXPECT_EQ(restarted.Status, 3) << restarted.Out;
  // Each level's line is out as soon as the level ends, before the process is killed.
  EXPECT_NE(restarted.Out.find("level 1: Level02 Win"), std::string::npos) << restarted.Out;
  EXPECT_EQ(SavedPrefs()["IsPreviousLevelCompleted"], "0");
  SRun next = Entourage("autoplay", "--levels 1");
  EXPECT_NE(next.Out.find("level 1: Level02 Win"), std::string::npos) << next.Out;
}

TEST_F(ProcessRestartTest, ASpecialSceneLeftDuringPlayComesBackThenTheSequenceGoesOn) {
  SRun special = Entourage("autoplay", "--levels 2 --special-after 1 --quit-in-level 2");
  EXPECT_EQ(special.Status, 3) << special.Out;
  EXPECT_NE(special.Out.find("level 1: Level01 Win"), std::string::npos) << special.Out;
  EXPECT_EQ(SavedPrefs()["IsPreviousSceneSpecialScene"], "1");
  SRun again = Entourage("autoplay", "--levels 1");
  EXPECT_NE(again.Out.find("level 1: Special01 Win"), std::string::npos) << again.Out;
  // Finished, the special scene hands back to the regular scene it interrupted.
  SRun after = Entourage("autoplay", "--levels 1");
  EXPECT_NE(after.Out.find("level 1: Level01 Win"), std::string::npos) << after.Out;
  EXPECT_EQ(SavedPrefs()["IsPreviousSceneSpecialScene"], "0");
}

TEST_F(ProcessRestartTest, TheLevelTheStartUpMovesOnToComesBackAfterAQuit) {
  // Left on the result screen of Bonus01's last show-up: the next start finds Level06.
  for (const char* key_value :
       {"CurrentSceneInd 6", "LastFoundSceneInd 6", "LastSceneInd 6",
        "scene_name_Bonus01_CurrentShowupCount 3", "IsPreviousLevelCompleted 1"})
    ASSERT_EQ(Entourage("prefs", std::string("set ") + key_value).Status, 0) << key_value;
  SRun killed = Entourage("autoplay", "--levels 1 --quit-in-level 1");
  EXPECT_EQ(killed.Status, 3) << killed.Out;
  EXPECT_EQ(SavedPrefs()["IsPreviousLevelCompleted"], "0");
  SRun next = Entourage("autoplay", "--levels 1");
  EXPECT_NE(next.Out.find("level 1: Level06 Win"), std::string::npos) << next.Out;
}

}  // namespace
