// The bot plays a small level from the menu to the result: it makes the recipe that suits
// the bystanders, gathers them around a wet floor, opens the gate and crosses the finish.
// The level lives in tests/autoplay/content and is laid over a copy of the game's content;
// its special scene is the same level under another name.
#include "autoplay/autoplay_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "autoplay/autoplay_report.h"
#include "game/game_setup.h"
#include "gameplay/register_attraction.h"
#include "gameplay/register_characters.h"
#include "gameplay/register_gates_creation.h"

namespace entourage {
namespace {

namespace fs = std::filesystem;

fs::path FixtureDir() { return fs::path(__FILE__).parent_path() / "content"; }

fs::path FreshDir(const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("entourage-autoplay-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The game's assets, prefabs and layers with the bot's scenes on top. `gate_limit` is the
// followers the level's gate asks for (the level has four bystanders to give).
fs::path MakeContent(const std::string& name, int gate_limit) {
  const fs::path dir = FreshDir(name + "-content");
  const fs::path game = ENTOURAGE_CONTENT_DIR;
  fs::copy(game / "assets", dir / "assets", fs::copy_options::recursive);
  fs::copy(game / "prefabs", dir / "prefabs", fs::copy_options::recursive);
  fs::copy_file(game / "layers.json", dir / "layers.json");
  fs::copy(FixtureDir(), dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const fs::path level = dir / "scenes" / "BotLevel.json";
  std::string text = ReadText(level);
  const std::string limit = "\"OpenLimit\": 3";
  text.replace(text.find(limit), limit.size(), "\"OpenLimit\": " + std::to_string(gate_limit));
  WriteText(level, text);
  WriteText(dir / "scenes" / "BotSpecial.json", text);
  return dir;
}

struct SRun {
  int Status = -1;
  SAutoplayReport Report;
  std::string Printed;
  std::string Trace;
};

class AutoplayRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllTypes();
    RegisterCharacterTypes();
    RegisterAttractionTypes();
    RegisterGatesAndCreationTypes();
  }

  // Options for a run on fresh content and fresh data.
  static AutoplayOptions Options(const std::string& name, int gate_limit = 3) {
    AutoplayOptions options;
    options.Levels = 1;
    options.Seed = 5;
    options.ContentDir = MakeContent(name, gate_limit).string();
    options.DataDir = FreshDir(name + "-data").string();
    options.FrameBudgetPerLevel = 6000;
    return options;
  }

  static SRun Play(AutoplayOptions options) {
    SRun run;
    std::ostringstream out, trace;
    options.Out = &out;
    options.Trace = &trace;
    run.Status = RunAutoplay(options, run.Report);
    run.Printed = out.str();
    run.Trace = trace.str();
    // ENTOURAGE_BOT_TRACE=1 shows what the bot did.
    if (std::getenv("ENTOURAGE_BOT_TRACE")) std::cerr << run.Trace << run.Printed;
    return run;
  }
};

TEST_F(AutoplayRun, WinsASmallLevelWithEveryBystanderItsRecipeAttracts) {
  const SRun run = Play(Options("win"));
  EXPECT_EQ(run.Status, 0) << run.Printed;
  ASSERT_EQ(run.Report.Levels.size(), 1u) << run.Printed;
  const SLevelRecord& level = run.Report.Levels[0];
  EXPECT_TRUE(level.Won) << run.Trace;
  EXPECT_FALSE(level.TimedOut);
  EXPECT_EQ(level.Scene, "BotLevel");
  // Money, Book and Weight reach all four bystanders; the other recipes reach three.
  EXPECT_EQ(level.Followers, 4) << run.Trace;
  EXPECT_NE(run.Trace.find("recipe RecipeMoneyBookWeight attracts 4"), std::string::npos)
      << run.Trace;
  // The path from the second bystander to the third runs over the wet floor; the bot goes round.
  EXPECT_EQ(run.Trace.find("slipped"), std::string::npos) << run.Trace;
  EXPECT_GT(level.Seconds, 0);
  EXPECT_NE(run.Printed.find("level 1: BotLevel Win"), std::string::npos) << run.Printed;
  EXPECT_NE(run.Printed.find("levels won: 1 of 1"), std::string::npos) << run.Printed;
  EXPECT_NE(run.Printed.find("digest: "), std::string::npos) << run.Printed;
}

TEST_F(AutoplayRun, SameSeedGivesTheSameReportAndDigest) {
  const SRun first = Play(Options("same-a"));
  const SRun second = Play(Options("same-b"));
  EXPECT_EQ(first.Printed, second.Printed);
  EXPECT_EQ(ReportJson(first.Report), ReportJson(second.Report));
  EXPECT_EQ(first.Trace, second.Trace);
}

TEST_F(AutoplayRun, StuckLevelEndsAsAFailureWithinItsFrameBudget) {
  constexpr int kBudget = 3000;
  // Ten followers for the gate, four in the level: the finish can never be reached.
  AutoplayOptions options = Options("stuck", 10);
  options.FrameBudgetPerLevel = kBudget;
  const SRun run = Play(options);
  EXPECT_EQ(run.Status, 1) << run.Printed;
  ASSERT_EQ(run.Report.Levels.size(), 1u) << run.Printed;
  EXPECT_FALSE(run.Report.Levels[0].Won);
  EXPECT_TRUE(run.Report.Levels[0].TimedOut);
  EXPECT_LE(run.Report.Frames, static_cast<std::uint64_t>(kBudget) + 10);
  EXPECT_NE(run.Printed.find("levels won: 0 of 1"), std::string::npos) << run.Printed;
}

TEST_F(AutoplayRun, LevelsZeroPlaysTheSequenceOnce) {
  AutoplayOptions options = Options("sequence");
  options.Levels = 0;
  const SRun run = Play(options);
  EXPECT_EQ(run.Report.Requested, 1);  // the special scene is not part of the sequence
  EXPECT_EQ(run.Report.Levels.size(), 1u);
}

TEST_F(AutoplayRun, SpecialAfterPlaysTheSpecialSceneNext) {
  // The win panel pops in with a bounce, and its special button sits where the bounce moves
  // it most: a tap before it settles misses.
  AutoplayOptions options = Options("special");
  options.Levels = 2;
  options.SpecialAfter = 1;
  const SRun run = Play(options);
  ASSERT_EQ(run.Report.Levels.size(), 2u) << run.Trace;
  EXPECT_EQ(run.Report.Levels[0].Scene, "BotLevel");
  EXPECT_EQ(run.Report.Levels[1].Scene, "BotSpecial") << run.Trace;
  EXPECT_EQ(run.Status, 0) << run.Printed;
}

TEST_F(AutoplayRun, MultipliedCoinsButtonLeadsToTheNextLevel) {
  AutoplayOptions options = Options("multiply");
  options.Levels = 2;
  options.MultiplyCoins = true;
  const SRun run = Play(options);
  ASSERT_EQ(run.Report.Levels.size(), 2u) << run.Trace;
  // One level in the sequence: it comes round again.
  EXPECT_EQ(run.Report.Levels[1].Scene, "BotLevel");
  EXPECT_EQ(run.Status, 0) << run.Printed;
}

TEST_F(AutoplayRun, ReportFileHoldsTheSameLevelsAsJson) {
  AutoplayOptions options = Options("json");
  options.ReportFile = (FreshDir("json-report") / "report.json").string();
  const SRun run = Play(options);
  const std::string file = ReadText(options.ReportFile);
  EXPECT_EQ(file, ReportJson(run.Report));
  EXPECT_NE(file.find("\"scene\": \"BotLevel\""), std::string::npos) << file;
  EXPECT_NE(file.find("\"outcome\": \"Win\""), std::string::npos) << file;
}

}  // namespace
}  // namespace entourage
