// The executable as a tool: every option is checked before anything runs (one line, status 2),
// signals end every mode the way a quit does, and output shows line by line in a pipe.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Runs the built executable as a child process and checks its exit status, its output and the
// files it leaves. Shell runs a command to its end and returns the merged output, while Start and
// Wait split that in two, so a test can signal the child or read its output file while it runs.
// Each Start needs a Wait to reap the child. The fixture supplies a new data folder, plus an empty
// file and a plain file that serve as bad arguments.
const std::string kExe = std::string(ENTOURAGE_BINARY_DIR) + "/src/entourage";

struct SRun {
  // Stays -1 when the pipe could not be opened or the shell ended without an exit status.
  int Status = -1;
  std::string Out;  // standard output and standard error
};

SRun Shell(const std::string& command) {
  SRun run;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t n = 0;
  // Reads to the end of the output before pclose, so the child neither blocks on a full pipe nor
  // loses its reader.
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.Out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A file that cannot be opened gives an empty string, which lets a test poll for output before the
// child has created the file.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("entourage-cli-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "data");
    std::ofstream(Dir / "empty.txt").close();
    std::ofstream(Dir / "file.txt") << "not a folder";
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Quoted for the shell, so spaces in the temporary path are harmless. An empty name gives the
  // test folder itself, which the bad-argument table uses as a replay that is a folder.
  std::string Path(const std::string& name) const { return "'" + (Dir / name).string() + "'"; }

  // Starts `entourage <arguments>` with its output in `out`; returns its process id.
  pid_t Start(const std::string& arguments, const fs::path& out) const {
    // With exec the shell is replaced by the program, so the process id returned here is the
    // program's own and a signal sent to it does not stop at a shell in between.
    const std::string command = "exec " + kExe + " " + arguments + " >'" + out.string() + "' 2>&1";
    const pid_t pid = ::fork();
    // The child leaves this block only through execl or _exit, so it never runs on into the rest
    // of the tests.
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Uses the shell's convention for a death by signal: ending by SIGTERM (15) gives 143, the
    // same value as a process that handles the signal and exits with 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  fs::path Dir;
};

TEST_F(CommandLineTest, NonsenseIsRefusedWithOneLineAndStatusTwo) {
  const std::string data = " --data-dir " + Path("data");
  struct Case {
    std::string Arguments;
    std::string Expected;
  };
  const Case cases[] = {
      {"run --headless --frames -5" + data, "--frames: expected a whole number"},
      {"run --headless --frames 12345678901234567890123" + data, "--frames: expected a whole"},
      {"run --headless --frames 1e3" + data, "--frames: expected a whole number"},
      {"autoplay --levels -5" + data, "--levels: expected a whole number"},
      {"autoplay --quit-in-level 0" + data, "--quit-in-level: expected a whole number from 1"},
      {"run --headless --seed -1" + data, "--seed: expected a whole number"},
      {"run --headless --replay " + Path("") + data, "--replay: "},
      {"run --headless --replay " + Path("empty.txt") + data, "is empty"},
      {"run --headless --replay " + Path("missing.txt") + data, "--replay: "},
      {"run --headless --scene ''" + data, "--scene: must not be empty"},
      {"run --headless --scene NoSuchScene" + data, "no scene \"NoSuchScene\""},
      {"run --screenshot " + Path("shot.jpg") + data, "name it *.png"},
      {"run --screenshot " + Path("no/such/folder/shot.png") + data, "does not exist"},
      {"run --headless --data-dir " + Path("file.txt"), "is not a folder"},
      {"run --headless --content " + Path("missing") + data, "--content: "},
      {"frobnicate", "unknown command \"frobnicate\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const SRun run = Shell(kExe + " " + c.Arguments);
    EXPECT_EQ(run.Status, 2) << run.Out;
    EXPECT_NE(run.Out.find(c.Expected), std::string::npos) << run.Out;
    // Exactly one line break, so a usage text or a second message after the complaint fails the
    // case.
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1) << run.Out;
  }
  // An iterator on an empty folder equals the end iterator, so this holds only if none of the
  // refused commands wrote to the data folder.
  EXPECT_EQ(fs::directory_iterator(Dir / "data"), fs::directory_iterator()) << "nothing ran";
}

TEST_F(CommandLineTest, PrefsOptionsGoAnywhereAndUnknownKeysWarn) {
  const SRun set = Shell(kExe + " prefs set TotalCoins 12 --data-dir " + Path("data"));
  EXPECT_EQ(set.Status, 0) << set.Out;
  EXPECT_EQ(set.Out, "TotalCoins\tint\t12\n");
  const SRun list = Shell(kExe + " prefs list --data-dir " + Path("data"));
  EXPECT_EQ(list.Status, 0) << list.Out;
  EXPECT_NE(list.Out.find("TotalCoins\tint\t12"), std::string::npos) << list.Out;
  // Here the option stands between the command and its verb, where the calls above put it last.
  const SRun typo = Shell(kExe + " prefs --data-dir " + Path("data") + " set TotalCoinz 5");
  EXPECT_EQ(typo.Status, 0) << typo.Out;
  EXPECT_NE(typo.Out.find("warning: \"TotalCoinz\" is not a key the game knows"), std::string::npos)
      << typo.Out;
  // A value that could not be written is never shown as if it were stored.
  const SRun blocked = Shell(kExe + " prefs set TotalCoins 7 --data-dir " + Path("file.txt/data"));
  // The folder asked for lies beneath a plain file, so it cannot be created and the write has to
  // fail.
  EXPECT_EQ(blocked.Status, 1) << blocked.Out;
  EXPECT_EQ(blocked.Out.find("TotalCoins\tint\t7"), std::string::npos) << blocked.Out;
}

TEST_F(CommandLineTest, WithoutAHomeTheDataFolderIsNeverTheCurrentFolder) {
  // Moves into the test folder first, so that a fallback to the current folder would leave its
  // files where the checks below look.
  const SRun run = Shell("cd " + Path("") + " && env -u HOME -u XDG_DATA_HOME " + kExe +
                         " run --headless --frames 5");
  EXPECT_EQ(run.Status, 2) << run.Out;
  EXPECT_NE(run.Out.find("neither HOME nor XDG_DATA_HOME"), std::string::npos) << run.Out;
  EXPECT_FALSE(fs::exists(Dir / "entourage"));
  EXPECT_FALSE(fs::exists(Dir / "prefs.json"));
}

TEST_F(CommandLineTest, ALevelRunsOnItsOwnWithoutInternalErrors) {
  const SRun run =
      Shell(kExe + " run --headless --scene Level03 --frames 200 --data-dir " + Path("data"));
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out.find("error"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("digest: "), std::string::npos) << run.Out;
}

std::string DigestLine(const std::string& out) {
  // Takes the last digest in the output, up to but not including its line break. If no line break
  // follows, the length wraps to a huge count and substr stops at the end of the text.
  const size_t at = out.rfind("digest: ");
  return at == std::string::npos ? std::string{} : out.substr(at, out.find('\n', at) - at);
}

// The window runs on the real clock at its own size: its recording carries both, so a
// headless replay reaches the window session's digest, where the scripted input alone
// (simulated clock, headless screen) does not.
TEST_F(CommandLineTest, AWindowRecordingReplayedHeadlessReachesTheWindowsDigest) {
  {
    // The inner scope closes the script before the child process reads it. The loops write 40 +
    // 150 + 60 = 250 lines, matching the 250 frames requested below.
    std::ofstream script(Dir / "script.txt");
    for (int i = 0; i < 40; ++i) script << "0 200 300 0\n";
    for (int i = 0; i < 150; ++i) script << "1 " << 200 + i % 30 << " " << 300 + i << " 0\n";
    for (int i = 0; i < 60; ++i) script << "0 200 300 0\n";
  }
  // Separate data folders keep progress saved by the window session from changing the start of the
  // replay.
  fs::create_directories(Dir / "window");
  fs::create_directories(Dir / "replay");
  // A hidden window needs no display; Mesa's modules leak under AddressSanitizer.
  const SRun window = Shell("SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + kExe +
                            " run --scene Level01 --frames 250 --replay " + Path("script.txt") +
                            " --record " + Path("session.txt") + " --data-dir " + Path("window"));
  ASSERT_EQ(window.Status, 0) << window.Out;
  // Without a window the program still ends with status 0 after running headless, so the status
  // alone cannot show that a window session took place.
  if (window.Out.find("no window could be opened") != std::string::npos)
    GTEST_SKIP() << "no window on this machine";
  const std::string session = ReadText(Dir / "session.txt");
  EXPECT_NE(session.find(" dt="), std::string::npos);
  EXPECT_NE(session.find(" screen="), std::string::npos);
  const SRun replay = Shell(kExe + " run --headless --scene Level01 --replay " +
                            Path("session.txt") + " --data-dir " + Path("replay"));
  ASSERT_EQ(replay.Status, 0) << replay.Out;
  // Two missing digests would both be empty strings and pass the comparison below.
  EXPECT_FALSE(DigestLine(window.Out).empty()) << window.Out;
  EXPECT_EQ(DigestLine(replay.Out), DigestLine(window.Out)) << replay.Out;
}

// SDL is opened only when a window is needed: a library that cannot serve (here one named
// like SDL's with none of its functions, found first) is one line, and the run goes on
// headless as it does on a machine without a display.
TEST_F(CommandLineTest, AnUnusableSdlLibraryIsOneLineAndTheRunGoesOnHeadless) {
  // LD_LIBRARY_PATH is searched before the system's folders, so this library is found in place of
  // the installed one.
  const std::string stand_in = std::string(ENTOURAGE_BINARY_DIR) + "/tests/sdl_stand_in";
  const SRun run = Shell("LD_LIBRARY_PATH='" + stand_in +
                         "' SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + kExe +
                         " run --scene Level01 --frames 30 --data-dir " + Path("data"));
  ASSERT_EQ(run.Status, 0) << run.Out;
  EXPECT_NE(run.Out.find("SDL: libSDL2-2.0.so.0 has no SDL_"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("no window could be opened; running headless"), std::string::npos)
      << run.Out;
  EXPECT_FALSE(DigestLine(run.Out).empty()) << run.Out;
}

TEST_F(CommandLineTest, SignalsEndEveryModeLikeAQuit) {
  struct Case {
    std::string Arguments;
    int Signal;
  };
  // The frame and level counts are far too large to finish in the time given, so the signal is
  // what ends each run.
  const Case cases[] = {
      {"run --headless --frames 100000000", SIGINT},
      {"run --screenshot " + Path("shot.png") + " --frames 100000000", SIGTERM},
      {"autoplay --levels 1000", SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const fs::path out = Dir / "out.txt";
    // A hidden window needs no display; Mesa's modules leak under AddressSanitizer.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const pid_t pid = Start(c.Arguments + " --data-dir " + Path("data"), out);
    // Gives the child time to get through start-up, so that the signal reaches a running game.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, c.Signal);
    // SIGINT (2) gives 130 and SIGTERM (15) gives 143.
    EXPECT_EQ(Wait(pid), 128 + c.Signal) << ReadText(out);
    EXPECT_TRUE(fs::exists(Dir / "data" / "prefs.json")) << "progress is saved on the way out";
  }
}

TEST_F(CommandLineTest, AutoplayLinesShowInAFileWhileTheRunGoesOn) {
  const fs::path out = Dir / "out.txt";
  const pid_t pid = Start("autoplay --levels 1000 --data-dir " + Path("data"), out);
  bool seen = false;
  // Polls for up to 600 x 100 ms, one minute, and stops as soon as the line appears. The child is
  // still running its 1000 levels, so output held back until exit would not be found.
  for (int tries = 0; tries < 600 && !seen; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    seen = ReadText(out).find("level 1: Level01") != std::string::npos;
  }
  ::kill(pid, SIGKILL);
  // Only reaps the child; its status is ignored because SIGKILL ended it on purpose. That signal
  // cannot be caught, so the child gets no chance to flush its output on the way out.
  Wait(pid);
  EXPECT_TRUE(seen) << ReadText(out);
}

}  // namespace
