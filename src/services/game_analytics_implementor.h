// The game-analytics back-end: turns every analytics report into the game-analytics SDK's
// records. Level start, completion and failure are progression events; ad reports add ad
// events; everything else is a design event whose colon-separated id is built from the
// event name and "name_value" pieces (buttonclick:level_12:reallevel_3:stage_-1:...). The
// experiment name of a remote-configuration publication becomes custom dimensions 01..03.
#pragma once

#include <string>
#include <string_view>

#include "foundation/i_observer.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/sdk/analytics_sdks.h"
#include "services/i_analytics.h"

namespace entourage {

// Takes game reports through IAnalytics and bus messages through IObserver, and hands them on in
// the SDK's own terms. Building an id is kept apart from sending it: the static helpers turn names
// and values into text and need no instance, while LogDesignEvent accepts the finished pieces
// together with an optional number. The private helpers take the argument sets that groups of
// reports have in common, so the public calls need not repeat that work. GetIsReady simply returns
// IsInit, which starts false, so a new component counts as not ready until that flag is set.
class CGameAnalyticsImplementor : public engine::Component, public IAnalytics, public IObserver {
  ENGINE_TYPE(CGameAnalyticsImplementor)
 public:
  static constexpr std::string_view kAdNetworkName = "applovin";

  bool IsInit = false;
  std::string GAWorld = "world01";

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;
  // The argument arrives as the base type. A remote-configuration publication is a
  // CRemoteConfigObserverArgs, so the concrete type has to be established before ExperimentName
  // can be read, and that name can be an empty string.
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& obj) override;

  // Design-id pieces.
  static std::string CreateDesingEventParam(std::string_view name, std::string_view value);
  // Gives "level_12" for "level" and 12, and keeps the sign, as in "stage_-1". A float argument
  // also selects this overload and loses its fraction, so 2.75 arrives as 2; turn such values into
  // text first.
  static std::string CreateDesingEventParam(std::string_view name, int value);
  // Returns a new string, so neither view has to outlive the call.
  static std::string MergeEvent(std::string_view event_name, std::string_view val);
  // Has no default arguments, unlike LogDesignEvent, so a direct caller must pass all four values,
  // using empty views for those it lacks.
  static std::string ComposeDesignId(std::string_view ev_name, std::string_view val1,
                                     std::string_view val2, std::string_view val3,
                                     std::string_view val4);
  // The flag travels beside the number so that 0 can be sent as a real value, distinct from no
  // value. Only trailing pieces can be omitted: giving val3 means giving val1 and val2 too. A
  // CreateDesingEventParam result may be passed straight in, since the temporary string lives
  // until the call ends, but a string_view variable initialised from that result would dangle.
  void LogDesignEvent(bool use_event_value, float event_value, std::string_view ev_name,
                      std::string_view val1 = {}, std::string_view val2 = {},
                      std::string_view val3 = {}, std::string_view val4 = {});
  // Translates the game's ad type into the SDK's, so a new EAdType value has to be considered here
  // as well.
  static engine::GAAdType GetGAADType(EAdType ad_type);

