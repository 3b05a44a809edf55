// The preference store: named ints, floats and texts that survive restarts.
//
// The store lives in memory and is written as one file, "prefs.json", in the persistent data
// folder. Game code never flushes: the frame loop calls SaveIfDirty() at the end of every
// frame, and Close() or the destructor write whatever is still pending. Every save replaces
// the file atomically, so a crash at any moment leaves the previous save intact. A file that
// cannot be understood is renamed aside (never deleted), reported once, and the game starts
// from defaults; a single bad entry is reported and skipped. Main thread only.
//
// The disk work is a writer thread's: the frame that changes a value only hands the changed
// records over (no file is touched on the game thread), the writer applies them to its own copy
// of the store and writes it, and changes that arrive while it is writing go out together in
// its next write. Reads always see the newest values at once. Save, Close, Load and the
// destructor wait for the writer, so a quit never leaves a change unwritten. The writer's log
// lines are written by the game thread, at its next save call. Builds without threads (the
// browser's) write on the game thread, as before.
//
// The file, version 1 (floats are stored exactly; non-finite floats as "nan", "inf", "-inf"):
//   { "version": 1,
//     "entries": { "Coins": { "int": 120 }, "AppVersionKey": { "text": "1.4" },
//                  "Volume": { "float": 0.5 } } }
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class PrefKind { None, Int, Float, Text };

class Prefs {
 public:
  static constexpr std::string_view kFileName = "prefs.json";
  static constexpr int kFormatVersion = 1;
  using Value = std::variant<std::int32_t, float, std::string>;

  // The game's store. The first call loads it from Folders::Global()'s data folder, so the
  // folders must be set before anything reads a preference.
  static Prefs& Global();

  // An unbound store keeps values in memory only, until Load gives it a folder.
  Prefs();
  explicit Prefs(const std::string& folder);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Writes any pending changes of the current folder, then replaces every value with what
  // `folder` holds.
  void Load(const std::string& folder);
  // Writes the store now and waits for the disk. False (and logged) when there is no folder or
  // the write failed; the old file then stays as it was.
  bool Save();
  // The end-of-frame hook: hands the frame's changes to the writer and returns. A failed save is
  // not retried every frame, only after the next change (or by Save/Close), so a full disk is
  // reported once rather than at frame rate.
  void SaveIfDirty();
  // Waits until everything handed to the writer is written (or has failed) and logs what the
  // writer reported.
  void WaitForWrites();
  // Writes pending changes and unbinds from the folder. Values stay readable; later changes
  // are kept in memory only.
  void Close();

  bool HasKey(std::string_view key) const;
  // A missing key, or a key holding another kind of value, reads as `fallback`.
  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  // Setting a key gives it the new kind, whatever it held before.
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // For the `prefs list` and `prefs get` commands.
  std::vector<std::string> Keys() const;  // sorted
  PrefKind GetKind(std::string_view key) const;
  static std::string_view KindName(PrefKind kind);  // "int", "float", "text", "none"
  std::optional<std::string> GetValueText(std::string_view key) const;

  // True while some change is not on disk yet (still in memory, being written, or failed).
  bool IsDirty() const;
  // Empty while unbound.
  const std::string& GetFilePath() const { return FilePath; }

 private:
  // One change as the writer replays it on its copy of the store.
  struct Change {
    enum class Op : std::uint8_t { Set, Erase, Clear };
    Op Kind = Op::Set;
    std::string Key;
    Value NewValue;
  };
  struct Writer;

  void Put(std::string_view key, Value value);
  Change& Record(Change::Op kind, std::string_view key);
  // Gives the writer the changes recorded since the last hand-over and asks for a write;
  // returns the request's ticket.
  std::uint64_t HandOver();
  // Waits for the write of `ticket` (or a later one); false if it failed.
  bool WaitFor(std::uint64_t ticket);
  void ReportWriterLines();
  void ReadFile();
  // False with `problem` set when the text is not a store of a known version.
  bool ParseStore(const std::string& text, std::string& problem);
  void SetAsideDamaged(const std::string& problem);

  std::map<std::string, Value, std::less<>> Entries;
  std::string Folder;
  std::string FilePath;
  // Changes made (counted), and the count at the last hand-over to the writer.
  std::uint64_t Generation = 0;
  std::uint64_t HandedGeneration = 0;
  // The changes since the last hand-over; the first ChangeCount are live, the rest are kept for
  // their buffers.
  std::vector<Change> Changes;
  std::size_t ChangeCount = 0;
  std::unique_ptr<Writer> Background;
};

}  // namespace engine
