/*
 * Checks the file layer on a real disk: joining paths, reading files, replacing them atomically,
 * and finding the data and package folders. Each test that touches files works in its own
 * TempFolder, and the raw helpers set up and inspect files without going through the code under
 * test. The write tests make a save fail in several ways and then look for the same three things:
 * the old content is intact, no stray file is listed, and the log names the path. The write fault
 * hook, the failure counts and the environment are shared by the process, so tests reset them.
 */
#include "platform/storage/folders.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/storage/storage_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;
using test::ReadRaw;
using test::TempFolder;
using test::WriteRaw;

// Looks for the text anywhere within a line, so the wording around a path may change freely.
bool AnyLineMentions(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(PathJoin, FollowsThePlatformJoin) {
  struct Case {
    const char* A;
    const char* B;
    const char* Joined;
  };
  // A separator is added only where the first part lacks one, an absolute second part replaces the
  // first, and an empty part on either side leaves the other unchanged.
  const Case cases[] = {
      {"data", "prefs.json", "data/prefs.json"},
      {"data/", "prefs.json", "data/prefs.json"},
      {"/data", "sub/sceneinfo.xml", "/data/sub/sceneinfo.xml"},
      {"data", "/abs/file", "/abs/file"},
      {"", "file", "file"},
      {"data", "", "data"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Folders::PathJoin(c.A, c.B), c.Joined) << c.A << " + " << c.B;
  }
}

TEST(Folders, FileExistsOnlyForFiles) {
  TempFolder temp;
  WriteRaw(temp / "file", "x");
  fs::create_directory(temp / "folder");
  EXPECT_TRUE(Folders::FileExists(temp / "file"));
  EXPECT_FALSE(Folders::FileExists(temp / "folder"));
  EXPECT_FALSE(Folders::FileExists(temp / "missing"));
}

TEST(Folders, ReadTextFileReturnsTheExactBytes) {
  TempFolder temp;
  // The length is given because the text holds a zero byte; without it the string would end after
  // the first 9 of its 15 bytes.
  const std::string bytes("line\r\nnul\0byte\xff", 15);
  WriteRaw(temp / "file", bytes);
  WriteRaw(temp / "empty", "");
  LogCapture log;
  EXPECT_EQ(Folders::ReadTextFile(temp / "file"), bytes);
  // An empty file gives an empty string and a missing one gives no value, so callers can tell the
  // two apart.
  EXPECT_EQ(Folders::ReadTextFile(temp / "empty"), std::string());
  EXPECT_EQ(Folders::ReadTextFile(temp / "missing"), std::nullopt);
  EXPECT_TRUE(log.Errors.empty()) << "a missing file is an answer, not an error";
}

TEST(WriteFileAtomic, ReplacesTheFileAndLeavesNoTemporary) {
  TempFolder temp;
  const std::string path = temp / "save.json";
  ASSERT_TRUE(Folders::WriteFileAtomic(path, "first"));
  ASSERT_TRUE(Folders::WriteFileAtomic(path, "second, longer"));
  EXPECT_EQ(ReadRaw(path), "second, longer");
  EXPECT_EQ(temp.List(), std::vector<std::string>{"save.json"});
}

TEST(WriteFileAtomic, FailsWithoutTouchingWhatIsThere) {
  TempFolder temp;
  // The target is a folder with content: the rename must fail and the folder survive.
  const std::string folderTarget = temp / "save.json";
  fs::create_directory(folderTarget);
  WriteRaw(folderTarget + "/inner", "kept");
  // The parent folder does not exist, and the write must fail rather than create it; the listing
  // at the end would show a new "missing" folder.
  const std::string missingFolder = temp / "missing/save.json";

  for (const std::string& path : {folderTarget, missingFolder}) {
    LogCapture log;
    EXPECT_FALSE(Folders::WriteFileAtomic(path, "new bytes")) << path;
    ASSERT_EQ(log.Errors.size(), 1u) << path;
    EXPECT_TRUE(AnyLineMentions(log.Errors, path)) << log.Errors[0];
  }
  EXPECT_EQ(ReadRaw(folderTarget + "/inner"), "kept");
  EXPECT_EQ(temp.List(), std::vector<std::string>{"save.json"});
}

TEST(WriteFileAtomic, ReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder temp;
  const std::string path = temp / "save.json";
  WriteRaw(path, "old");
  ::chmod(temp.Path.c_str(), 0555);
  LogCapture log;
  // Mode 0555 still allows reading, but no entry can be created or renamed in the folder, so the
  // replacement cannot take place.
  EXPECT_FALSE(Folders::WriteFileAtomic(path, "new"));
  EXPECT_TRUE(AnyLineMentions(log.Errors, path));
  EXPECT_EQ(ReadRaw(path), "old");
}

// The same refusal through the storage layer's seam for write faults, so it is tested whoever
// runs the tests (root writes into read-only folders). A refused path is logged once per
// session, however often the game tries, and the count is reported at the end.
TEST(WriteFileAtomic, RefusedWritesKeepTheOldFileAndAreLoggedOncePerPathWithACount) {
  TempFolder temp;
  const std::string path = temp / "save.json";
  WriteRaw(path, "old");
  Folders::ReportWriteFailures();  // earlier tests' refusals belong to their own sessions
  // The hook is asked with the target path and returns an errno value to fail with, or 0 to let
  // the write go on. Only save.json is refused, so other.json shows that the fault is per path.
  Folders::SetWriteFault([&](const std::string& target) { return target == path ? EACCES : 0; });
  LogCapture log;
  for (int frame = 0; frame < 154; ++frame) EXPECT_FALSE(Folders::WriteFileAtomic(path, "new"));
  EXPECT_TRUE(Folders::WriteFileAtomic(temp / "other.json", "fine"));
  ASSERT_EQ(log.Errors.size(), 1u);
  EXPECT_TRUE(AnyLineMentions(log.Errors, path)) << log.Errors[0];
  EXPECT_EQ(ReadRaw(path), "old");
  EXPECT_EQ(temp.List(), (std::vector<std::string>{"other.json", "save.json"}));
  // Returns the number of refused writes and logs the summary, which makes the second error; the
  // first came from the first of the 154 tries.
  EXPECT_EQ(Folders::ReportWriteFailures(), 154);
  ASSERT_EQ(log.Errors.size(), 2u);
  EXPECT_NE(log.Errors[1].find("154 writes of " + path + " failed"), std::string::npos)
      << log.Errors[1];
  // An empty function removes the hook, which holds this test's path by reference and so must not
  // outlive it. The same path then writes normally: earlier refusals do not block it.
  Folders::SetWriteFault({});
  EXPECT_TRUE(Folders::WriteFileAtomic(path, "new"));
  EXPECT_EQ(ReadRaw(path), "new");
}

// A disk that fills up in the middle of the write: the process's file size limit cuts the
// temporary file short. Run in a child so the limit cannot touch the test runner's output.
TEST(WriteFileAtomic, WriteCutShortKeepsTheOldFile) {
  TempFolder temp;
  const std::string path = temp / "save.json";
  const std::string old(10000, 'o');
  WriteRaw(path, old);

  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Going over the size limit raises SIGXFSZ, which kills the process by default. With the
    // signal ignored, the write call returns an error instead, and that is the path to be tested.
    std::signal(SIGXFSZ, SIG_IGN);
    // Of the 100000 new bytes at most 4096 fit in a file. The old save of 10000 bytes is already
    // on disk, and the limit only stops writes that go beyond it.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool namedFile = false;
    // The child has its own copy of memory, so nothing it captures reaches the parent. It notes
    // here whether the path was logged and passes the verdict on as its exit status.
    Log::SetSink(
        [&](LogLevel, std::string_view text) { namedFile |= text.find(path) != text.npos; }, true);
    // The child must leave through _exit, which runs no exit handlers and flushes no inherited
    // output buffers; returning would carry on the test run in a second process.
    const bool written = Folders::WriteFileAtomic(path, std::string(100000, 'n'));
    ::_exit(!written && namedFile ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // False if a signal ended the child, in which case there is no exit status to read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should fail and log an error naming the file";
  EXPECT_EQ(ReadRaw(path), old);
  EXPECT_EQ(temp.List(), std::vector<std::string>{"save.json"});
}

// Restores the environment variables a test changes.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : Name(name) {
    // The value is copied because later changes to the environment may invalidate the pointer from
    // getenv. A variable that was unset leaves Saved empty, which differs from one set to an empty
    // string.
    if (const char* value = std::getenv(name)) Saved = value;
  }
  // Passing null removes the variable again, so one that did not exist before the test does not
  // stay behind.
  ~ScopedEnv() { Set(Saved ? Saved->c_str() : nullptr); }
  void Set(const char* value) {
    if (value) {
      ::setenv(Name, value, 1);
    } else {
      ::unsetenv(Name);
    }
  }

 private:
  // Keeps the pointer, not a copy, so the name must outlive the object; string literals do.
  const char* Name;
  std::optional<std::string> Saved;
};