  // IAnalytics.
  bool GetIsReady() override { return IsInit; }
  void LevelStarted(int level, int score, int real_level, const AnalyticsData&) override;
  void LevelRestarted(int level, int score, int real_level, const AnalyticsData&) override;
  void LevelSkipped(int level, int score, int real_level, const AnalyticsData&) override;
  void LevelFailed(int level, int score, int real_level, const AnalyticsData&) override;
  void LevelComplete(int level, int score, int real_level, const AnalyticsData&) override;
  void OnStageComplete(int level, int stage, int score, int real_level) override;
  void OnStageStart(int level, int stage, int score, int real_level) override;
  void OnStageFailed(int level, int stage, int fail_param, int score, int real_level) override;
  void UpdagradePurchased(std::string_view upgrade_name, int upgrade_level, int cost) override;
  void ContentUnlocked(const AnalyticsParamName& content_name, int unlock_number) override;
  void TutorialComplete(std::string_view tutorial_id, int tutorial_step) override;
  void HighScoreAchived(int level, int score, int real_level) override;
  void RoundStarted(int round, int wins, int loses) override;
  void RoundComplete(int round, int wins, int loses) override;
  // The empty body drops general events for this back-end. A report that must reach it has to use
  // another call, such as LogGeneralDesingEvent.
  void LogGeneralEvent(std::string_view, const AnalyticsParamName&, const AnalyticsValue&,
                       const AnalyticsParamName&, const AnalyticsValue&, const AnalyticsParamName&,
                       const AnalyticsValue&) override {}
  void LogFailReason(int level, int fail_reason, float fail_time_sec, int stage,
                     int real_level) override;
  void RequestAdDisplay(int level, int real_level, EAdType ad_type, std::string_view placement_id,
                        float time) override;
  void LogAdDiplayed(int level, int real_level, EAdType ad_type, std::string_view placement_id,
                     float time) override;
  void LogAdClosed(int level, int real_level, EAdType ad_type, std::string_view placement_id,
                   float time) override;
  void LogAdClicked(int level, int real_level, EAdType ad_type, std::string_view placement_id,
                    float time) override;
  void LogAdFailed(int level, int real_level, EAdType ad_type, std::string_view placement_id,
                   float time) override;
  void LogRewardFromRewardedAd(int level, int real_level, int item_type,
                               std::string_view placement_id, int reward, float time) override;
  void LogButtonClick(int level, int real_level, int stage, std::string_view button_name,
                      float time) override;
  void LogCheckPoint(int level, int real_level, int stage, std::string_view checkpoint,
                     float time) override;
  // Takes the state as a number, while LogAppState takes it as text; the two are separate reports.
  void LogSystemStatus(int level, int real_level, int stage, int app_state, float time) override;
  void LogException(int level, int real_level, int stage, std::string_view log,
                    float time) override;
  void LogPlayTime(int level, bool is_win, float level_play_time_sec, int real_level) override;
  void LogUpgrade(int level, int real_level, std::string_view item_name,
                  float current_val) override;
  void LogSpecialLevelPlay(int level, int real_level, std::string_view level_name) override;
  void LogScreenVisit(int level, int real_level, std::string_view screen_name,
                      std::string_view from_screen) override;
  void LogItemPurchaseWithInGameCurrency(int level, int real_level, std::string_view item_name,
                                         int coin) override;
  void LogItemPurchaseWithRewardedAd(int level, int real_level,
                                     std::string_view item_name) override;
  void LogGeneralDesingEvent(std::string_view event_name, float event_value,
                             std::string_view param1, std::string_view val1,
                             std::string_view param2, std::string_view val2,
                             std::string_view param3, std::string_view val3,
                             std::string_view param4, std::string_view val4) override;
  void LogGeneralDesignEventLevelAware(std::string_view event_name, float event_value, int level,
                                       int real_level, int stage, std::string_view param1_name,
                                       std::string_view param1_value) override;
  void LogIngameCurrency(int level, int real_level, int val) override;
  void LogGamePlayScreenTouchStart(int level, int real_level, int zone) override;
  void LogGamePlayScreenTouchEnd(int level, int real_level, int zone) override;
  void LogMainMenuScreenTouchStart(int level, int real_level, int zone) override;
  void LogMainMenuScreenTouchEnd(int level, int real_level, int zone) override;
  void LogAppLaunched(int level, int real_level) override;
  void LogLevelLoaded(int level, int real_level) override;
  void LogFPS(int level, int real_level, float average_fps, EFPSClass ave_fps_class,
              EFPSClass min_fps_class, EFPSClass max_fps_class) override;
  void LogSpecialLevelStart(int level, int real_level,
                            std::string_view special_level_name) override;
  void LogAppReviewDisplay(int level, int real_level) override;
  void LogAppState(int level, int real_level, std::string_view app_state) override;

 private:
  // Here real_level comes before score, while the public level calls put score first. All three
  // are ints, so a wrong order still compiles: LevelStarted(12, 500, 3) corresponds to level 12,
  // real_level 3, score 500 here.
  void Progression(engine::GAProgressionStatus status, int level, int real_level, int score);
  void AdEvent(engine::GAAdAction action, EAdType ad_type, std::string_view placement_id);
  // Needs the level context and time that AdEvent has no parameters for, so the two helpers cannot
  // stand in for each other.
  void AdDesign(std::string_view event_name, int level, int real_level, EAdType ad_type,
                std::string_view placement_id, float time);
  // The value comes second, ahead of the level numbers. An int passed there converts to float
  // silently, so check the order when adding a call.
  void LevelStageDesign(std::string_view event_name, float value, int level, int real_level,
                        int stage, std::string_view last);
  // Kept apart from IsInit, because listening on the bus and having a ready SDK are two different
  // states.
  bool Subscribed = false;
};

}  // namespace entourage
