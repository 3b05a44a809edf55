// The analytics hub: the one entry point for telemetry. Game code calls one hub operation;
// the hub reads the level context afresh (level, real level, score, stage, attempt count,
// time since the level scene loaded) and forwards the call, in list order, to every back-end
// (an IAnalytics component) it was given. The list is built once, at creation.
//
// A back-end that throws is logged and skipped for that call; the others still run. Without
// an application component (the start-up scene, between scenes) score and time read 0;
// without a game-session manager the stage reads -1.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_flow_partners.h"
#include "app/scene_flow_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "services/ads/ads_provider.h"
#include "services/i_analytics.h"
#include "ui/settings/settings_ui.h"

namespace entourage {

// The ads manager's reports reach the hub through IAdsAnalytics, whose texts are std::string;
// the bridge hands them to the hub's own operations (which take views) by name.
template <class Hub>
class CAdsAnalyticsBridge : public IAdsAnalytics {
 public:
  void LogAdRequest(EAdType type, const std::string& placement) override {
    Self().LogAdRequest(type, std::string_view(placement));
  }
  void LogAdDiplayed(EAdType type, const std::string& placement) override {
    Self().LogAdDiplayed(type, std::string_view(placement));
  }
  void LogAdClicked(EAdType type, const std::string& placement) override {
    Self().LogAdClicked(type, std::string_view(placement));
  }
  void LogAdClosed(EAdType type, const std::string& placement) override {
    Self().LogAdClosed(type, std::string_view(placement));
  }
  void LogAdFailed(EAdType type, const std::string& placement) override {
    Self().LogAdFailed(type, std::string_view(placement));
  }
  void LogRewardFromRewardedAd(const std::string& placement, int amount) override {
    Self().LogRewardFromRewardedAd(std::string_view(placement), amount);
  }

 private:
  Hub& Self() { return static_cast<Hub&>(*this); }
};

// The hub's own ad operations take views and hide the bridge's std::string overrides on
// purpose: a call with a literal must not be ambiguous. clang warns of the hiding.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
class CAnalyticsManager : public engine::Component,
                          public IFlowAnalytics,
                          public ISceneAnalytics,
                          public ISettingsAnalytics,
                          public CAdsAnalyticsBridge<CAnalyticsManager> {
  ENGINE_TYPE(CAnalyticsManager)
 public:
  engine::Ref<engine::Component> AnalyticsProvider;
  std::vector<engine::Ref<engine::Component>> AdditionalAnalyticsProvider;
  int ScreenTouchZoneRowCount = 4;  // zones across the screen width (despite the name)
  int ScreenTouchZoneColCount = 6;  // zones along the screen height
  static inline engine::Ref<CAnalyticsManager> AnalyticsManagerInstance;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

  // Builds the back-end list (at creation); exposed for tests that wire a hub in code.
  void BuildAnalyticsList();
  size_t GetAnalyticsCount() const { return AnalyticsIFs.size(); }

  // Hub operations.
  void OnLevelStarted() override;
  void OnLevelRestarted() override;
  void OnLevelSkipped() override;
  void OnLevelFailed() override;
  void OnLevelCompleted() override;
  void LogPlayTime(bool is_win, float level_play_time_sec) override;
  void OnStageStart(int stage);
  void OnStageComplete(int stage);
  void OnStageFailed(int stage, int fail_param);
  void LogFailReason(int fail_reason, float fail_time_sec);
  void LogAdRequest(EAdType ad_type, std::string_view placement_id);
  void LogAdDiplayed(EAdType ad_type, std::string_view placement_id);
  void LogAdClosed(EAdType ad_type, std::string_view placement_id);
  void LogAdClicked(EAdType ad_type, std::string_view placement_id);
  void LogAdFailed(EAdType ad_type, std::string_view placement_id);
  void LogRewardFromRewardedAd(std::string_view placement_id, int reward);
  void LogCheckPoint(std::string_view checkpoint_name);
  void LogSystemStatus(int app_state) override;
  void LogException(std::string_view exception_log);
  void LogUpgrade(std::string_view item_name, float item_upgrade_value);
  void LogSpecialLevelPlay(std::string_view special_level_name);
  void LogSpecialLevelStart(std::string_view special_level_name) override;
  void LogScreenVisit(std::string_view screen, std::string_view from_screen) override;
  void LogButtonClick(std::string_view button_name) override;
  void LogItemPurchaseInGameCurrency(std::string_view item_name, int coin);
  void LogItemPurchaseRewardedAd(std::string_view item_name);
  void LogGeneralDesignEventLevelAware(std::string_view event_name, float event_value,
                                       std::string_view param1_name, std::string_view param1_val);
  void LogIngameCurrency(int val) override;
  void LogGamePlayScreenTouchStart(int zone) override;
  void LogGamePlayScreenTouchEnd(int zone) override;
  void LogMainMenuScreenTouchStart(int zone) override;
  void LogMainMenuScreenTouchEnd(int zone) override;
  int GetSceenTouchZone(glm::vec3 pointer_position) override;
  void LogAppLaunched() override;
  void LogLevelLoaded() override;
  void LogFPS(float average_fps, EFPSClass ave_fps_class, EFPSClass min_fps_class,
              EFPSClass max_fps_class);
  void LogAppReviewDisplay() override;
  void AppStateLogger(std::string_view app_state);
  bool GetIsReady();

  // The level context, read at the moment of the call.
  int GetLevel() const;
  int GetRealLevel() const;
  int GetAttemptCount() const;
  int GetStage() const;
  int GetScore() const;
  float GetTimeSinceLevelLoad() const;
  AnalyticsData CreateAdditionalData() const;

 private:
  struct Backend {
    engine::Ref<engine::Component> Owner;
    IAnalytics* Analytics = nullptr;
  };
  // Calls `call` on every live back-end in list order, then writes its debug line.
  template <class Call, class Line>
  void FanOut(const char* operation, Call&& call, Line&& debug_line);
  void AddBackend(engine::Component* component);
  void CheckSpecialLevel();

  std::vector<Backend> AnalyticsIFs;
};
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

}  // namespace entourage
