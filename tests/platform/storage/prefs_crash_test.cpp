// A writer killed at any instant must leave the previous save whole: the next run reads
// either the last completed save or the one that was being written, never a mix or nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

#include "platform/storage/prefs.h"
#include "platform/storage/storage_fixture.h"

namespace engine {
namespace {

using test::LogCapture;
using test::TempFolder;

constexpr int kRounds = 25;
constexpr int kMaxKillDelayMicroseconds = 25000;
// Large enough that one save spends real time in write and fsync, where a kill hurts most.
constexpr std::size_t kPayloadSize = 64 * 1024;

// Every save's payload is derived from its counter, so a torn or mixed file cannot pass.
std::string PayloadFor(std::int32_t counter) {
  const std::string unit = std::to_string(counter) + ";";
  std::string payload;
  payload.reserve(kPayloadSize + unit.size());
  while (payload.size() < kPayloadSize) payload += unit;
  return payload;
}

void SaveGeneration(Prefs& prefs, std::int32_t counter) {
  prefs.SetInt("Counter", counter);
  prefs.SetString("Payload", PayloadFor(counter));
  prefs.SetFloat("Half", static_cast<float>(counter) * 0.5f);
}

// How the killed process saves: an explicit save of every generation, or the frame loop's,
// which hands each generation to the background writer and only now and then waits for it.
enum class Saving { Explicit, EndOfFrame };
constexpr int kFramesBetweenWaits = 8;

// Reports the generation it loaded through `reportFd`, then saves generation after
// generation, reporting each one known to be on disk, until it is killed.
[[noreturn]] void RunWriter(const std::string& folder, int reportFd, Saving saving) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  Log::SetSink([](LogLevel, std::string_view) {}, true);
  Prefs prefs(folder);
  std::int32_t counter = prefs.GetInt("Counter", -1);
  if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(3);
  for (int save = 0; save < 100000; ++save) {
    SaveGeneration(prefs, ++counter);
    if (saving == Saving::Explicit) {
      if (!prefs.Save()) ::_exit(2);
    } else {
      prefs.SaveIfDirty();
      if (save % kFramesBetweenWaits != 0) continue;
      prefs.WaitForWrites();
      if (prefs.IsDirty()) ::_exit(2);
    }
    if (::write(reportFd, &counter, sizeof counter) != sizeof counter) ::_exit(3);
  }
  ::_exit(0);
}

std::int32_t LastReported(int readFd) {
  std::int32_t last = -1;
  std::int32_t value = 0;
  while (::read(readFd, &value, sizeof value) == sizeof value) last = value;
  return last;
}

class PrefsCrash : public ::testing::TestWithParam<Saving> {};

TEST_P(PrefsCrash, KilledWriterAlwaysLeavesACompleteSave) {
  const Saving saving = GetParam();
  // Generations handed to the writer but not yet known to be written may be on disk.
  const std::int32_t inFlight = saving == Saving::Explicit ? 1 : kFramesBetweenWaits;
  TempFolder temp;
  {
    Prefs seed(temp.Path);
    SaveGeneration(seed, 0);
  }
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> killDelay(0, kMaxKillDelayMicroseconds);
  std::int32_t committed = 0;

  for (int round = 0; round < kRounds; ++round) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t writer = ::fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
      ::close(report[0]);
      RunWriter(temp.Path, report[1], saving);
    }
    ::close(report[1]);
    // The clock starts once the writer has loaded, so every delay lands among its saves.
    std::int32_t loaded = -1;
    ASSERT_EQ(::read(report[0], &loaded, sizeof loaded), sizeof loaded);
    EXPECT_EQ(loaded, committed) << "the writer did not start from the last save";
    const int delay = killDelay(random);
    ::usleep(static_cast<useconds_t>(delay));
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    const std::int32_t reported = std::max(loaded, LastReported(report[0]));
    ::close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
    const std::int32_t mustHave = reported;

    LogCapture log;
    Prefs next(temp.Path);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay) +
                 " us");
    EXPECT_TRUE(log.Errors.empty()) << log.Errors.front();
    const std::int32_t counter = next.GetInt("Counter", -1);
    EXPECT_GE(counter, mustHave) << "a completed save was lost";
    EXPECT_LE(counter, mustHave + inFlight) << "a save that never started appeared";
    EXPECT_TRUE(next.GetString("Payload") == PayloadFor(counter)) << "payload of another save";
    EXPECT_EQ(next.GetFloat("Half", -1.0f), static_cast<float>(counter) * 0.5f);
    EXPECT_EQ(temp.List(), std::vector<std::string>{"prefs.json"})
        << "a temporary or set-aside file was left";
    if (::testing::Test::HasFailure()) return;
    committed = counter;
  }
  EXPECT_GT(committed, 0) << "the writer never completed a save, so no kill was tested";
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsCrash, ::testing::Values(Saving::Explicit, Saving::EndOfFrame),
                         [](const auto& info) {
                           return info.param == Saving::Explicit ? "ExplicitSaves"
                                                                 : "EndOfFrameSaves";
                         });

}  // namespace
}  // namespace engine