TEST(Folders, DataFolderDefaultsUnderTheUserDataHome) {
  ScopedEnv dataHome("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  struct Case {
    const char* DataHome;
    const char* Home;
    const char* Folder;
  };
  // XDG_DATA_HOME counts only when it holds an absolute path. Unset, empty or relative, it gives
  // way to .local/share under HOME.
  const Case cases[] = {
      {"/x/share", "/home/u", "/x/share/entourage"},
      {nullptr, "/home/u", "/home/u/.local/share/entourage"},
      {"", "/home/u", "/home/u/.local/share/entourage"},
      {"relative/share", "/home/u", "/home/u/.local/share/entourage"},
  };
  for (const Case& c : cases) {
    dataHome.Set(c.DataHome);
    home.Set(c.Home);
    EXPECT_EQ(Folders::DefaultDataFolder(), c.Folder) << (c.DataHome ? c.DataHome : "(unset)");
  }
}

TEST(Folders, DataFolderIsCreatedWhenFirstAskedFor) {
  TempFolder temp;
  Folders folders;
  folders.SetDataFolder(temp / "a/b");
  // Setting the folder touches nothing on disk; the first GetDataFolder creates it along with its
  // missing parent.
  EXPECT_FALSE(fs::exists(temp / "a"));
  EXPECT_EQ(folders.GetDataFolder(), temp / "a/b");
  EXPECT_TRUE(fs::is_directory(temp / "a/b"));
}

