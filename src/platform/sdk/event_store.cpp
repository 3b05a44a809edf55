/*
 * Keeps telemetry records in a local store without making the game wait for the disk. Append
 * numbers a record and queues it under the mutex; the worker thread in Run takes the whole queue,
 * writes it as one SQLite transaction and then raises the Done count that Flush waits for. A batch
 * that cannot be written is counted as dropped and not retried, and its message waits until the
 * game thread logs it. Reading and deleting work from a path over a connection of their own,
 * beside a running store. The browser build offers the same calls over lists in memory, written on
 * the calling thread.
 */
#include "platform/sdk/event_store.h"

#ifndef __EMSCRIPTEN__
#include <sqlite3.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "platform/engine/log.h"

namespace engine {
namespace {

#ifndef __EMSCRIPTEN__
// AUTOINCREMENT keeps row numbers growing even after deletions, so a reader can use the last row
// it saw as a cursor. The UNIQUE id is what lets the insert skip a record that is already stored.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS records ("
    " row INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, sdk TEXT NOT NULL,"
    " operation TEXT NOT NULL, fields TEXT NOT NULL, session TEXT NOT NULL,"
    " sequence INTEGER NOT NULL, game_time REAL NOT NULL, real_time REAL NOT NULL,"
    " wall_time REAL NOT NULL)";

#endif

// A session id that no other run shares. Never drawn from the game's seeded random source:
// telemetry must not change the simulation.
std::string NewSessionId() {
  std::random_device device;
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  // Two 32-bit draws fill the high and low halves, and the clock is mixed in so that runs differ
  // even where random_device repeats its numbers. The 64 bits print as 16 hex digits, which with
  // the final zero fill text: 0x1f gives 000000000000001f.
  std::uint64_t bits =
      (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ static_cast<std::uint64_t>(now);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
  return text;
}

// Seconds since the Unix epoch. The system clock can be set back, so order records by sequence or
// row, not by this.
double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

#ifdef __EMSCRIPTEN__
// The browser build has no SQLite and no worker threads: each store is a list of records in
// memory, keyed by its path, with the same rows, ids and bound; it lasts as long as the page.
struct MemoryFile {
  // Grows with each record and is not lowered by deletions, so row numbers are not reused, as with
  // AUTOINCREMENT.
  std::int64_t NextRow = 1;
  std::deque<EventRecord> Records;
};

// Created at first use and not owned by a store object, so a store opened later on the same path
// finds the earlier records.
std::map<std::string, MemoryFile>& MemoryFiles() {
  static std::map<std::string, MemoryFile> files;
  return files;
}
#else
// For statements whose rows are not needed. The error text stays with the connection, where
// sqlite3_errmsg finds it.
bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A sound database answers with the single row "ok"; a damaged one gives descriptions of its
// problems, so the first row decides. The text belongs to the statement and must be compared
// before finalize.
bool QuickCheckOk(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) return false;
  bool ok = sqlite3_step(stmt) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) == "ok";
  sqlite3_finalize(stmt);
  return ok;
}

// A NULL column comes back as a null pointer, which std::string cannot be built from, hence the
// empty string.
std::string Text(sqlite3_stmt* stmt, int column) {
  const unsigned char* t = sqlite3_column_text(stmt, column);
  return t ? reinterpret_cast<const char*>(t) : "";
}
#endif

}  // namespace

// Row is left out: it is a position in this local store, while Id identifies the record outside
// it.
nlohmann::json EventRecord::ToJson() const {
  return {{"id", Id},
          {"sdk", Sdk},
          {"operation", Operation},
          {"fields", Fields},
          {"session", Session},
          {"sequence", Sequence},
          {"game_time", GameTime},
          {"real_time", RealTime},
          {"wall_time", WallTime}};
}

#ifdef __EMSCRIPTEN__

EventStore::EventStore(std::string folder)
    : Path((std::filesystem::path(folder) / kFileName).string()), Session(NewSessionId()) {
  // Indexing creates the list when the path is new and leaves an existing one as it is.
  MemoryFiles()[Path];
}

EventStore::~EventStore() { ReportDrops(); }

// Without a worker, what is queued is written at once, on the game thread.
void EventStore::Run() {
  std::deque<EventRecord> batch;
  {
    std::lock_guard<std::mutex> lock(Mutex);
    batch.swap(Queue);
  }
  const size_t count = batch.size();
  WriteBatch(batch);
  std::lock_guard<std::mutex> lock(Mutex);
  Done += static_cast<std::int64_t>(count);
}

