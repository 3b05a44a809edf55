// Sends the event store's records to a collector over HTTP: a background thread posts the
// oldest pending records as one JSON batch ({"records": [...]}) and deletes them from the
// store only once the collector acknowledges their ids ({"ack": [ids]}). A collector that is
// down, answers an error, hangs or answers garbage is retried later with a growing delay
// (0.25 s doubling up to 8 s). Nothing here runs on the game thread. Records survive
// restarts until acknowledged, and each carries an id the collector de-duplicates on, so
// every record reaches the collector exactly once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/world.h"

struct EntourageHttpAnswer;

namespace engine {

class EventUploader : public WorldService {
 public:
  static constexpr int kBatchSize = 200;
  static constexpr double kMinBackoffSec = 0.25;
  static constexpr double kMaxBackoffSec = 8;
  static constexpr double kRequestTimeoutSec = 2;
  static constexpr double kShutdownDrainSec = 2;

  // `store_path`: the event store's database; `collector_url`: http://host:port (the batch
  // goes to its /events).
  EventUploader(std::string store_path, std::string collector_url);
  ~EventUploader() override;  // one last drain (bounded), then stops

  std::int64_t GetUploadedCount() const { return Uploaded.load(); }
  std::int64_t GetFailedAttempts() const { return Failures.load(); }
  // Wakes the thread (new records were stored).
  void Nudge();

  // One attempt: posts one batch and deletes what was acknowledged. Returns the number of
  // records acknowledged, 0 when there was nothing to send, -1 on a failure.
  int UploadOnce();

 private:
  void Run();
  std::string StorePath;
  std::string Host;
  int Port = 0;
  bool Valid = false;
  std::atomic<std::int64_t> Uploaded{0};
  std::atomic<std::int64_t> Failures{0};
  std::mutex Mutex;
  std::condition_variable Wake;
  bool Stopping = false;
  bool Nudged = false;
  std::thread Worker;
};

// Installs an uploader for the world's event store when `collector_url` is not empty.
void InstallEventUploader(World& world, const std::string& collector_url);

// The development collector: listens on 127.0.0.1:`port`, accepts batches at /events, keeps
// every record it has not seen (by id) and appends it to `out_file` as one JSON line, and
// acknowledges every id of the batch. A restarted collector reads `out_file` back, so it
// de-duplicates across its own restarts too.
class EventCollector {
 public:
  // Faults for tests: answer 500, hang past the client's timeout, answer garbage, close the
  // connection in the middle of the answer, or keep the records and then answer 500 (a lost
  // acknowledgement: the batch comes again).
  enum class Fault { None, Error500, Hang, Garbage, Close, StoreThenFail };

  explicit EventCollector(std::string out_file = {});
  ~EventCollector();
  // Binds (port 0: any free port) and serves on a thread; false when the port is taken.
  bool Start(int port);
  void Stop();
  int GetPort() const { return Port; }
  std::int64_t GetStoredCount() const;
  std::int64_t GetDuplicateCount() const;
  std::vector<std::string> GetStoredIds() const;
  void SetFault(Fault fault) { CurrentFault = fault; }
  // Serves until `stop` becomes true (the collector command).
  bool Serve(int port, const std::atomic<bool>& stop);

 private:
  struct Impl;
  void Answer(const std::string& request_body, EntourageHttpAnswer& response);
  std::unique_ptr<Impl> State;
  std::string OutFile;
  int Port = 0;
  std::atomic<Fault> CurrentFault{Fault::None};
};

}  // namespace engine
