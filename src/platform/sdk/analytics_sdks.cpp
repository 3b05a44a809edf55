/*
 * Turns SDK calls into records: a method packs its arguments into a JSON object and hands it to
 * RecordSdkCall, which finds the running world's event store and appends it there. Enum values are
 * written as text by the name functions, so stored records do not depend on enumerator order. The
 * services differ in what they ask for first: app events drop activations and log calls until the
 * end-of-frame step has completed Init, while game analytics records with or without Initialize.
 * The attribution SDK is a component, so it is not among the services installed at the end.
 */
#include "platform/sdk/analytics_sdks.h"

#include "platform/sdk/event_store.h"

namespace engine {

// With no world or no store the call returns silently, after the SDK has already changed its own
// flags, so a caller cannot tell from here whether anything was recorded.
void RecordSdkCall(std::string_view sdk, std::string_view operation, nlohmann::json fields) {
  World* world = World::Current();
  if (!world) return;
  EventStore* store = world->GetService<EventStore>();
  if (!store) return;
  store->Append(sdk, operation, std::move(fields), world->GetTime().GetTime(),
                world->GetTime().GetRealTime());
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// new one; a value outside the enum falls out to the last return.
std::string_view GAProgressionStatusName(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Start:
      return "Start";
    case GAProgressionStatus::Complete:
      return "Complete";
    case GAProgressionStatus::Fail:
      return "Fail";
  }
  return "Undefined";
}

std::string_view GAAdActionName(GAAdAction action) {
  switch (action) {
    case GAAdAction::Request:
      return "Request";
    case GAAdAction::Show:
      return "Show";
    case GAAdAction::Clicked:
      return "Clicked";
    case GAAdAction::FailedShow:
      return "FailedShow";
    case GAAdAction::RewardReceived:
      return "RewardReceived";
  }
  return "Undefined";
}

// The Undefined enumerator leaves the switch to share the fallback with values outside the enum.
std::string_view GAAdTypeName(GAAdType type) {
  switch (type) {
    case GAAdType::RewardedVideo:
      return "RewardedVideo";
    case GAAdType::Banner:
      return "Banner";
    case GAAdType::Interstitial:
      return "Interstitial";
    case GAAdType::Undefined:
      break;
  }
  return "Undefined";
}

// Looked up afresh on each call, so it follows a change of world. Callers must test for null,
// which is the answer when no world is running.
GameAnalyticsSdk* GameAnalyticsSdk::Current() {
  World* world = World::Current();
  return world ? world->GetService<GameAnalyticsSdk>() : nullptr;
}

// A repeated call writes another record, as the flag is not tested here.
void GameAnalyticsSdk::Initialize() {
  Initialized = true;
  RecordSdkCall(kSdk, "initialize", nlohmann::json::object());
}

void GameAnalyticsSdk::AddProgressionEvent(GAProgressionStatus status,
                                           std::string_view progression01,
                                           std::string_view progression02,
                                           std::string_view progression03, int score) {
  RecordSdkCall(kSdk, "progression",
                {{"status", GAProgressionStatusName(status)},
                 {"progression01", progression01},
                 {"progression02", progression02},
                 {"progression03", progression03},
                 {"score", score}});
}

// Leaves the "value" key out, so a reader can tell an event without a value from one whose value
// is 0.
void GameAnalyticsSdk::AddDesignEvent(std::string_view event_id) {
  RecordSdkCall(kSdk, "design", {{"id", event_id}});
}

// The float is widened to double in the JSON: 0.1f is stored as 0.10000000149011612, so compare
// stored values with a tolerance.
void GameAnalyticsSdk::AddDesignEvent(std::string_view event_id, float value) {
  RecordSdkCall(kSdk, "design", {{"id", event_id}, {"value", value}});
}

void GameAnalyticsSdk::AddAdEvent(GAAdAction action, GAAdType type, std::string_view network,
                                  std::string_view placement) {
  RecordSdkCall(kSdk, "ad",
                {{"action", GAAdActionName(action)},
                 {"adType", GAAdTypeName(type)},
                 {"network", network},
                 {"placement", placement}});
}

// The dimension is not remembered in the object: it is one more record in the stream, and a reader
// must apply it to the events that follow by sequence.
void GameAnalyticsSdk::SetCustomDimension01(std::string_view value) {
  RecordSdkCall(kSdk, "customDimension01", {{"value", value}});
}
void GameAnalyticsSdk::SetCustomDimension02(std::string_view value) {
  RecordSdkCall(kSdk, "customDimension02", {{"value", value}});
}
void GameAnalyticsSdk::SetCustomDimension03(std::string_view value) {
  RecordSdkCall(kSdk, "customDimension03", {{"value", value}});
}

AppEventsSdk* AppEventsSdk::Current() {
  World* world = World::Current();
  return world ? world->GetService<AppEventsSdk>() : nullptr;
}

// The callback is queued before the early return, so a second Init while the first is under way
// gets its callback too, yet one "initialize" record is written.
void AppEventsSdk::Init(std::function<void()> on_complete) {
  if (on_complete) Pending.push_back(std::move(on_complete));
  if (Initialized || Initializing) return;
  Initializing = true;
  RecordSdkCall(kSdk, "initialize", nlohmann::json::object());
}

// Both flags change before the callbacks run, so a callback can already log events. The list is
// swapped into a local one first, because a callback that adds to Pending would otherwise
// invalidate the loop.
void AppEventsSdk::OnEndFrame() {
  if (!Initializing) return;
  Initializing = false;
  Initialized = true;
  std::vector<std::function<void()>> callbacks;
  callbacks.swap(Pending);
  for (auto& callback : callbacks) callback();
}

// Dropped, not delayed, before initialisation completes; the Init callback is the earliest place
// where it takes effect.
void AppEventsSdk::ActivateApp() {
  if (!Initialized) return;
  RecordSdkCall(kSdk, "activateApp", nlohmann::json::object());
}

void AppEventsSdk::LogAppEvent(std::string_view name, const AppEventParameters& parameters) {
  if (!Initialized) return;
  nlohmann::json params = nlohmann::json::object();
  for (const auto& parameter : parameters) {
    const auto& key = parameter.first;  // a named variable: clang 14 captures no binding
    // The visit keeps the JSON type of the value held: int 3 becomes 3, true becomes true, and a
    // string stays quoted.
    std::visit([&params, &key](const auto& v) { params[key] = v; }, parameter.second);
  }
  RecordSdkCall(kSdk, "logEvent", {{"name", name}, {"parameters", params}});
}

AttributionConfig::AttributionConfig(std::string app_token, AttributionEnvironment environment,
                                     bool allow_suppress_log_level)
    : AppToken(std::move(app_token)),
      Environment(environment),
      AllowSuppressLogLevel(allow_suppress_log_level) {}

// The setters change the config alone. Start reads it once, so they must be called before it.
void AttributionConfig::SetLogLevel(AttributionLogLevel level) { LogLevel = level; }
void AttributionConfig::SetSendInBackground(bool send) { SendInBackground = send; }

namespace {
std::string_view LogLevelName(AttributionLogLevel level) {
  switch (level) {
    case AttributionLogLevel::Verbose:
      return "verbose";
    case AttributionLogLevel::Debug:
      return "debug";
    case AttributionLogLevel::Info:
      return "info";
    case AttributionLogLevel::Warn:
      return "warn";
    case AttributionLogLevel::Error:
      return "error";
    case AttributionLogLevel::Assert:
      return "assert";
    case AttributionLogLevel::Suppress:
      return "suppress";
  }
  return "info";
}
}  // namespace

// Needs a component attached to a scene object, whose name goes into the record. An environment
// other than Production is written as "sandbox".
void AttributionSdk::Start(const AttributionConfig& config) {
  Started = true;
  RecordSdkCall(
      kSdk, "start",
      {{"appToken", config.AppToken},
       {"environment",
        config.Environment == AttributionEnvironment::Production ? "production" : "sandbox"},
       {"allowSuppressLogLevel", config.AllowSuppressLogLevel},
       {"logLevel", LogLevelName(config.LogLevel)},
       {"sendInBackground", config.SendInBackground},
       {"object", GetSceneObject().GetName()}});
}

// The world takes ownership. The event store is installed separately by InstallEventStore; until
// that is done, RecordSdkCall finds no store and drops the records.
void InstallAnalyticsSdks(World& world) {
  world.AddService(std::make_unique<GameAnalyticsSdk>());
  world.AddService(std::make_unique<AppEventsSdk>());
}

}  // namespace engine
