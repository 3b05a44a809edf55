// Input enters the engine through sources; what no screen can produce is refused there.
#include "platform/engine/input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "support/test_world.h"

namespace engine {
namespace {

// A replay line begins with four words, of which the second and third are the pointer's x and y,
// and the names of held keys follow them.
TEST(InputBoundary, ReplayLinesWithPositionsNoScreenHasAreRefused) {
  // Each line spoils one of the two position words: not a number, infinite, past the range of a
  // float (1e39, where the largest is about 3.4e38), finite but far too big (-2e6, 1000001), or
  // digits with text stuck to them (1x).
  for (const char* line : {"0 nan 1 0", "0 1 -nan 0", "1 inf 1 0", "1 -inf 1 0", "1 1e39 0 0",
                           "0 -2e6 0 0", "0 0 1000001 0", "0 1x 0 0"}) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(ParseInputFrame(line));
  }
  // Positions off the screen still parse: -20 is kept as it is, so the limit is on size and not on
  // sign.
  std::optional<InputFrame> frame = ParseInputFrame("1 100.5 -20 0 Space");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->PointerPosition, glm::vec2(100.5f, -20));
  EXPECT_TRUE(frame->Held.test(static_cast<size_t>(Key::Space)));
}

TEST(InputBoundary, AReplayThatIsAFolderEmptyOrHoldsNonFiniteValuesIsNotOpened) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("entourage-input-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "empty.txt").close();
  // The first line is good and the second is not, so one bad line must refuse the whole file.
  std::ofstream(dir / "nan.txt") << "0 1 1 0\n1 nan 2 0\n";
  std::ofstream(dir / "good.txt") << "0 1 1 0\n1 2 2 0\n";
  entourage::test::LogCapture log;
  EXPECT_FALSE(ReplayInput::Open(dir.string()));
  EXPECT_FALSE(ReplayInput::Open((dir / "empty.txt").string()));
  EXPECT_FALSE(ReplayInput::Open((dir / "nan.txt").string()));
  // The log has to name the file in quotes and the line, counted from 1.
  EXPECT_TRUE(log.Contains("nan.txt\" line 2")) << testing::PrintToString(log.Lines);
  auto good = ReplayInput::Open((dir / "good.txt").string());
  ASSERT_TRUE(good);
  EXPECT_EQ(good->FrameCount(), 2u);
  std::filesystem::remove_all(dir);
}

TEST(InputBoundary, RecordingWordsReadBackAndNonsenseInThemIsRefused) {
  RecordedFrame frame;
  frame.Input.PointerDown = true;
  frame.Input.PointerPosition = {12.5f, 40};
  frame.Input.Held.set(static_cast<size_t>(Key::Space));
  // 1 / 59.7 has no short decimal form, so a delta written with too few digits would read back as
  // another double.
  frame.Delta = 1.0 / 59.7;
  frame.ScreenSize = glm::ivec2(397, 706);
  frame.Events = {ApplicationEvent::FocusLost, ApplicationEvent::Paused};
  const std::string line = FormatRecordedFrame(frame);
  EXPECT_EQ(ParseRecordedFrame(line), frame) << line;
  // A line of an older recording is a frame without a length.
  std::optional<RecordedFrame> plain = ParseRecordedFrame("0 1 2 0 Space");
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->Delta);
  // The first four words of these lines are good except in the last one, whose nan must be refused
  // although its dt is fine. The others fail on a single later word: a delta out of range or with
  // a tail, a screen size with a zero, missing or huge side, an unknown event or word, or a key
  // name after dt.
  for (const char* bad :
       {"0 1 2 0 dt=nan", "0 1 2 0 dt=-0.5", "0 1 2 0 dt=61", "0 1 2 0 dt=0.1x",
        "0 1 2 0 screen=0x5", "0 1 2 0 screen=5", "0 1 2 0 screen=40000x20", "0 1 2 0 app=Exploded",
        "0 1 2 0 mood=1", "0 1 2 0 dt=0.1 Space", "0 nan 2 0 dt=0.1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseRecordedFrame(bad));
  }
}

TEST(InputBoundary, ARecordingCarriesTheClockTheScreenAndTheEventsOfEachFrame) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("entourage-recording-" + std::to_string(::getpid()));
  Time clock;
  Screen::Get().Reset();
  {
    auto script = std::make_unique<ScriptedInput>();
    // The recorder takes ownership of the script, so this raw pointer is good only while the
    // recorder lives.
    ScriptedInput* live = script.get();
    RecordingInput recorder(std::move(script), path.string(), &clock);
    Input input;
    input.SetSource(&recorder);
    // The clock starts the frame before the input does, so the recorder finds this frame's delta
    // on it.
    clock.BeginFrame(0.02);
    live->PostApplicationEvent(ApplicationEvent::FocusLost);
    input.BeginFrame(1);
    clock.BeginFrame(0.035);
    // Set between the clock's and the input's start of frame 2, so the new size belongs to frame 2
    // in the recording.
    Screen::Get().SetSize(400, 700);
    input.BeginFrame(2);
  }
  // The block above has destroyed the recorder, so the replay reads a finished recording.
  auto replay = ReplayInput::Open(path.string());
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->RecordedDelta(1), 0.02);
  EXPECT_EQ(replay->RecordedDelta(2), 0.035);
  EXPECT_FALSE(replay->RecordedDelta(3));
  // Back to the default size, so that the 400 x 700 seen at frame 2 can only come from the replay.
  Screen::Get().Reset();
  Input input;
  input.SetSource(replay.get());
  input.BeginFrame(1);
  EXPECT_EQ(input.GetApplicationEvents(),
            std::vector<ApplicationEvent>{ApplicationEvent::FocusLost});
  EXPECT_EQ(Screen::Get().GetWidth(), Screen::kDefaultWidth);
  input.BeginFrame(2);
  EXPECT_TRUE(input.GetApplicationEvents().empty());
  EXPECT_EQ(Screen::Get().GetWidth(), 400);
  EXPECT_EQ(Screen::Get().GetHeight(), 700);
  Screen::Get().Reset();
  std::filesystem::remove(path);
}

TEST(InputBoundary, ASourceReportingANonFinitePointerKeepsTheLastPosition) {
  ScriptedInput script;
  Input input;
  input.SetSource(&script);
  script.SetPointer(true, {10, 20});
  input.BeginFrame(1);
  // The y of 5 is a good value, yet it must not get through either: a bad x drops the whole
  // position, which stays (10, 20).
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
