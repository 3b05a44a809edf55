/*
 * Moves stored events to a collector over HTTP, and also holds the development collector that
 * answers them. The uploader's thread repeats one step: read the oldest batch from the database,
 * post it, and delete what the answer acknowledged, so a record leaves the store only after its
 * acknowledgement. The result of that step decides the next wait. The collector runs an HTTP
 * server on its own thread, stores each new id once and acknowledges repeats too; its state exists
 * only between Start and Stop.
 */
#include "platform/sdk/event_uploader.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/log.h"
#include "platform/sdk/event_store.h"
#include "platform/sdk/http_client.h"
#include "platform/sdk/http_module/http_module_api.h"

namespace engine {

#ifdef __EMSCRIPTEN__

// The browser build has neither sockets nor worker threads: nothing is uploaded, the records
// stay in the event store (kept in memory there), and a collector setting is noted once.
void InstallEventUploader(World&, const std::string& collector_url) {
  if (collector_url.empty()) return;
  Log::Warning("events: the browser build uploads nothing; " + collector_url + " is not used");
}

#else

namespace {

bool ParseCollectorUrl(const std::string& url, std::string& host, int& port) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) return false;
  std::string rest = url.substr(scheme.size());
  if (const size_t slash = rest.find('/'); slash != std::string::npos) rest.resize(slash);
  const size_t colon = rest.rfind(':');
  port = 80;
  if (colon != std::string::npos) {
    try {
      port = std::stoi(rest.substr(colon + 1));
    } catch (...) {
      return false;
    }
    rest.resize(colon);
  }
  host = rest;
  return !host.empty() && port > 0 && port <= 65535;
}

}  // namespace

EventUploader::EventUploader(std::string store_path, std::string collector_url)
    : StorePath(std::move(store_path)) {
  Valid = ParseCollectorUrl(collector_url, Host, Port);
  if (!Valid) {
    Log::Error("events: the collector address " + collector_url +
               " is not http://host:port; nothing is uploaded");
    return;
  }
  Worker = std::thread([this] { Run(); });
}

EventUploader::~EventUploader() {
  {
    // The flag changes under the mutex so the worker cannot miss it between testing its condition
    // and going to sleep.
    std::lock_guard<std::mutex> lock(Mutex);
    Stopping = true;
  }
  Wake.notify_all();
  if (Worker.joinable()) Worker.join();
}

void EventUploader::Nudge() {
  {
    std::lock_guard<std::mutex> lock(Mutex);
    Nudged = true;
  }
  Wake.notify_all();
}

int EventUploader::UploadOnce() {
  if (!Valid) return -1;
  // Reading starts from row 0 each time: acknowledged records are gone, so the oldest left are the
  // ones still owed.
  std::vector<EventRecord> batch = EventStore::Read(StorePath, {}, 0, kBatchSize);
  if (batch.empty()) return 0;
  nlohmann::json records = nlohmann::json::array();
  for (const EventRecord& r : batch) records.push_back(r.ToJson());
  http::Request request;
  request.Method = "POST";
  request.Host = Host;
  request.Port = Port;
  request.Path = "/events";
  request.Body = nlohmann::json{{"records", records}}.dump();
  request.ContentType = "application/json";
  request.TimeoutSec = kRequestTimeoutSec;
  const http::Answer result = http::Send(request);
  if (result.Status != 200) return -1;
  nlohmann::json answer = nlohmann::json::parse(result.Body, nullptr, false);
  if (answer.is_discarded() || !answer.is_object() || !answer.contains("ack") ||
      !answer["ack"].is_array())
    return -1;
  // Only ids this batch carried are deleted, whatever else the answer says.
  std::set<std::string> sent;
  for (const EventRecord& r : batch) sent.insert(r.Id);
  std::vector<std::string> acknowledged;
  for (const auto& id : answer["ack"])
    if (id.is_string() && sent.count(id.get<std::string>())) acknowledged.push_back(id);
  // An answer that acknowledges none of the batch counts as a failure; returning 0 would look like
  // an empty store, and the loop would poll without backing off.
  if (acknowledged.empty()) return -1;
  if (!EventStore::Delete(StorePath, acknowledged)) return -1;
  Uploaded += static_cast<std::int64_t>(acknowledged.size());
  return static_cast<int>(acknowledged.size());
}

void EventUploader::Run() {
  double backoff = kMinBackoffSec;
  for (;;) {
    const int sent = UploadOnce();
    double wait = 0.2;  // idle poll for new records
    if (sent < 0) {
      ++Failures;
      // Waits grow 0.25, 0.5, 1, 2, 4, 8 and then stay at 8 until an attempt does not fail.
      wait = backoff;
      backoff = std::min(backoff * 2, kMaxBackoffSec);
    } else {
      backoff = kMinBackoffSec;
      if (sent > 0) wait = 0;
    }
    std::unique_lock<std::mutex> lock(Mutex);
    // A nudge ends a backoff early as well as an idle wait. One that came during the upload is
    // still set here, so the wait returns at once.
    if (wait > 0)
      Wake.wait_for(lock, std::chrono::duration<double>(wait),
                    [this] { return Stopping || Nudged; });
    Nudged = false;
    if (Stopping) break;
  }
  // One bounded drain at shutdown; what is left goes at the next start.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(kShutdownDrainSec);
  // The deadline is tested between batches, so a request already begun runs to its own end; an
  // empty store or a failure ends the drain early.
  while (std::chrono::steady_clock::now() < deadline && UploadOnce() > 0) {
  }
}

