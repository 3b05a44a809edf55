// The analytics SDKs the game reports through: game analytics, app events and attribution.
// Each is a world service with the operations its back-end calls, and each call becomes one
// record in the local event store (event_store.h), stamped with the game and real clocks.
// Without a store the calls are still answered (initialisation, the completion callback)
// but nothing is kept.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/world.h"

namespace engine {

// Writes one record of `sdk` to the running world's store (if any).
void RecordSdkCall(std::string_view sdk, std::string_view operation, nlohmann::json fields);

// --- game analytics ---------------------------------------------------------------------------

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAAdAction { Request, Show, Clicked, FailedShow, RewardReceived };
enum class GAAdType { Undefined, RewardedVideo, Banner, Interstitial };

std::string_view GAProgressionStatusName(GAProgressionStatus status);
std::string_view GAAdActionName(GAAdAction action);
std::string_view GAAdTypeName(GAAdType type);

class GameAnalyticsSdk : public WorldService {
 public:
  static constexpr std::string_view kSdk = "gameanalytics";
  static GameAnalyticsSdk* Current();

  void Initialize();
  bool IsInitialized() const { return Initialized; }
  void AddProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                           std::string_view progression02, std::string_view progression03,
                           int score);
  void AddDesignEvent(std::string_view event_id);
  void AddDesignEvent(std::string_view event_id, float value);
  void AddAdEvent(GAAdAction action, GAAdType type, std::string_view network,
                  std::string_view placement);
  void SetCustomDimension01(std::string_view value);
  void SetCustomDimension02(std::string_view value);
  void SetCustomDimension03(std::string_view value);

 private:
  bool Initialized = false;
};

// --- app events -------------------------------------------------------------------------------

using AppEventValue = std::variant<int, bool, std::string>;
using AppEventParameters = std::map<std::string, AppEventValue>;

class AppEventsSdk : public WorldService {
 public:
  static constexpr std::string_view kSdk = "appevents";
  static AppEventsSdk* Current();

  bool IsInitialized() const { return Initialized; }
  // Completes at the end of the frame it was asked in (on the main thread), then calls
  // `on_complete`.
  void Init(std::function<void()> on_complete);
  void ActivateApp();
  void LogAppEvent(std::string_view name, const AppEventParameters& parameters);

  void OnEndFrame() override;

 private:
  bool Initialized = false;
  bool Initializing = false;
  std::vector<std::function<void()>> Pending;
};

// --- attribution ------------------------------------------------------------------------------

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
  std::string AppToken;
  AttributionEnvironment Environment = AttributionEnvironment::Production;
  bool AllowSuppressLogLevel = false;
  AttributionLogLevel LogLevel = AttributionLogLevel::Info;
  bool SendInBackground = false;

  AttributionConfig(std::string app_token, AttributionEnvironment environment,
                    bool allow_suppress_log_level);
  void SetLogLevel(AttributionLogLevel level);
  void SetSendInBackground(bool send);
};

// The attribution SDK's component: it lives on its own scene object and starts the SDK.
class AttributionSdk : public Component {
  ENGINE_TYPE(AttributionSdk)
 public:
  static constexpr std::string_view kSdk = "attribution";
  void Start(const AttributionConfig& config);
  bool IsStarted() const { return Started; }

 private:
  bool Started = false;
};

// Installs the game-analytics and app-events services into `world`.
void InstallAnalyticsSdks(World& world);

}  // namespace engine