// Moves the records out of the batch, so the caller must take its size beforehand. Beyond the
// bound the oldest records go first, and they are not counted as dropped.
void EventStore::WriteBatch(std::deque<EventRecord>& batch) {
  MemoryFile& file = MemoryFiles()[Path];
  for (EventRecord& record : batch) {
    record.Row = file.NextRow++;
    file.Records.push_back(std::move(record));
  }
  while (static_cast<std::int64_t>(file.Records.size()) > kMaxRecords) file.Records.pop_front();
}

#else

EventStore::EventStore(std::string folder)
    : Path((std::filesystem::path(folder) / kFileName).string()), Session(NewSessionId()) {
  std::error_code ec;
  // An error here is not reported on its own; it shows up as a failure to open the database.
  std::filesystem::create_directories(folder, ec);
  if (!OpenDatabase()) {
    SetAside("it could not be read");
    if (!OpenDatabase())
      Log::Error("events: " + Path + " cannot be opened; this run's records are dropped");
  }
  // Started last, because Run uses the members set up above. It runs even without a database:
  // batches are then counted as dropped, and Flush still returns.
  Worker = std::thread([this] { Run(); });
}

EventStore::~EventStore() {
  {
    // Stopping is set under the mutex so that the worker cannot test its condition, miss the
    // change and then sleep through the notification.
    std::lock_guard<std::mutex> lock(Mutex);
    Stopping = true;
  }
  Wake.notify_all();
  // The worker empties the queue before it ends, so the database may be closed only after the
  // join, and drops from the last batch are reported after that.
  if (Worker.joinable()) Worker.join();
  if (Db) sqlite3_close(Db);
  ReportDrops();
}

EventStore* EventStore::Current() {
  World* world = World::Current();
  return world ? world->GetService<EventStore>() : nullptr;
}

// On failure Db is left null, which WriteBatch tests. SQLite can hand back a handle even when
// opening fails, and that handle must be closed too.
bool EventStore::OpenDatabase() {
  if (sqlite3_open_v2(Path.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    if (Db) sqlite3_close(Db);
    Db = nullptr;
    return false;
  }
  // Waits up to 2000 ms for a lock held by another connection, such as the one Delete opens,
  // before a statement fails as busy.
  sqlite3_busy_timeout(Db, 2000);
  // Opening does not yet read the file, so content that is not a database is first noticed by this
  // check.
  if (!QuickCheckOk(Db) || !Exec(Db, kSchema)) {
    sqlite3_close(Db);
    Db = nullptr;
    return false;
  }
  // With a write-ahead log, Read can work while the worker writes. NORMAL syncs less often: a
  // power cut may lose the latest commits but does not corrupt the file. The results are ignored,
  // as the store also works without these settings.
  Exec(Db, "PRAGMA journal_mode=WAL");
  Exec(Db, "PRAGMA synchronous=NORMAL");
  return true;
}

// One damaged copy is kept: an earlier one is removed first. Does nothing when there is no file,
// for example when the folder could not be made.
void EventStore::SetAside(const std::string& why) {
  std::error_code ec;
  if (!std::filesystem::exists(Path, ec)) return;
  const std::string aside = Path + ".damaged";
  std::filesystem::remove(aside, ec);
  std::filesystem::rename(Path, aside, ec);
  // The side files belong to the old database; left in place, they could be taken for those of the
  // new one with the same name.
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(Path + suffix, ec);
  Log::Error("events: " + Path + " was set aside as " + aside + " because " + why +
             "; a new store is started");
}

#endif

void EventStore::Append(std::string_view sdk, std::string_view operation, nlohmann::json fields,
                        double game_time, double real_time) {
  EventRecord record;
  record.Sdk = std::string(sdk);
  record.Operation = std::string(operation);
  record.Fields = std::move(fields);
  record.Session = Session;
  record.GameTime = game_time;
  record.RealTime = real_time;
  record.WallTime = WallSeconds();
  {
    // Number, id and place in the queue are taken under one lock, so queue order is sequence order
    // even with several callers. Sequence 7 gives the session id followed by "-7".
    std::lock_guard<std::mutex> lock(Mutex);
    record.Sequence = NextSequence++;
    record.Id = Session + "-" + std::to_string(record.Sequence);
    Queue.push_back(std::move(record));
    ++Appended;
  }
#ifdef __EMSCRIPTEN__
  // The lock above has been released by now; Run takes the same mutex, which is not recursive.
  Run();
#else
  Wake.notify_one();
#endif
}

void EventStore::Flush() {
  std::unique_lock<std::mutex> lock(Mutex);
  // Done also counts dropped records, so a failing disk does not block here for ever. With 5
  // appended and 3 done, the wait ends when a batch of 2 is finished. Records appended meanwhile
  // prolong it.
  Written.wait(lock, [this] { return Done >= Appended; });
  // ReportDrops locks the mutex itself.
  lock.unlock();
  ReportDrops();
}

std::int64_t EventStore::GetAppendedCount() const {
  std::lock_guard<std::mutex> lock(Mutex);
  return Appended;
}

// Counts records of failed batches, not old ones removed to keep the store within its bound.
std::int64_t EventStore::GetDroppedCount() const {
  std::lock_guard<std::mutex> lock(Mutex);
  return Dropped;
}

#ifndef __EMSCRIPTEN__
void EventStore::Run() {
  std::deque<EventRecord> batch;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(Mutex);
      // The condition is tested under the lock, so a record queued before the wait starts is not
      // missed and a spurious wake-up does no harm.
      Wake.wait(lock, [this] { return Stopping || !Queue.empty(); });
      // Stopping alone does not end the loop: what is still queued is written first.
      if (Queue.empty() && Stopping) return;
      // The swap holds the lock only briefly, so Append does not wait for the disk. The write
      // below must run unlocked, as NoteDropped takes the mutex.
      batch.swap(Queue);
    }
    const size_t count = batch.size();
    WriteBatch(batch);
    batch.clear();
    {
      std::lock_guard<std::mutex> lock(Mutex);
      Done += static_cast<std::int64_t>(count);
    }
    Written.notify_all();
  }
}

