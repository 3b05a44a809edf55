// The event store: records come back in order with ids unique across runs; a damaged store
// is set aside and a new one started; a folder that cannot be written drops records with one
// log line per session and never stops the game.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

// Writes records through the store, closes or flushes it, and reads its file back to see what
// reached the disk. Append just hands a record over, so a test reads either after Flush or after
// the store's destructor has run. The order checks depend on sequence numbers that start at 1 in
// each session.
TEST(EventStore, RecordsComeBackInOrderWithIdsUniqueAcrossSessions) {
  const std::string folder = FreshFolder("entourage-store");
  std::string first_session;
  for (int run = 0; run < 2; ++run) {
    engine::EventStore store(folder);
    if (run == 0) first_session = store.GetSessionId();
    // The first run is compared with an empty string, so its id must not be empty; the second run
    // must differ from the first.
    EXPECT_NE(store.GetSessionId(), run == 1 ? first_session : std::string());
    for (int i = 0; i < 50; ++i) store.Append("gameanalytics", "design", {{"n", i}}, i, i);
  }
  std::vector<engine::EventRecord> records =
      engine::EventStore::Read(folder + "/" + engine::EventStore::kFileName);
  ASSERT_EQ(records.size(), 100u);
  std::set<std::string> ids;
  for (size_t i = 0; i < records.size(); ++i) {
    ids.insert(records[i].Id);
    // Numbering restarts with the second run: index 73 is its 24th record, with n 23 and sequence
    // 24.
    EXPECT_EQ(records[i].Fields["n"], static_cast<int>(i % 50));
    EXPECT_EQ(records[i].Sequence, static_cast<std::int64_t>(i % 50 + 1));
  }
  EXPECT_EQ(ids.size(), 100u);
  std::filesystem::remove_all(folder);
}

TEST(EventStore, ADamagedStoreIsSetAsideAndANewOneStarted) {
  const std::string folder = FreshFolder("entourage-store");
  const std::string path = folder + "/" + engine::EventStore::kFileName;
  // The temporary stream closes at the end of this statement, so the 8192 bytes are on disk before
  // the store opens the file.
  std::ofstream(path) << std::string(8192, 'x');
  LogCapture log;
  {
    engine::EventStore store(folder);
    store.Append("appevents", "activateApp", nlohmann::json::object(), 0, 0);
  }
  EXPECT_EQ(log.Count("was set aside"), 1);
  EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
  EXPECT_EQ(engine::EventStore::Read(path).size(), 1u);
  std::filesystem::remove_all(folder);
}

TEST(EventStore, AFolderThatCannotBeWrittenDropsRecordsWithOneLinePerSession) {
  // Root writes into read-only folders; nobody can create a folder under /proc.
  const bool root = geteuid() == 0;
  const std::string folder = root ? "/proc/entourage-no-store" : FreshFolder("entourage-store");
  if (!root) chmod(folder.c_str(), 0500);
  LogCapture log;
  {
    engine::EventStore store(folder);
    for (int i = 0; i < 20; ++i) store.Append("gameanalytics", "design", {{"n", i}}, 0, 0);
    store.Flush();
    // Flush returns although nothing can be written, and by then the twenty records have been
    // counted as dropped.
    EXPECT_EQ(store.GetDroppedCount(), 20);
  }
  // Counted after the store is gone, so a line written while closing is included.
  EXPECT_EQ(log.Count("records dropped"), 1);
  if (root) return;
  chmod(folder.c_str(), 0700);
  std::filesystem::remove_all(folder);
}

TEST(EventStore, AppendReturnsBeforeTheDiskIsTouched) {
  const std::string folder = FreshFolder("entourage-store");
  engine::EventStore store(folder);
  for (int i = 0; i < 2000; ++i) store.Append("gameanalytics", "design", {{"n", i}}, 0, 0);
  // This counts records handed over, not written, so it is exact before Flush.
  EXPECT_EQ(store.GetAppendedCount(), 2000);
  store.Flush();
  EXPECT_EQ(engine::EventStore::Read(store.GetPath()).size(), 2000u);
  std::filesystem::remove_all(folder);
}

TEST(EventStore, StaysBoundedByDroppingTheOldestRecords) {
  const std::string folder = FreshFolder("entourage-store");
  engine::EventStore store(folder);
  // Fifty records more than fit push out sequences 1 to 50, so the oldest one left is 51 and the
  // newest keeps its number.
  const std::int64_t total = engine::EventStore::kMaxRecords + 50;
  for (std::int64_t i = 0; i < total; ++i) store.Append("gameanalytics", "design", {}, 0, 0);
  store.Flush();
  std::vector<engine::EventRecord> records = engine::EventStore::Read(store.GetPath());
  ASSERT_EQ(static_cast<std::int64_t>(records.size()), engine::EventStore::kMaxRecords);
  EXPECT_EQ(records.front().Sequence, 51);
  EXPECT_EQ(records.back().Sequence, total);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace entourage::test