void InstallEventUploader(World& world, const std::string& collector_url) {
  if (collector_url.empty()) return;
  EventStore* store = world.GetService<EventStore>();
  if (!store) return;
  world.AddService(std::make_unique<EventUploader>(store->GetPath(), collector_url));
}

// ---- collector ------------------------------------------------------------------------------

struct EventCollector::Impl {
  const EntourageHttpApi* Api = nullptr;
  EntourageHttpServer* Server = nullptr;
  std::thread Thread;
  mutable std::mutex Mutex;
  // Seen answers whether an id is known; Order keeps the same ids in order of arrival.
  std::set<std::string> Seen;
  std::vector<std::string> Order;
  std::int64_t Duplicates = 0;
  std::ofstream Out;
  // The thread must be joined before this runs, since it listens on the server destroyed here.
  ~Impl() {
    if (Server) Api->ServerDestroy(Server);
  }
};

EventCollector::EventCollector(std::string out_file) : OutFile(std::move(out_file)) {}

EventCollector::~EventCollector() { Stop(); }

void EventCollector::Answer(const std::string& request_body, EntourageHttpAnswer& response) {
  auto set_json = [&](const std::string& text) {
    response.SetContent(&response, text.data(), text.size(), "application/json");
  };
  switch (CurrentFault.load()) {
    case Fault::Error500:
      response.SetStatus(&response, 500);
      return;
    case Fault::Hang:
      std::this_thread::sleep_for(
          std::chrono::duration<double>(EventUploader::kRequestTimeoutSec + 1));
      response.SetStatus(&response, 500);
      return;
    case Fault::Garbage:
      set_json("{ack: nonsense");
      return;
    case Fault::Close:
      // Promises 64 bytes and sends none: the connection is dropped mid-answer.
      response.Drop(&response, 64, "application/json");
      return;
    case Fault::None:
    case Fault::StoreThenFail:
      break;
  }
  nlohmann::json body = nlohmann::json::parse(request_body, nullptr, false);
  if (body.is_discarded() || !body.contains("records") || !body["records"].is_array()) {
    response.SetStatus(&response, 400);
    return;
  }
  nlohmann::json ack = nlohmann::json::array();
  Impl& st = *State;
  std::lock_guard<std::mutex> lock(st.Mutex);
  for (const auto& record : body["records"]) {
    if (!record.is_object() || !record.contains("id") || !record["id"].is_string()) continue;
    const std::string id = record["id"].get<std::string>();
    // Acknowledged before the duplicate test: a repeat means the sender still holds the record,
    // and without its id in the answer it would keep sending it.
    ack.push_back(id);
    if (!st.Seen.insert(id).second) {
      ++st.Duplicates;
      continue;
    }
    st.Order.push_back(id);
    if (st.Out.is_open()) st.Out << record.dump() << '\n';
  }
  // The lines leave the stream's buffer before the acknowledgement goes out, because the sender
  // deletes its copy on receiving that.
  if (st.Out.is_open()) st.Out.flush();
  if (CurrentFault.load() == Fault::StoreThenFail) {
    response.SetStatus(&response, 500);
    return;
  }
  set_json(nlohmann::json{{"ack", ack}}.dump());
}

bool EventCollector::Start(int port) {
  Stop();
  std::string error;
  const EntourageHttpApi* api = http::Module(error);
  if (!api) return false;
  State = std::make_unique<Impl>();
  Impl& s = *State;
  s.Api = api;
  if (!OutFile.empty()) {
    std::ifstream in(OutFile);
    std::string line;
    while (std::getline(in, line)) {
      // A line that does not parse yields a discarded value, which is not an object, and is
      // skipped.
      nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
      if (record.is_object() && record.contains("id") && record["id"].is_string() &&
          s.Seen.insert(record["id"].get<std::string>()).second)
        s.Order.push_back(record["id"].get<std::string>());
    }
    s.Out.open(OutFile, std::ios::app);
  }
  s.Server = api->ServerCreate(
      "/events",
      [](void* user, const char* data, size_t size, EntourageHttpAnswer* answer) {
        static_cast<EventCollector*>(user)->Answer(std::string(data, size), *answer);
      },
      this);
  Port = api->ServerBind(s.Server, "127.0.0.1", port);
  // A failed bind comes back as -1. No thread is running yet, so dropping the state just destroys
  // the server.
  if (Port <= 0) {
    State.reset();
    return false;
  }
  s.Thread = std::thread([&s] { s.Api->ServerListen(s.Server); });
  return true;
}

void EventCollector::Stop() {
  if (!State) return;
  // Stopping makes ServerListen return, which lets the join finish; only then may the state with
  // the server go.
  State->Api->ServerStop(State->Server);
  if (State->Thread.joinable()) State->Thread.join();
  State.reset();
}

bool EventCollector::Serve(int port, const std::atomic<bool>& stop) {
  if (!Start(port)) return false;
  while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Stop();
  return true;
}

std::int64_t EventCollector::GetStoredCount() const {
  // Ids read back from the file count too; once stopped, the count is 0.
  if (!State) return 0;
  std::lock_guard<std::mutex> lock(State->Mutex);
  return static_cast<std::int64_t>(State->Order.size());
}

std::int64_t EventCollector::GetDuplicateCount() const {
  if (!State) return 0;
  std::lock_guard<std::mutex> lock(State->Mutex);
  return State->Duplicates;
}

std::vector<std::string> EventCollector::GetStoredIds() const {
  if (!State) return {};
  std::lock_guard<std::mutex> lock(State->Mutex);
  return State->Order;
}

#endif  // __EMSCRIPTEN__

}  // namespace engine
