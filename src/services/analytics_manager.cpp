#include "services/analytics_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/app_base.h"
#include "app/game_manager_base.h"
#include "app/scene_manager_base.h"
#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "services/analytics_names.h"

namespace entourage {
namespace {

std::string Num(int v) { return std::to_string(v); }
std::string Num(float v) { return std::to_string(v); }

// Floating division truncated toward zero, then clamped into the grid: a pointer off the
// screen or in the pixels beyond the last whole cell still names a cell of the grid.
int CellIndex(float position, int cell_size, int cells) {
  if (cells <= 0) return 0;
  float index = position / static_cast<float>(cell_size);
  if (!std::isfinite(index)) return index > 0 ? cells - 1 : 0;
  index = std::clamp(index, 0.0f, static_cast<float>(cells - 1));
  return static_cast<int>(index);
}

}  // namespace

void CAnalyticsManager::Describe(engine::Fields& f) {
  f("AnalyticsProvider", AnalyticsProvider);
  f("AdditionalAnalyticsProvider", AdditionalAnalyticsProvider);
  f("ScreenTouchZoneRowCount", ScreenTouchZoneRowCount);
  f("ScreenTouchZoneColCount", ScreenTouchZoneColCount);
}

void CAnalyticsManager::Operations(engine::OpTable& ops) {
  ops("OnLevelStarted", &CAnalyticsManager::OnLevelStarted);
  ops("OnLevelRestarted", &CAnalyticsManager::OnLevelRestarted);
  ops("OnLevelSkipped", &CAnalyticsManager::OnLevelSkipped);
  ops("OnLevelFailed", &CAnalyticsManager::OnLevelFailed);
  ops("OnLevelCompleted", &CAnalyticsManager::OnLevelCompleted);
  ops("LogPlayTime", &CAnalyticsManager::LogPlayTime, {"is_win", "level_play_time_sec"});
  ops("OnStageStart", &CAnalyticsManager::OnStageStart, {"stage"});
  ops("OnStageComplete", &CAnalyticsManager::OnStageComplete, {"stage"});
  ops("OnStageFailed", &CAnalyticsManager::OnStageFailed, {"stage", "fail_param"});
  ops("LogFailReason", &CAnalyticsManager::LogFailReason, {"fail_reason", "fail_time_sec"});
  ops("LogCheckPoint", [](CAnalyticsManager& self, std::string name) { self.LogCheckPoint(name); },
      {"checkpoint_name"});
  ops("LogSystemStatus", &CAnalyticsManager::LogSystemStatus, {"app_state"});
  ops("LogException", [](CAnalyticsManager& self, std::string log) { self.LogException(log); },
      {"exception_log"});
  ops("LogUpgrade",
      [](CAnalyticsManager& self, std::string item, float value) { self.LogUpgrade(item, value); },
      {"item_name", "item_upgrade_value"});
  ops("LogSpecialLevelPlay",
      [](CAnalyticsManager& self, std::string name) { self.LogSpecialLevelPlay(name); },
      {"special_level_name"});
  ops("LogSpecialLevelStart",
      [](CAnalyticsManager& self, std::string name) { self.LogSpecialLevelStart(name); },
      {"special_level_name"});
  ops("LogScreenVisit",
      [](CAnalyticsManager& self, std::string screen, std::string from) {
        self.LogScreenVisit(screen, from);
      },
      {"screen", "from_screen"});
  ops("LogButtonClick",
      [](CAnalyticsManager& self, std::string name) { self.LogButtonClick(name); },
      {"button_name"});
  ops("LogItemPurchaseInGameCurrency",
      [](CAnalyticsManager& self, std::string item, int coin) {
        self.LogItemPurchaseInGameCurrency(item, coin);
      },
      {"item_name", "coin"});
  ops("LogItemPurchaseRewardedAd",
      [](CAnalyticsManager& self, std::string item) { self.LogItemPurchaseRewardedAd(item); },
      {"item_name"});
  ops("LogGeneralDesignEventLevelAware",
      [](CAnalyticsManager& self, std::string name, float value, std::string p1, std::string v1) {
        self.LogGeneralDesignEventLevelAware(name, value, p1, v1);
      },
      {"event_name", "event_value", "param1_name", "param1_val"});
  ops("LogIngameCurrency", &CAnalyticsManager::LogIngameCurrency, {"val"});
  ops("LogAppLaunched", &CAnalyticsManager::LogAppLaunched);
  ops("LogLevelLoaded", &CAnalyticsManager::LogLevelLoaded);
  ops("LogAppReviewDisplay", &CAnalyticsManager::LogAppReviewDisplay);
  ops("AppStateLogger",
      [](CAnalyticsManager& self, std::string state) { self.AppStateLogger(state); },
      {"app_state"});
}

void CAnalyticsManager::OnCreate() {
  BuildAnalyticsList();
  AnalyticsManagerInstance = this;
}

void CAnalyticsManager::OnDestroy() {
  if (AnalyticsManagerInstance.Get() == this) AnalyticsManagerInstance = nullptr;
}

void CAnalyticsManager::AddBackend(engine::Component* component) {
  if (!component) return;
  auto* analytics = dynamic_cast<IAnalytics*>(component);
  if (!analytics) {
    engine::Log::Error("CAnalyticsManager on \"" + GetSceneObject().GetPath() +
                       "\": " + std::string(component->TypeName()) + " on \"" +
                       component->GetSceneObject().GetPath() +
                       "\" is not an analytics back-end; left out of the list");
    return;
  }
  AnalyticsIFs.push_back({engine::Ref<engine::Component>(component), analytics});
}

void CAnalyticsManager::BuildAnalyticsList() {
  AnalyticsIFs.clear();
  AddBackend(AnalyticsProvider.Get());
  for (auto& entry : AdditionalAnalyticsProvider) AddBackend(entry.Get());
}

template <class Call, class Line>
void CAnalyticsManager::FanOut(const char* operation, Call&& call, Line&& debug_line) {
  for (const Backend& backend : AnalyticsIFs) {
    if (!backend.Owner) continue;  // its object went away
    try {
      call(*backend.Analytics);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("CAnalyticsManager ") + operation + ": " +
                         std::string(backend.Owner->TypeName()) + " failed: " + e.what());
      continue;
    }
    if (engine::Log::WantsDebug())
      engine::Log::Debug(std::string("CAnalyticsManager ") + operation +
                         " Level: " + Num(GetLevel()) + debug_line());
  }
}