TEST(Folders, PackageReadsStayInsideThePackage) {
  TempFolder temp;
  fs::create_directories(temp / "content/levels");
  WriteRaw(temp / "content/levels/one.xml", "<level/>");
  WriteRaw(temp / "secret.txt", "outside");
  Folders folders;
  folders.SetPackageFolder(temp / "content");

  EXPECT_EQ(folders.ReadPackageFile("levels/one.xml"), "<level/>");
  EXPECT_EQ(folders.ReadPackageFile("levels/../levels/one.xml"), "<level/>");

  // The secret file exists, so the paths leading to it are refused for where they point, not for
  // being missing: "levels/../../secret.txt" climbs from levels to content and then out of it. An
  // empty path and "." name the package folder itself, and the last path is inside but has no
  // file.
  const std::string refused[] = {
      "../secret.txt",     "levels/../../secret.txt", temp / "secret.txt", "", ".",
      "levels/missing.xml"};
  for (const std::string& relative : refused) {
    LogCapture log;
    EXPECT_EQ(folders.ReadPackageFile(relative), std::nullopt) << relative;
    // Unlike ReadTextFile, a package read logs an error even when the file is merely missing.
    EXPECT_EQ(log.Errors.size(), 1u) << relative;
  }
}

}  // namespace
}  // namespace engine