// The batch is one transaction: it is stored whole or counted as dropped whole, and one commit
// serves many records.
void EventStore::WriteBatch(std::deque<EventRecord>& batch) {
  if (!Db) return NoteDropped(batch.size(), "the store is not open");
  sqlite3_stmt* stmt = nullptr;
  if (!Exec(Db, "BEGIN") ||
      sqlite3_prepare_v2(Db,
                         "INSERT OR IGNORE INTO records (id, sdk, operation, fields, session,"
                         " sequence, game_time, real_time, wall_time)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         -1, &stmt, nullptr) != SQLITE_OK) {
    Exec(Db, "ROLLBACK");
    return NoteDropped(batch.size(), sqlite3_errmsg(Db));
  }
  bool ok = true;
  for (const EventRecord& r : batch) {
    const std::string fields = r.Fields.dump();
    // Parameters count from 1, while result columns in Read count from 0. SQLITE_TRANSIENT makes
    // SQLite copy the text, so the strings need not outlive the call.
    sqlite3_bind_text(stmt, 1, r.Id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, r.Sdk.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, r.Operation.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, fields.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 5, r.Session.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 6, r.Sequence);
    sqlite3_bind_double(stmt, 7, r.GameTime);
    sqlite3_bind_double(stmt, 8, r.RealTime);
    sqlite3_bind_double(stmt, 9, r.WallTime);
    // An id already in the table is ignored and still ends in SQLITE_DONE, so a duplicate does not
    // fail the batch.
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    // The statement must be reset before it can be bound again for the next record.
    sqlite3_reset(stmt);
    if (!ok) break;
  }
  sqlite3_finalize(stmt);
  if (!ok || !Exec(Db, "COMMIT")) {
    // Copied before ROLLBACK, which would replace the connection's message with its own result.
    const std::string why = sqlite3_errmsg(Db);
    Exec(Db, "ROLLBACK");
    return NoteDropped(batch.size(), why);
  }
  // Bounds by row number, not by count: were the bound 100 and the highest row 250, rows up to 150
  // would go and 151 to 250 stay. Gaps left by Delete are not made up for. If this fails, the
  // batch remains stored and the next one tries again.
  const std::string bound = "DELETE FROM records WHERE row <= (SELECT MAX(row) FROM records) - " +
                            std::to_string(kMaxRecords);
  Exec(Db, bound.c_str());
}

#endif

// Runs on the worker and must be called without the mutex held.
void EventStore::NoteDropped(size_t count, const std::string& why) {
  std::lock_guard<std::mutex> lock(Mutex);
  Dropped += static_cast<std::int64_t>(count);
  // One line per session: a full disk would otherwise fill the log instead. The game thread
  // writes it (ReportDrops), the log is not the worker's.
  if (!DropReported)
    PendingReport =
        "events: records dropped, " + Path + " cannot be written (" + why + "); the game goes on";
  DropReported = true;
}

// Takes the message out under the lock, so it is logged once, and logs after releasing it so the
// worker is not held up. Flush and the destructor call this, so a drop stays unlogged until one of
// them runs.
void EventStore::ReportDrops() {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(Mutex);
    line.swap(PendingReport);
  }
  if (!line.empty()) Log::Error(line);
}

#ifdef __EMSCRIPTEN__

