// Input enters the engine through sources; what no screen can produce is refused there.
#include "platform/engine/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "support/test_world.h"

namespace engine {
namespace {

TEST(InputBoundary, ReplayLinesWithPositionsNoScreenHasAreRefused) {
  for (const char* line : {"0 nan 1 0", "0 1 -nan 0", "1 inf 1 0", "1 -inf 1 0", "1 1e39 0 0",
                           "0 -2e6 0 0", "0 0 1000001 0", "0 1x 0 0"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseInputFrame(line));
  }
  std::optional<InputFrame> frame = ParseInputFrame("1 100.5 -20 0 Space");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->PointerPosition, glm::vec2(100.5f, -20));
  EXPECT_TRUE(frame->Held.test(static_cast<size_t>(Key::Space)));
}

TEST(InputBoundary, AReplayThatIsAFolderEmptyOrHoldsNonFiniteValuesIsNotOpened) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("entourage-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "empty.txt").close();
  std::ofstream(dir / "nan.txt") << "0 1 1 0\n1 nan 2 0\n";
  std::ofstream(dir / "good.txt") << "0 1 1 0\n1 2 2 0\n";
  entourage::test::LogCapture log;
  EXPECT_FALSE(ReplayInput::Open(dir.string()));
  EXPECT_FALSE(ReplayInput::Open((dir / "empty.txt").string()));
  EXPECT_FALSE(ReplayInput::Open((dir / "nan.txt").string()));
  EXPECT_TRUE(log.Contains("nan.txt\" line 2")) << testing::PrintToString(log.Lines);
  auto good = ReplayInput::Open((dir / "good.txt").string());
  ASSERT_TRUE(good);
  EXPECT_EQ(good->FrameCount(), 2u);
  std::filesystem::remove_all(dir);
}

TEST(InputBoundary, ASourceReportingANonFinitePointerKeepsTheLastPosition) {
  ScriptedInput script;
  Input input;
  input.SetSource(&script);
  script.SetPointer(true, {10, 20});
  input.BeginFrame(1);
  for (float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3e7f}) {
    script.MovePointer({bad, 5});
    input.BeginFrame(2);
    EXPECT_EQ(input.GetPointerPosition(), glm::vec2(10, 20));
  }
  script.MovePointer({30, 40});
  input.BeginFrame(3);
  EXPECT_EQ(input.GetPointerPosition(), glm::vec2(30, 40));
}

}  // namespace
}  // namespace engine