// ---- level context ------------------------------------------------------------------------

int CAnalyticsManager::GetLevel() const {
  CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  return scenes ? scenes->GetLevelIndex() : 0;
}

int CAnalyticsManager::GetRealLevel() const {
  CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  return scenes ? scenes->GetLastSceneInd() : 0;
}

int CAnalyticsManager::GetAttemptCount() const {
  CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  return scenes ? scenes->GetLevelAttemptCount() : 0;
}

int CAnalyticsManager::GetStage() const {
  CGameManagerBase* game = CGameManagerBase::Instance.Get();
  return game ? game->GetStage() : -1;
}

int CAnalyticsManager::GetScore() const {
  CAppBase* app = CAppBase::Instance.Get();
  return app ? app->GetScore() : 0;
}

float CAnalyticsManager::GetTimeSinceLevelLoad() const {
  CAppBase* app = CAppBase::Instance.Get();
  return app ? CTime::GetTimeFromStartup(GetWorld().GetTime()) - app->GetLoadRefTimeSec() : 0.0f;
}

AnalyticsData CAnalyticsManager::CreateAdditionalData() const {
  return {{std::string(CAnalyticsEventCommonParamName::AttemptCount), GetAttemptCount()}};
}

// ---- level events ---------------------------------------------------------------------------