// Returns copies in row order. A negative limit means no limit, as in SQLite, and an empty sdk
// matches all of them.
std::vector<EventRecord> EventStore::Read(const std::string& path, std::string_view sdk,
                                          std::int64_t after_row, std::int64_t limit) {
  std::vector<EventRecord> out;
  const auto file = MemoryFiles().find(path);
  if (file == MemoryFiles().end()) return out;
  for (const EventRecord& record : file->second.Records) {
    if (limit >= 0 && static_cast<std::int64_t>(out.size()) >= limit) break;
    if (record.Row > after_row && (sdk.empty() || record.Sdk == sdk)) out.push_back(record);
  }
  return out;
}

// False means there is no store at that path; ids that are not found are ignored.
bool EventStore::Delete(const std::string& path, const std::vector<std::string>& ids) {
  const auto file = MemoryFiles().find(path);
  if (file == MemoryFiles().end()) return false;
  const std::set<std::string> gone(ids.begin(), ids.end());
  std::erase_if(file->second.Records,
                [&](const EventRecord& record) { return gone.count(record.Id) > 0; });
  return true;
}

#else

// To page through a store, pass the Row of the last record received as after_row. Read-only
// opening does not create a missing file; that case and a failed query both give an empty result.
std::vector<EventRecord> EventStore::Read(const std::string& path, std::string_view sdk,
                                          std::int64_t after_row, std::int64_t limit) {
  std::vector<EventRecord> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    if (db) sqlite3_close(db);
    return out;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* stmt = nullptr;
  const char* sql =
      "SELECT row, id, sdk, operation, fields, session, sequence, game_time, real_time,"
      " wall_time FROM records WHERE row > ? AND (? = '' OR sdk = ?) ORDER BY row LIMIT ?";
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
    // Bound twice below: once for the test that switches the filter off, once for the comparison.
    // A negative limit makes SQLite return all matching rows.
    const std::string filter(sdk);
    sqlite3_bind_int64(stmt, 1, after_row);
    sqlite3_bind_text(stmt, 2, filter.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, filter.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 4, limit);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      EventRecord r;
      r.Row = sqlite3_column_int64(stmt, 0);
      r.Id = Text(stmt, 1);
      r.Sdk = Text(stmt, 2);
      r.Operation = Text(stmt, 3);
      // With exceptions turned off, text that is not JSON gives a discarded value instead of
      // ending the whole read.
      r.Fields = nlohmann::json::parse(Text(stmt, 4), nullptr, false);
      r.Session = Text(stmt, 5);
      r.Sequence = sqlite3_column_int64(stmt, 6);
      r.GameTime = sqlite3_column_double(stmt, 7);
      r.RealTime = sqlite3_column_double(stmt, 8);
      r.WallTime = sqlite3_column_double(stmt, 9);
      out.push_back(std::move(r));
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// All or nothing: one failing id rolls back the others. An id that is not stored deletes no row
// and is no failure, and an empty list succeeds. Without the CREATE flag a missing file gives
// false.
bool EventStore::Delete(const std::string& path, const std::vector<std::string>& ids) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    if (db) sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* stmt = nullptr;
  bool ok = Exec(db, "BEGIN") && sqlite3_prepare_v2(db, "DELETE FROM records WHERE id = ?", -1,
                                                    &stmt, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < ids.size(); ++i) {
    sqlite3_bind_text(stmt, 1, ids[i].c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  ok = ok && Exec(db, "COMMIT");
  if (!ok) Exec(db, "ROLLBACK");
  sqlite3_close(db);
  return ok;
}

#endif

std::int64_t PrintEvents(std::ostream& out, const std::string& folder, std::string_view sdk,
                         std::int64_t tail, bool as_json) {
  const std::string path = (std::filesystem::path(folder) / EventStore::kFileName).string();
  std::vector<EventRecord> records = EventStore::Read(path, sdk);
  size_t first = 0;
  // With 10 records and a tail of 3, first is 7 and records 7 to 9 are printed. A tail of 0 or
  // less, or one not below the count, prints them all.
  if (tail > 0 && records.size() > static_cast<size_t>(tail))
    first = records.size() - static_cast<size_t>(tail);
  for (size_t i = first; i < records.size(); ++i) {
    const EventRecord& r = records[i];
    if (as_json) {
      out << r.ToJson().dump() << '\n';
      continue;
    }
    char clock[32];
    // Pads to nine characters so the columns line up: 12.5 prints as three spaces and 12.500.
    std::snprintf(clock, sizeof clock, "%9.3f", r.RealTime);
    out << r.Id << ' ' << clock << ' ' << r.Sdk << ' ' << r.Operation << ' ' << r.Fields.dump()
        << '\n';
  }
  return static_cast<std::int64_t>(records.size() - first);
}

// The world owns the store; the reference is good only while the world keeps the service.
EventStore& InstallEventStore(World& world, const std::string& folder) {
  return *world.AddService(std::make_unique<EventStore>(folder));
}

}  // namespace engine
