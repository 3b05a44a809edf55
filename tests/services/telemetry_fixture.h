// A world with the analytics SDKs and an event store in a fresh folder, the bus created, and
// helpers to read back what the SDKs stored.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "foundation/c_subject_creator.h"
#include "platform/sdk/analytics_sdks.h"
#include "platform/sdk/event_store.h"
#include "services/register.h"
#include "support/test_world.h"

namespace entourage::test {

// Creates the folder as well as naming it; two random draws in the name keep test processes
// running side by side from sharing one. Nothing here deletes it, so the caller must.
inline std::string FreshFolder(const std::string& stem) {
  std::random_device device;
  auto path = std::filesystem::temp_directory_path() /
              (stem + "-" + std::to_string(device()) + std::to_string(device()));
  std::filesystem::create_directories(path);
  return path.string();
}

// One stored record as the tests compare it: operation and fields.
struct Sent {
  std::string Sdk;
  std::string Operation;
  nlohmann::json Fields;
  // Compares all three members, so a record with one extra or missing field is unequal.
  bool operator==(const Sent&) const = default;
};

inline void PrintTo(const Sent& s, std::ostream* os) {
  *os << s.Sdk << " " << s.Operation << " " << s.Fields.dump();
}

class TelemetryWorld : public ::testing::Test {
 protected:
  TelemetryWorld() : Folder(FreshFolder("entourage-telemetry")) {
    RegisterServicesTypes();
    Store = &engine::InstallEventStore(Test.World, Folder);
    engine::InstallAnalyticsSdks(Test.World);
    Test.Make("Subjects")->AddComponent<CSubjectCreator>();
  }
  ~TelemetryWorld() override {
    // Passing an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }

  // Everything stored since the last call, oldest first.
  std::vector<Sent> TakeSent() {
    // Read goes to the file by path, not through Store, so appended records have to be flushed
    // first.
    Store->Flush();
    std::vector<Sent> out;
    for (const engine::EventRecord& r : engine::EventStore::Read(Store->GetPath(), {}, LastRow)) {
      out.push_back({r.Sdk, r.Operation, r.Fields});
      // Remembers the last row handed out: after rows 1 to 3, the next call reads on past row 3.
      LastRow = r.Row;
    }
    return out;
  }

  std::string Folder;
  TestWorld Test;
  engine::EventStore* Store = nullptr;
  std::int64_t LastRow = 0;
};

inline Sent Design(std::string id) { return {"gameanalytics", "design", {{"id", id}}}; }
// The float widens to double in the JSON, so 0.1f is held as about 0.100000001 and equals only a
// stored value of the same precision.
inline Sent Design(std::string id, float value) {
  return {"gameanalytics", "design", {{"id", id}, {"value", value}}};
}
// The three progression keys are present even for empty strings, so an unused part still has to
// match as "".
inline Sent Progression(std::string status, std::string p1, std::string p2, std::string p3,
                        int score) {
  return {"gameanalytics",
          "progression",
          {{"status", status},
           {"progression01", p1},
           {"progression02", p2},
           {"progression03", p3},
           {"score", score}}};
}
inline Sent Ad(std::string action, std::string type, std::string placement) {
  return {
      "gameanalytics",
      "ad",
      {{"action", action}, {"adType", type}, {"network", "applovin"}, {"placement", placement}}};
}
inline Sent AppEvent(std::string name, nlohmann::json parameters) {
  return {"appevents", "logEvent", {{"name", name}, {"parameters", parameters}}};
}

}  // namespace entourage::test
