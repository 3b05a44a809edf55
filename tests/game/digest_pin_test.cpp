// The simulation pinned: one seed, one level, one literal digest. A change that alters what
// the game simulates (an order of updates, a rule, a constant, a level file) changes it and
// fails here; when the change is meant, run `entourage autoplay --levels 1 --seed 1
// --data-dir <empty folder>` and `entourage run --headless --frames 600 --seed 1 --data-dir
// <empty folder>` and write the new digests below, saying why in the commit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "autoplay/autoplay_report.h"
#include "autoplay/autoplay_run.h"
#include "game/game_setup.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"

namespace entourage {
namespace {

constexpr std::uint64_t kLevel01BotDigest = 0x95947ddd76f79626;
constexpr std::uint64_t kStartupSixHundredFramesDigest = 0xb4b95eb811f4c359;

std::string FreshDataDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() /
             (std::string("entourage-digest-") + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

TEST(DigestPin, TheBotWinningLevel01WithSeedOneEndsOnThePinnedDigest) {
  AutoplayOptions options;
  options.Levels = 1;
  options.Seed = 1;
  options.DataDir = FreshDataDir("level01");
  std::ostringstream out;
  options.Out = &out;
  SAutoplayReport report;
  ASSERT_EQ(RunAutoplay(options, report), 0) << out.str();
  ASSERT_EQ(report.Levels.size(), 1u);
  EXPECT_EQ(report.Levels[0].Scene, "Level01");
  EXPECT_EQ(report.Digest, kLevel01BotDigest) << std::hex << report.Digest << "\n" << out.str();
  std::filesystem::remove_all(options.DataDir);
}

TEST(DigestPin, SixHundredHeadlessFramesFromStartUpWithSeedOneEndOnThePinnedDigest) {
  const std::string data = FreshDataDir("startup");
  std::uint64_t digest = 0;
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data, 1, false});
    engine::ScriptedInput idle;  // as `entourage run --headless` without a replay
    world.GetInput().SetSource(&idle);
    ASSERT_TRUE(world.LoadSceneNow(world.GetContent().GetBuildList().at(0)));
    for (int frame = 0; frame < 600; ++frame) world.Step();
    digest = world.Digest();
    world.GetInput().SetSource(nullptr);
    engine::Prefs::Global().Close();
  }
  EXPECT_EQ(digest, kStartupSixHundredFramesDigest) << std::hex << digest;
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace entourage
