// The two folders the game knows about, and the small file operations it performs on them.
//
// The persistent data folder holds everything the game writes (preferences, scene info, SDK
// logs). It comes from `--data-dir`, or defaults to "entourage" under the user's data home,
// and is created the first time it is asked for. The package folder is the read-only
// `content/` directory shipped with the game. Writes are atomic: a reader, or the next run
// after a crash, sees either the old file or the new one, never a mix.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace engine {

class Folders {
 public:
  // The folders the game uses; main sets them from the command line before the first frame.
  static Folders& Global();

  void SetDataFolder(std::string path);
  // Creates the folder on first use (logging an error if it cannot), so callers can write
  // straight into it.
  const std::string& GetDataFolder();

  void SetPackageFolder(std::string path);
  const std::string& GetPackageFolder() const { return PackageFolder; }

  // The packaged-file read: a blocking, plain read of `relative` under the package folder.
  // Absolute paths and paths that climb out with ".." are refused and logged.
  std::optional<std::string> ReadPackageFile(std::string_view relative) const;

  // $XDG_DATA_HOME/entourage, else $HOME/.local/share/entourage; empty when neither is set
  // (then nothing is saved: the current folder is never taken instead).
  static std::string DefaultDataFolder();

  // The platform join: an absolute `b` replaces `a`, and exactly one separator sits between.
  static std::string PathJoin(std::string_view a, std::string_view b);
  // True for a regular file (or a link to one); folders do not count.
  static bool FileExists(const std::string& path);
  // The whole file as bytes; nullopt if it is missing or unreadable (the latter is logged).
  static std::optional<std::string> ReadTextFile(const std::string& path);
  // Replaces `path` with `bytes` through a temporary file in the same folder that is flushed
  // to disk before it is renamed over the target. Safe from any thread (each call has its own
  // temporary). On failure the old file is untouched, the
  // temporary is removed, an error naming the file is logged, and the result is false.
  // A path's first failure of the session is logged; later ones are counted (see
  // ReportWriteFailures) until a write of it works again.
  static bool WriteFileAtomic(const std::string& path, std::string_view bytes);
  // The seam for write faults: while set, every atomic write asks it first and fails with the
  // errno it returns (0: go on). Tests use it to fail writes whoever runs them, root included.
  using WriteFault = std::function<int(const std::string& path)>;
  static void SetWriteFault(WriteFault fault);
  // Logs, for each path whose writes failed more than once, how many failed; returns the total
  // number of failed writes and starts counting afresh. Called at the end of a session.
  static int ReportWriteFailures();
  // How many WriteFileAtomic calls have succeeded in this process; a front end whose storage
  // must be synced after a write (the browser's) watches it.
  static std::uint64_t AtomicWriteCount();
  // While set on a thread, the lines the atomic write would log on it are kept in `lines`
  // instead: a writer thread hands them to the game thread, whose log it is.
  using LogLines = std::vector<std::pair<LogLevel, std::string>>;
  static void DeferLogOnThisThread(LogLines* lines);
  // Removes temporaries of `path` left behind by writers that were killed mid-write. A live
  // process's temporary is left alone.
  static void RemoveStaleTemporaries(const std::string& path);

 private:
  std::string DataFolder;
  bool DataFolderReady = false;
  std::string PackageFolder;
};

}  // namespace engine
