// The local event store every analytics SDK writes to: one SQLite database in the persistent
// data folder ("events.db"). The game thread only enqueues a record (Append); a worker thread
// writes the queue in batches, one transaction each, so a frame never waits for the disk.
//
// Promises:
// - every record carries an id unique across runs (session id + sequence number), so a
//   collector can de-duplicate; records are read back in the order they were appended;
// - a damaged database is set aside ("events.db.damaged") with one log line and a new one is
//   started; a full disk or a read-only folder drops records with one log line per session;
//   neither ever stops the game;
// - the store is bounded: beyond kMaxRecords the oldest records are deleted (an uploader
//   that keeps up never gets near it).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/world.h"

struct sqlite3;

namespace engine {

struct EventRecord {
  std::int64_t Row = 0;       // position in the store (the order of appending)
  std::string Id;             // "<session>-<sequence>"
  std::string Sdk;            // "gameanalytics", "appevents", "attribution"
  std::string Operation;      // the SDK operation, e.g. "design"
  nlohmann::json Fields;      // the operation's fields
  std::string Session;        // the run that wrote it
  std::int64_t Sequence = 0;  // 1-based within the session
  double GameTime = 0;        // seconds, game clock
  double RealTime = 0;        // seconds, real clock since start
  double WallTime = 0;        // seconds since the epoch

  nlohmann::json ToJson() const;
};

class EventStore : public WorldService {
 public:
  static constexpr std::int64_t kMaxRecords = 100000;
  static constexpr const char* kFileName = "events.db";

  // Opens (or creates) the store in `folder`; the worker starts at once.
  explicit EventStore(std::string folder);
  ~EventStore() override;  // writes what is queued, then stops the worker

  // The store of the running world, or null.
  static EventStore* Current();

  // Game thread: queues one record and returns at once.
  void Append(std::string_view sdk, std::string_view operation, nlohmann::json fields,
              double game_time, double real_time);
  // Waits until everything appended so far is written (tests, shutdown, the events command).
  void Flush();

  const std::string& GetSessionId() const { return Session; }
  const std::string& GetPath() const { return Path; }
  std::int64_t GetAppendedCount() const;
  std::int64_t GetDroppedCount() const;
  void OnEndFrame() override { ReportDrops(); }

  // Reading (any thread; opens its own connection). Oldest first, at most `limit` records
  // after row `after_row`; `sdk` empty means every SDK.
  static std::vector<EventRecord> Read(const std::string& path, std::string_view sdk = {},
                                       std::int64_t after_row = 0, std::int64_t limit = -1);
  // Deletes the records whose ids are given (what a collector acknowledged).
  static bool Delete(const std::string& path, const std::vector<std::string>& ids);

 private:
  void Run();
  bool OpenDatabase();
  void SetAside(const std::string& why);
  void WriteBatch(std::deque<EventRecord>& batch);
  void NoteDropped(size_t count, const std::string& why);
  void ReportDrops();

  std::string Path;
  std::string Session;
  std::int64_t NextSequence = 1;
  sqlite3* Db = nullptr;  // worker thread only

  mutable std::mutex Mutex;
  std::condition_variable Wake;
  std::condition_variable Written;
  std::deque<EventRecord> Queue;
  std::int64_t Appended = 0;
  std::int64_t Done = 0;  // written or dropped
  std::int64_t Dropped = 0;
  bool DropReported = false;
  std::string PendingReport;
  bool Stopping = false;
  std::thread Worker;
};

// Prints the records of the store in `folder`, oldest first: one line each, or one JSON object
// per line. `tail` > 0 keeps only the last ones. Returns the number printed.
std::int64_t PrintEvents(std::ostream& out, const std::string& folder, std::string_view sdk,
                         std::int64_t tail, bool as_json);

// Installs the store for `folder` into `world` (the folder is created when missing).
EventStore& InstallEventStore(World& world, const std::string& folder);

}  // namespace engine
