/*
 * Finds the data and package folders, reads whole files, and replaces files so that a crash leaves
 * the old or the new content. A write fills a temporary, flushes and closes it, renames it over
 * the target, then flushes the folder. A failing step before or at the rename goes through
 * FailWrite, which counts it by path; NoteWritten clears that count once a write works. The counts
 * and the injected fault share one mutex in WriteState, while the folder members have no lock, so
 * callers must order access to them.
 */
#include "platform/storage/folders.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/engine/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppFolderName = "entourage";
// TemporaryPathFor writes this mark and RemoveStaleTemporaries searches for it, so the name format
// must change in both together.
constexpr std::string_view kTemporaryMark = ".tmp-";

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// What atomic writes share across threads (the game thread's and the preference writer's).
struct WriteState {
  std::mutex Mutex;
  // Failed writes per path this session: the first is logged, the rest only counted, so a
  // folder that cannot be written does not fill the log at frame rate.
  std::map<std::string, int, std::less<>> FailedWrites;
  // Guarded by Mutex; a write copies it out before calling it.
  Folders::WriteFault InjectedFault;
  std::atomic<std::uint64_t> AtomicWrites = 0;
  std::atomic<std::uint64_t> Temporaries = 0;
};

WriteState& State() {
  // Built on first use and destroyed at exit, so a static object whose destructor writes files
  // must touch this state before its own construction ends.
  static WriteState state;
  return state;
}

// Not owned: the list must outlive the deferral, which ends when the pointer is set back to null.
thread_local Folders::LogLines* DeferredLines = nullptr;

void Report(LogLevel level, std::string text) {
  if (DeferredLines) {
    DeferredLines->emplace_back(level, std::move(text));
  } else {
    Log::Write(level, text);
  }
}

// Takes the error as a value because the locking and string work here may change errno. Returns
// false so that a caller can return the call itself.
bool FailWrite(const std::string& path, std::string_view step, int error) {
  bool first = false;
  {
    std::lock_guard<std::mutex> lock(State().Mutex);
    // A new path starts at 0, so the first failure compares equal and leaves 1; the second sees 1
    // and stays quiet.
    first = State().FailedWrites[path]++ == 0;
  }
  if (first)
    Report(LogLevel::Error, "storage: cannot write " + path + ": " + std::string(step) + ": " +
                                ErrnoText(error) +
                                " (further failures of this file are counted, not logged)");
  return false;
}

// After failures, the write that works again says how many there were.
void NoteWritten(const std::string& path) {
  int failed = 0;
  {
    std::lock_guard<std::mutex> lock(State().Mutex);
    auto& failures = State().FailedWrites;
    if (failures.empty()) return;
    const auto it = failures.find(path);
    if (it == failures.end()) return;
    failed = it->second;
    // Forgetting the path makes its next failure log as a first one again, and takes these
    // failures out of the total from ReportWriteFailures.
    failures.erase(it);
  }
  // A single failure was already logged in full, so only two or more are worth a line here.
  if (failed > 1)
    Report(LogLevel::Warning,
           "storage: wrote " + path + " again after " + std::to_string(failed) + " failed writes");
}

std::string FolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  // A bare name such as "a.json" has an empty parent, which cannot be opened as a folder.
  return folder.empty() ? std::string(".") : folder;
}

// "<path>.tmp-<pid>", and from a process's second write on "<path>.tmp-<pid>.<n>": two
// threads writing the same file never share a temporary.
std::string TemporaryPathFor(const std::string& path) {
  std::string temporary = path + std::string(kTemporaryMark) + std::to_string(::getpid());
  // Relaxed order is enough, as only the uniqueness of the number matters. In process 812,
  // "a.json" gets "a.json.tmp-812" first, and the next call's name ends in ".1".
  const std::uint64_t count = State().Temporaries.fetch_add(1, std::memory_order_relaxed);
  if (count > 0) temporary += "." + std::to_string(count);
  return temporary;
}

// One write may take only part of the data: if 4 of 10 bytes go out, the loop continues with the
// other 6. A signal that interrupts it is no failure, and empty input succeeds at once.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Judges the text of the path without touching the disk: "a/../b" becomes "b" and passes,
// "a/../../b" becomes "../b" and is refused, and "a/.." becomes ".", the folder itself, and is
// refused too.
bool IsInsidePackage(const fs::path& relative) {
  if (relative.empty() || relative.has_root_path()) return false;
  const fs::path normal = relative.lexically_normal();
  return !normal.empty() && *normal.begin() != ".." && normal != ".";
}

// Signal 0 delivers nothing and only checks the target. A process of another user fails with EPERM
// but still exists, so ESRCH alone counts as gone.
bool IsProcessGone(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

}  // namespace

Folders& Folders::Global() {
  static Folders folders;
  return folders;
}

void Folders::SetDataFolder(std::string path) {
  DataFolder = std::move(path);
  DataFolderReady = false;
}

const std::string& Folders::GetDataFolder() {
  if (DataFolder.empty()) DataFolder = DefaultDataFolder();
  if (DataFolder.empty()) {
    // While there is no folder, the flag means that the error has been logged, so repeated calls
    // do not log it again.
    if (!DataFolderReady)
      Log::Error(
          "storage: no data folder: neither HOME nor XDG_DATA_HOME is set; nothing is saved");
    DataFolderReady = true;
    return DataFolder;
  }
  if (!DataFolderReady) {
    // Tried once per folder: a folder that cannot be made is reported here, and each write
    // into it reports its own failure.
    DataFolderReady = true;
    std::error_code error;
    fs::create_directories(DataFolder, error);
    if (error) {
      Log::Error("storage: cannot create the data folder " + DataFolder + ": " + error.message());
    }
  }
  return DataFolder;
}