void CAnalyticsManager::CheckSpecialLevel() {
  CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  if (scenes && scenes->GetIsCurrentSceneSpecialLevel())
    LogSpecialLevelPlay(scenes->GetCurrentLevelName());
}

void CAnalyticsManager::OnLevelStarted() {
  FanOut(
      "OnLevelStarted",
      [this](IAnalytics& a) {
        a.LevelStarted(GetLevel(), GetScore(), GetRealLevel(), CreateAdditionalData());
      },
      [this] { return " score: " + Num(GetScore()) + " reallevel: " + Num(GetRealLevel()); });
  CheckSpecialLevel();
}

void CAnalyticsManager::OnLevelRestarted() {
  OnLevelStarted();
  FanOut(
      "OnLevelRestarted",
      [this](IAnalytics& a) {
        a.LevelRestarted(GetLevel(), GetScore(), GetRealLevel(), CreateAdditionalData());
      },
      [this] { return " score: " + Num(GetScore()) + " reallevel: " + Num(GetRealLevel()); });
  CheckSpecialLevel();
}

void CAnalyticsManager::OnLevelSkipped() {
  FanOut(
      "OnLevelSkipped",
      [this](IAnalytics& a) {
        a.LevelSkipped(GetLevel(), GetScore(), GetRealLevel(), CreateAdditionalData());
      },
      [this] { return " score: " + Num(GetScore()) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::OnLevelFailed() {
  FanOut(
      "OnLevelFailed",
      [this](IAnalytics& a) {
        a.LevelFailed(GetLevel(), GetScore(), GetRealLevel(), CreateAdditionalData());
      },
      [this] { return " score: " + Num(GetScore()) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::OnLevelCompleted() {
  FanOut(
      "OnLevelCompleted",
      [this](IAnalytics& a) {
        a.LevelComplete(GetLevel(), GetScore(), GetRealLevel(), CreateAdditionalData());
      },
      [this] { return " score: " + Num(GetScore()) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogPlayTime(bool is_win, float level_play_time_sec) {
  FanOut(
      "LogPlayTime",
      [&](IAnalytics& a) {
        a.LogPlayTime(GetLevel(), is_win, level_play_time_sec, GetRealLevel());
      },
      [&] {
        return std::string(" is win: ") + (is_win ? "True" : "False") +
               " play time: " + Num(level_play_time_sec) + " reallevel: " + Num(GetRealLevel());
      });
}

// ---- stages ---------------------------------------------------------------------------------

void CAnalyticsManager::OnStageStart(int stage) {
  FanOut(
      "OnStageStart",
      [&](IAnalytics& a) { a.OnStageStart(GetLevel(), stage, GetScore(), GetRealLevel()); },
      [&] { return " stage: " + Num(stage) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::OnStageComplete(int stage) {
  FanOut(
      "OnStageComplete",
      [&](IAnalytics& a) { a.OnStageComplete(GetLevel(), stage, GetScore(), GetRealLevel()); },
      [&] { return " stage: " + Num(stage) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::OnStageFailed(int stage, int fail_param) {
  FanOut(
      "OnStageFailed",
      [&](IAnalytics& a) {
        a.OnStageFailed(GetLevel(), stage, fail_param, GetScore(), GetRealLevel());
      },
      [&] {
        return " stage: " + Num(stage) + " fail param: " + Num(fail_param) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogFailReason(int fail_reason, float fail_time_sec) {
  FanOut(
      "LogFailReason",
      [&](IAnalytics& a) {
        a.LogFailReason(GetLevel(), fail_reason, fail_time_sec, GetStage(), GetRealLevel());
      },
      [&] {
        return " fail reason: " + Num(fail_reason) + " fail time: " + Num(fail_time_sec) +
               " reallevel: " + Num(GetRealLevel());
      });
}

// ---- ads ------------------------------------------------------------------------------------

namespace {
std::string AdLine(EAdType type, std::string_view placement, int real_level) {
  return " ad type: " + std::string(engine::EnumName(type)) +
         " placement: " + std::string(placement) + " reallevel: " + Num(real_level);
}
}  // namespace

void CAnalyticsManager::LogAdRequest(EAdType ad_type, std::string_view placement_id) {
  FanOut(
      "LogAdRequest",
      [&](IAnalytics& a) {
        a.RequestAdDisplay(GetLevel(), GetRealLevel(), ad_type, placement_id,
                           GetTimeSinceLevelLoad());
      },
      [&] { return AdLine(ad_type, placement_id, GetRealLevel()); });
}

void CAnalyticsManager::LogAdDiplayed(EAdType ad_type, std::string_view placement_id) {
  FanOut(
      "LogAdDiplayed",
      [&](IAnalytics& a) {
        a.LogAdDiplayed(GetLevel(), GetRealLevel(), ad_type, placement_id, GetTimeSinceLevelLoad());
      },
      [&] { return AdLine(ad_type, placement_id, GetRealLevel()); });
}

void CAnalyticsManager::LogAdClosed(EAdType ad_type, std::string_view placement_id) {
  FanOut(
      "LogAdClosed",
      [&](IAnalytics& a) {
        a.LogAdClosed(GetLevel(), GetRealLevel(), ad_type, placement_id, GetTimeSinceLevelLoad());
      },
      [&] { return AdLine(ad_type, placement_id, GetRealLevel()); });
}

void CAnalyticsManager::LogAdClicked(EAdType ad_type, std::string_view placement_id) {
  FanOut(
      "LogAdClicked",
      [&](IAnalytics& a) {
        a.LogAdClicked(GetLevel(), GetRealLevel(), ad_type, placement_id, GetTimeSinceLevelLoad());
      },
      [&] { return AdLine(ad_type, placement_id, GetRealLevel()); });
}

void CAnalyticsManager::LogAdFailed(EAdType ad_type, std::string_view placement_id) {
  FanOut(
      "LogAdFailed",
      [&](IAnalytics& a) {
        a.LogAdFailed(GetLevel(), GetRealLevel(), ad_type, placement_id, GetTimeSinceLevelLoad());
      },
      [&] { return AdLine(ad_type, placement_id, GetRealLevel()); });
}

void CAnalyticsManager::LogRewardFromRewardedAd(std::string_view placement_id, int reward) {
  // The stage travels in the back-ends' item-type slot.
  FanOut(
      "LogRewardFromRewardedAd",
      [&](IAnalytics& a) {
        a.LogRewardFromRewardedAd(GetLevel(), GetRealLevel(), GetStage(), placement_id, reward,
                                  GetTimeSinceLevelLoad());
      },
      [&] {
        return " placement: " + std::string(placement_id) + " reward: " + Num(reward) +
               " reallevel: " + Num(GetRealLevel());
      });
}

// ---- general --------------------------------------------------------------------------------

void CAnalyticsManager::LogCheckPoint(std::string_view checkpoint_name) {
  FanOut(
      "LogCheckPoint",
      [&](IAnalytics& a) {
        a.LogCheckPoint(GetLevel(), GetRealLevel(), GetStage(), checkpoint_name,
                        GetTimeSinceLevelLoad());
      },
      [&] {
        return " checkpoint: " + std::string(checkpoint_name) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogSystemStatus(int app_state) {
  FanOut(
      "LogSystemStatus",
      [&](IAnalytics& a) {
        a.LogSystemStatus(GetLevel(), GetRealLevel(), GetStage(), app_state,
                          GetTimeSinceLevelLoad());
      },
      [&] { return " app state: " + Num(app_state) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogException(std::string_view exception_log) {
  FanOut(
      "LogException",
      [&](IAnalytics& a) {
        a.LogException(GetLevel(), GetRealLevel(), GetStage(), exception_log,
                       GetTimeSinceLevelLoad());
      },
      [&] {
        return " exception: " + std::string(exception_log) + " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogUpgrade(std::string_view item_name, float item_upgrade_value) {
  FanOut(
      "LogUpgrade",
      [&](IAnalytics& a) {
        a.LogUpgrade(GetLevel(), GetRealLevel(), item_name, item_upgrade_value);
      },
      [&] {
        return " item: " + std::string(item_name) + " value: " + Num(item_upgrade_value) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogSpecialLevelPlay(std::string_view special_level_name) {
  FanOut(
      "LogSpecialLevelPlay",
      [&](IAnalytics& a) { a.LogSpecialLevelPlay(GetLevel(), GetRealLevel(), special_level_name); },
      [&] {
        return " level name: " + std::string(special_level_name) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogSpecialLevelStart(std::string_view special_level_name) {
  // The back-ends hear a special-level play; their LogSpecialLevelStart is never called.
  FanOut(
      "LogSpecialLevelStart",
      [&](IAnalytics& a) { a.LogSpecialLevelPlay(GetLevel(), GetRealLevel(), special_level_name); },
      [&] {
        return " level name: " + std::string(special_level_name) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogScreenVisit(std::string_view screen, std::string_view from_screen) {
  FanOut(
      "LogScreenVisit",
      [&](IAnalytics& a) { a.LogScreenVisit(GetLevel(), GetRealLevel(), screen, from_screen); },
      [&] {
        return " screen: " + std::string(screen) + " from: " + std::string(from_screen) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogButtonClick(std::string_view button_name) {
  FanOut(
      "LogButtonClick",
      [&](IAnalytics& a) {
        a.LogButtonClick(GetLevel(), GetRealLevel(), GetStage(), button_name,
                         GetTimeSinceLevelLoad());
      },
      [&] { return "Button Name: " + std::string(button_name); });
}

void CAnalyticsManager::LogItemPurchaseInGameCurrency(std::string_view item_name, int coin) {
  FanOut(
      "LogItemPurchaseInGameCurrency",
      [&](IAnalytics& a) {
        a.LogItemPurchaseWithInGameCurrency(GetLevel(), GetRealLevel(), item_name, coin);
      },
      [&] {
        return " item: " + std::string(item_name) + " coin: " + Num(coin) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogItemPurchaseRewardedAd(std::string_view item_name) {
  FanOut(
      "LogItemPurchaseRewardedAd",
      [&](IAnalytics& a) {
        a.LogItemPurchaseWithRewardedAd(GetLevel(), GetRealLevel(), item_name);
      },
      [&] { return " item: " + std::string(item_name) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogGeneralDesignEventLevelAware(std::string_view event_name,
                                                        float event_value,
                                                        std::string_view param1_name,
                                                        std::string_view param1_val) {
  FanOut(
      "LogGeneralDesignEventLevelAware",
      [&](IAnalytics& a) {
        a.LogGeneralDesignEventLevelAware(event_name, event_value, GetLevel(), GetRealLevel(),
                                          GetStage(), param1_name, param1_val);
      },
      [&] {
        return " event: " + std::string(event_name) + " value: " + Num(event_value) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogIngameCurrency(int val) {
  FanOut(
      "LogIngameCurrency",
      [&](IAnalytics& a) { a.LogIngameCurrency(GetLevel(), GetRealLevel(), val); },
      [&] { return " coin:" + Num(val); });
}

// ---- touches --------------------------------------------------------------------------------

void CAnalyticsManager::LogGamePlayScreenTouchStart(int zone) {
  FanOut(
      "LogGamePlayScreenTouchStart",
      [&](IAnalytics& a) { a.LogGamePlayScreenTouchStart(GetLevel(), GetRealLevel(), zone); },
      [&] { return " zone: " + Num(zone) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogGamePlayScreenTouchEnd(int zone) {
  FanOut(
      "LogGamePlayScreenTouchEnd",
      [&](IAnalytics& a) { a.LogGamePlayScreenTouchEnd(GetLevel(), GetRealLevel(), zone); },
      [&] { return " zone: " + Num(zone) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogMainMenuScreenTouchStart(int zone) {
  FanOut(
      "LogMainMenuScreenTouchStart",
      [&](IAnalytics& a) { a.LogMainMenuScreenTouchStart(GetLevel(), GetRealLevel(), zone); },
      [&] { return " zone: " + Num(zone) + " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogMainMenuScreenTouchEnd(int zone) {
  FanOut(
      "LogMainMenuScreenTouchEnd",
      [&](IAnalytics& a) { a.LogMainMenuScreenTouchEnd(GetLevel(), GetRealLevel(), zone); },
      [&] { return " zone: " + Num(zone) + " reallevel: " + Num(GetRealLevel()); });
}

int CAnalyticsManager::GetSceenTouchZone(glm::vec3 pointer_position) {
  const engine::Screen& screen = engine::Screen::Get();
  const int columns = ScreenTouchZoneRowCount;
  const int rows = ScreenTouchZoneColCount;
  if (columns <= 0 || rows <= 0) return 1;
  const int cell_width = screen.GetWidth() / columns;
  const int cell_height = screen.GetHeight() / rows;
  if (cell_width <= 0 || cell_height <= 0) return 1;
  const int column = CellIndex(pointer_position.x, cell_width, columns);
  const int row = CellIndex(pointer_position.y, cell_height, rows);
  return columns * row + column + 1;
}

// ---- app moments ----------------------------------------------------------------------------

void CAnalyticsManager::LogAppLaunched() {
  FanOut(
      "LogAppLaunched", [&](IAnalytics& a) { a.LogAppLaunched(GetLevel(), GetRealLevel()); },
      [&] { return " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogLevelLoaded() {
  FanOut(
      "LogLevelLoaded", [&](IAnalytics& a) { a.LogLevelLoaded(GetLevel(), GetRealLevel()); },
      [&] { return " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::LogFPS(float average_fps, EFPSClass ave_fps_class, EFPSClass min_fps_class,
                               EFPSClass max_fps_class) {
  FanOut(
      "LogFPS",
      [&](IAnalytics& a) {
        a.LogFPS(GetLevel(), GetRealLevel(), average_fps, ave_fps_class, min_fps_class,
                 max_fps_class);
      },
      [&] {
        return " average fps: " + Num(average_fps) +
               " class: " + std::string(engine::EnumName(ave_fps_class)) +
               " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::LogAppReviewDisplay() {
  FanOut(
      "LogAppReviewDisplay",
      [&](IAnalytics& a) { a.LogAppReviewDisplay(GetLevel(), GetRealLevel()); },
      [&] { return " reallevel: " + Num(GetRealLevel()); });
}

void CAnalyticsManager::AppStateLogger(std::string_view app_state) {
  FanOut(
      "AppStateLogger",
      [&](IAnalytics& a) { a.LogAppState(GetLevel(), GetRealLevel(), app_state); },
      [&] {
        return " app state: " + std::string(app_state) + " reallevel: " + Num(GetRealLevel());
      });
}

void CAnalyticsManager::OnApplicationPause(bool paused) {
  AppStateLogger(paused ? "paused" : "notpaused");
}

void CAnalyticsManager::OnApplicationFocus(bool focused) {
  AppStateLogger(focused ? "focused" : "unfocused");
}

void CAnalyticsManager::OnApplicationQuit() { AppStateLogger("quit"); }

bool CAnalyticsManager::GetIsReady() {
  for (const Backend& backend : AnalyticsIFs)
    if (backend.Owner && !backend.Analytics->GetIsReady()) return false;
  return true;
}

}  // namespace entourage
