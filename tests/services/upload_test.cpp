// Uploading to a collector on 127.0.0.1: every record arrives exactly once across a collector
// outage, collector faults, a lost acknowledgement, and a SIGKILL of the game mid-run.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/sdk/event_uploader.h"
#include "telemetry_fixture.h"

namespace entourage::test {
namespace {

using namespace std::chrono_literals;

// Polls every 20 ms until the predicate holds. The last call, after the deadline, counts a
// condition that came true during the final sleep.
template <class Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 20000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return pred();
}

// The ids in the collector's file, and how often each occurs.
std::map<std::string, int> CollectedIds(const std::string& file) {
  std::map<std::string, int> ids;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a line that does not parse, such as one only half written, yields a
    // discarded value, which is_object() rejects.
    nlohmann::json r = nlohmann::json::parse(line, nullptr, false);
    if (r.is_object() && r.contains("id")) ++ids[r["id"].get<std::string>()];
  }
  return ids;
}

// Opens the store by path, so it can also count what another process left there. Rows go away once
// acknowledged, so zero means everything was delivered.
size_t Pending(const std::string& store_path) {
  return engine::EventStore::Read(store_path).size();
}

class Upload : public ::testing::Test {
 protected:
  // OutFile is built from Folder, so Folder must stay declared before it.
  Upload() : Folder(FreshFolder("entourage-upload")), OutFile(Folder + "/collected.jsonl") {}
  ~Upload() override { std::filesystem::remove_all(Folder); }
  std::string Folder;
  std::string OutFile;
};

TEST_F(Upload, EveryRecordArrivesOnceAcrossAnOutageFaultsAndALostAcknowledgement) {
  engine::EventCollector collector(OutFile);
  // Port 0 lets the system pick a free port; the restart below reuses that number because the
  // uploader's URL is fixed.
  ASSERT_TRUE(collector.Start(0));
  const int port = collector.GetPort();
  engine::EventStore store(Folder + "/game");
  engine::EventUploader uploader(store.GetPath(), "http://127.0.0.1:" + std::to_string(port));
  int appended = 0;
  auto append = [&](int n) {
    // The counter runs on across batches, so each record has its own n and the final total is 500
    // + 300 + 5 * 50 = 1050.
    for (int i = 0; i < n; ++i) store.Append("gameanalytics", "design", {{"n", appended++}}, 0, 0);
    store.Flush();
  };
  append(500);
  ASSERT_TRUE(WaitFor([&] { return Pending(store.GetPath()) == 0; }));

  collector.Stop();  // outage
  append(300);
  ASSERT_TRUE(WaitFor([&] { return uploader.GetFailedAttempts() >= 2; }));
  EXPECT_EQ(Pending(store.GetPath()), 300u);  // nothing deleted without an acknowledgement
  ASSERT_TRUE(collector.Start(port));
  ASSERT_TRUE(WaitFor([&] { return Pending(store.GetPath()) == 0; }));

  using Fault = engine::EventCollector::Fault;
  for (Fault fault :
       {Fault::Error500, Fault::Garbage, Fault::Close, Fault::Hang, Fault::StoreThenFail}) {
    collector.SetFault(fault);
    const std::int64_t failures = uploader.GetFailedAttempts();
    append(50);
    ASSERT_TRUE(WaitFor([&] { return uploader.GetFailedAttempts() > failures; }))
        << static_cast<int>(fault);
    // Holds for StoreThenFail too: the collector has the records, but the sender saw a failure and
    // must keep its rows to send again.
    EXPECT_EQ(Pending(store.GetPath()), 50u) << static_cast<int>(fault);
    collector.SetFault(Fault::None);
    ASSERT_TRUE(WaitFor([&] { return Pending(store.GetPath()) == 0; })) << static_cast<int>(fault);
  }
  EXPECT_GT(collector.GetDuplicateCount(), 0);  // the lost acknowledgement's batch came again

  std::map<std::string, int> ids = CollectedIds(OutFile);
  EXPECT_EQ(ids.size(), static_cast<size_t>(appended));
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
}

TEST_F(Upload, NothingIsLostWithoutACollector) {
  {
    // The inner scope destroys the uploader first and then the store, so the count below reads
    // what is left on disk after shutdown.
    engine::EventStore store(Folder + "/game");
    engine::EventUploader uploader(store.GetPath(), "http://127.0.0.1:9");
    for (int i = 0; i < 100; ++i) store.Append("appevents", "logEvent", {{"n", i}}, 0, 0);
    store.Flush();
  }
  EXPECT_EQ(Pending(Folder + "/game/events.db"), 100u);
}

// Runs the game binary headless with the collector set; returns its pid.
pid_t StartGame(const std::string& data_dir, int port, int levels) {
  // The strings are built before fork because the parent may have other threads; the child then
  // makes only async-signal-safe calls up to execl.
  const std::string binary = std::string(ENTOURAGE_BINARY_DIR) + "/src/entourage";
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  const std::string level_text = std::to_string(levels);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(binary.c_str(), binary.c_str(), "autoplay", "--levels", level_text.c_str(), "--data-dir",
          data_dir.c_str(), "--collector", url.c_str(), nullptr);
    // Reached only if execl fails. _exit leaves without running the test process's exit handlers
    // or flushing its copied buffers.
    _exit(127);
  }
  return pid;
}

TEST_F(Upload, AKilledGameLosesAndDuplicatesNothingThatWasStored) {
  engine::EventCollector collector(OutFile);
  ASSERT_TRUE(collector.Start(0));
  const std::string data = Folder + "/game";
  // Slow acknowledgements keep batches in flight when the kill comes.
  collector.SetFault(engine::EventCollector::Fault::StoreThenFail);
  pid_t game = StartGame(data, collector.GetPort(), 3);
  ASSERT_GT(game, 0);
  std::this_thread::sleep_for(300ms);
  kill(game, SIGKILL);
  int status = 0;
  waitpid(game, &status, 0);
  // Shows the kill hit a running game: one that had already finished would report a normal exit
  // here.
  ASSERT_TRUE(WIFSIGNALED(status));
  collector.SetFault(engine::EventCollector::Fault::None);

  game = StartGame(data, collector.GetPort(), 1);  // the next start sends what was left
  waitpid(game, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_TRUE(WaitFor([&] { return Pending(data + "/events.db") == 0; }));

  // Per run (session), the records collected are 1..N with no gap, each exactly once.
  std::map<std::string, std::set<long long>> sessions;
  for (const auto& [id, count] : CollectedIds(OutFile)) {
    EXPECT_EQ(count, 1) << id;
    // Splits at the last dash, so a session name may itself contain dashes: "a-b-12" gives session
    // "a-b" and number 12.
    const size_t dash = id.rfind('-');
    sessions[id.substr(0, dash)].insert(std::stoll(id.substr(dash + 1)));
  }
  ASSERT_EQ(sessions.size(), 2u);
  for (const auto& [session, seqs] : sessions) {
    // The set is sorted and free of repeats, so starting at 1 with the largest equal to the size
    // rules out gaps: {1, 2, 4} has largest 4 but size 3.
    EXPECT_EQ(*seqs.begin(), 1);
    EXPECT_EQ(static_cast<size_t>(*seqs.rbegin()), seqs.size()) << session;
  }
}

}  // namespace
}  // namespace entourage::test