void Folders::SetPackageFolder(std::string path) { PackageFolder = std::move(path); }

std::optional<std::string> Folders::ReadPackageFile(std::string_view relative) const {
  const std::string name(relative);
  if (PackageFolder.empty()) {
    Log::Error("storage: cannot read package file " + name + ": no package folder is set");
    return std::nullopt;
  }
  // Must come before the join, where an absolute name would replace the package folder.
  if (!IsInsidePackage(fs::path(name))) {
    Log::Error("storage: refused package file " + name + ": the path leaves the package folder");
    return std::nullopt;
  }
  const std::string path = PathJoin(PackageFolder, name);
  // Checked here because ReadTextFile returns nullopt for a missing file without logging.
  if (!FileExists(path)) {
    Log::Error("storage: package file " + path + " does not exist");
    return std::nullopt;
  }
  return ReadTextFile(path);
}

std::string Folders::DefaultDataFolder() {
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return PathJoin(dataHome, kAppFolderName);
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return PathJoin(PathJoin(home, ".local/share"), kAppFolderName);
  return {};
}

std::string Folders::PathJoin(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  // Without this, joining "a" with an empty part would give "a/".
  if (b.empty()) return std::string(a);
  return (fs::path(a) / fs::path(b)).string();
}

bool Folders::FileExists(const std::string& path) {
  // With the error code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<std::string> Folders::ReadTextFile(const std::string& path) {
  if (!FileExists(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("storage: cannot open " + path + " for reading");
    return std::nullopt;
  }
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    Log::Error("storage: cannot read " + path);
    return std::nullopt;
  }
  return bytes;
}

void Folders::SetWriteFault(WriteFault fault) {
  std::lock_guard<std::mutex> lock(State().Mutex);
  State().InjectedFault = std::move(fault);
}

void Folders::DeferLogOnThisThread(LogLines* lines) { DeferredLines = lines; }

int Folders::ReportWriteFailures() {
  std::map<std::string, int, std::less<>> failed;
  {
    std::lock_guard<std::mutex> lock(State().Mutex);
    // Swapping empties the shared map under the lock, and the logging below runs without it.
    failed.swap(State().FailedWrites);
  }
  int total = 0;
  for (const auto& [path, count] : failed) {
    total += count;
    if (count > 1)
      Log::Error("storage: " + std::to_string(count) + " writes of " + path +
                 " failed this session");
  }
  return total;
}

std::uint64_t Folders::AtomicWriteCount() { return State().AtomicWrites.load(); }

bool Folders::WriteFileAtomic(const std::string& path, std::string_view bytes) {
  WriteFault fault;
  {
    std::lock_guard<std::mutex> lock(State().Mutex);
    // Copied so that the fault runs unlocked; FailWrite takes the same mutex, which is not
    // recursive.
    if (State().InjectedFault) fault = State().InjectedFault;
  }
  if (fault) {
    if (const int error = fault(path); error != 0)
      return FailWrite(path, "cannot create " + TemporaryPathFor(path), error);
  }
  const std::string temporary = TemporaryPathFor(path);
  // O_TRUNC empties a leftover from an earlier process that had the same pid. The umask narrows
  // the 0666 mode.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return FailWrite(path, "cannot create " + temporary, errno);

  auto abandon = [&](std::string_view step, int error) {
    ::unlink(temporary.c_str());
    return FailWrite(path, step, error);
  };
  if (!WriteAll(fd, bytes)) {
    // Saved first, since close and unlink may overwrite errno.
    const int error = errno;
    ::close(fd);
    return abandon("writing the temporary file failed", error);
  }
  // The data must be on disk before the rename makes it the file; otherwise a crash right
  // after the rename could leave an empty file under the old name.
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return abandon("flushing the temporary file failed", error);
  }
  // Some file systems report a delayed write error only at close, so the rename waits for this
  // result.
  if (::close(fd) != 0) return abandon("closing the temporary file failed", errno);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return abandon("rename failed", errno);

  // Makes the rename itself survive a power loss. The new file is already in place, so a
  // failure here is only worth a warning.
  const std::string folder = FolderOf(path);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0 || ::fsync(folderFd) != 0) {
    Report(LogLevel::Warning,
           "storage: wrote " + path + " but could not flush its folder: " + ErrnoText(errno));
  }
  if (folderFd >= 0) ::close(folderFd);
  NoteWritten(path);
  ++State().AtomicWrites;
  return true;
}

void Folders::RemoveStaleTemporaries(const std::string& path) {
  // Only the file name, because the entries below are compared by name within the folder.
  const std::string prefix = fs::path(path).filename().string() + std::string(kTemporaryMark);
  std::error_code error;
  // A folder that cannot be opened sets the error, so the loop does not start; a failing step ends
  // it.
  for (fs::directory_iterator it(FolderOf(path), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    pid_t pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    // Parsing stops at the first non-digit: "812" ends at the end of the name, "812.1" at the dot.
    // Names like "812x" or "812.1b" do not match the format and are left alone.
    const auto [stop, parsed] = std::from_chars(first, last, pid);
    // Zero and negative numbers would make kill address process groups instead of one process.
    if (parsed != std::errc() || pid <= 0) continue;
    if (stop != last) {
      // "<pid>.<n>": the n-th temporary of that process.
      std::uint64_t count = 0;
      if (*stop != '.') continue;
      const auto [end, counted] = std::from_chars(stop + 1, last, count);
      if (counted != std::errc() || end != last) continue;
    }
    // Another thread of this process may be writing its temporary right now, so its own pid is
    // skipped.
    if (pid == ::getpid() || !IsProcessGone(pid)) continue;
    std::error_code removeError;
    // A failed removal is ignored; the file stays for a later call.
    fs::remove(it->path(), removeError);
  }
}

}  // namespace engine
