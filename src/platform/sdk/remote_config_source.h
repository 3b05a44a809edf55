// Fetches the remote-configuration document: from an http:// URL (with a timeout) or a file,
// on a worker thread. A document that arrives, parses as a JSON object, is not too large and
// passes the caller's check becomes the last good copy, kept in the data folder
// ("remoteconfig.json") for the next start. When the fetch fails, or the document is
// rejected, the last good copy (if any) is what the source offers; the reason is logged.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class RemoteConfigSource {
 public:
  static constexpr const char* kLastGoodFileName = "remoteconfig.json";

  struct Options {
    std::string Url;   // http://host:port/path; takes precedence over File
    std::string File;  // a local file
    std::string DataFolder;
    double TimeoutSec = 5;
    size_t MaxBytes = 1 << 20;
    // Empty when the document is acceptable, else why not (checked on the worker thread).
    std::function<std::string(const nlohmann::json&)> Check;
  };

  RemoteConfigSource() = default;
  ~RemoteConfigSource();
  RemoteConfigSource(const RemoteConfigSource&) = delete;
  RemoteConfigSource& operator=(const RemoteConfigSource&) = delete;

  // Starts the fetch; returns at once. A second call while one runs is ignored.
  void Start(Options options);
  // Main thread: true once the fetch has ended (then Document and the log lines are ready).
  bool IsDone() const { return Done.load(); }
  // The fresh document, else the last good copy, else none.
  const std::optional<nlohmann::json>& GetDocument() const { return Document; }
  // Lines for the engine log, written on the main thread by the caller.
  std::vector<std::string> TakeLogLines();
  void Wait();

  // Synchronous pieces (also used by tests).
  static std::optional<std::string> Fetch(const Options& options, std::string& error);
  static std::optional<nlohmann::json> ReadLastGood(const std::string& data_folder);

 private:
  void Run(Options options);
  std::thread Worker;
  std::atomic<bool> Done{false};
  std::optional<nlohmann::json> Document;
  std::mutex Mutex;
  std::vector<std::string> Lines;
};

}  // namespace engine
