// An analytics back-end: what the hub (CAnalyticsManager) forwards every report to, with the
// level context already filled in. Operations in slot order. A back-end must never throw out
// of a call it does not support; doing nothing is enough.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/ads_observer_args.h"
#include "services/fps_class.h"

namespace entourage {

// The additional data of the five level events: text keys to int values.
using AnalyticsData = std::map<std::string, int, std::less<>>;
// A general event's parameter value, and its name (none: the pair is left out).
using AnalyticsValue = std::variant<int, bool, std::string>;
using AnalyticsParamName = std::optional<std::string>;

// Defines the single set of calls through which game reports reach a back-end, so the sender needs
// no knowledge of the SDK behind it. Apart from the destructor, every member is pure virtual, so a
// new report must be added to each concrete back-end before it compiles again, if only with an
// empty body. Text comes in as string_view and maps by const reference; an implementation that
// keeps either beyond the call must make its own copy. Many parameters are neighbouring ints whose
// order differs between calls, and the compiler cannot notice a swap.
class IAnalytics {
 public:
  // Virtual so that deleting a back-end through an IAnalytics pointer also runs the derived
  // destructor.
  virtual ~IAnalytics() = default;

  // Not const, so it cannot be called through a const reference or pointer to the interface.
  virtual bool GetIsReady() = 0;
  // Score sits between the two level numbers in all five level calls, whereas most later calls put
  // real_level directly after level. An empty map is how a caller says there is no additional
  // data.
  virtual void LevelStarted(int level, int score, int real_level,
                            const AnalyticsData& additional_data) = 0;
  virtual void LevelRestarted(int level, int score, int real_level,
                              const AnalyticsData& additional_data) = 0;
  virtual void LevelSkipped(int level, int score, int real_level,
                            const AnalyticsData& additional_data) = 0;
  virtual void LevelFailed(int level, int score, int real_level,
                           const AnalyticsData& additional_data) = 0;
  virtual void LevelComplete(int level, int score, int real_level,
                             const AnalyticsData& additional_data) = 0;
  virtual void OnStageComplete(int level, int stage, int score, int real_level) = 0;
  virtual void OnStageStart(int level, int stage, int score, int real_level) = 0;
  // fail_param is inserted before score, so arguments copied from OnStageStart would shift: its
  // third int is the score, here it is the failure parameter.
  virtual void OnStageFailed(int level, int stage, int fail_param, int score, int real_level) = 0;
  virtual void UpdagradePurchased(std::string_view upgrade_name, int upgrade_level, int cost) = 0;
  // The name is optional, so an implementation must test it before reading the text.
  virtual void ContentUnlocked(const AnalyticsParamName& content_name, int unlock_number) = 0;
  virtual void TutorialComplete(std::string_view tutorial_id, int tutorial_step) = 0;
  virtual void HighScoreAchived(int level, int score, int real_level) = 0;
  virtual void RoundStarted(int round, int wins, int loses) = 0;
  virtual void RoundComplete(int round, int wins, int loses) = 0;
  // Each name belongs to the value right after it. Pass text as std::string: under the original
  // C++17 variant rules a bare string literal converts to bool rather than to the string
  // alternative.
  virtual void LogGeneralEvent(std::string_view event_name, const AnalyticsParamName& param_name,
                               const AnalyticsValue& value, const AnalyticsParamName& param_name2,
                               const AnalyticsValue& value2, const AnalyticsParamName& param_name3,
                               const AnalyticsValue& value3) = 0;
  // Here real_level comes last, after the stage, and the reason is an int while the time is a
  // float. Compare LogButtonClick, where real_level is second.
  virtual void LogFailReason(int level, int fail_reason, float fail_time_sec, int stage,
                             int real_level) = 0;
  // The five ad calls from here to LogAdFailed have identical parameter lists, so forwarding one
  // to another compiles without a warning; only the method name tells the stages of an ad apart.
  virtual void RequestAdDisplay(int level, int real_level, EAdType ad_type,
                                std::string_view placement_id,
                                float time_since_from_level_load) = 0;
  virtual void LogAdDiplayed(int level, int real_level, EAdType ad_type,
                             std::string_view placement_id, float time_since_from_level_load) = 0;
  virtual void LogAdClosed(int level, int real_level, EAdType ad_type,
                           std::string_view placement_id, float time_since_from_level_load) = 0;
  virtual void LogAdClicked(int level, int real_level, EAdType ad_type,
                            std::string_view placement_id, float time_since_from_level_load) = 0;
  virtual void LogAdFailed(int level, int real_level, EAdType ad_type,
                           std::string_view placement_id, float time_since_from_level_load) = 0;
  // Differs from the ad calls above: an int item type stands where they take EAdType, and the
  // reward amount comes before the time.
  virtual void LogRewardFromRewardedAd(int level, int real_level, int item_type,
                                       std::string_view placement_id, int reward,
                                       float time_since_from_level_load) = 0;
  virtual void LogButtonClick(int level, int real_level, int stage, std::string_view button_name,
                              float time_since_from_level_load) = 0;
  virtual void LogCheckPoint(int level, int real_level, int stage, std::string_view checkpoint,
                             float time_since_from_level_load) = 0;
  virtual void LogSystemStatus(int level, int real_level, int stage, int app_state,
                               float time_since_from_level_load) = 0;
  virtual void LogException(int level, int real_level, int stage, std::string_view log,
                            float time_since_from_level_load) = 0;
  // is_win is a bool between numbers, and an int converts to it silently, so a misplaced level
  // number would read as a win unless it is 0.
  virtual void LogPlayTime(int level, bool is_win, float level_play_time_sec, int real_level) = 0;
  virtual void LogUpgrade(int level, int real_level, std::string_view item_name,
                          float current_val) = 0;
  virtual void LogSpecialLevelPlay(int level, int real_level, std::string_view level_name) = 0;
  virtual void LogScreenVisit(int level, int real_level, std::string_view screen_name,
                              std::string_view from_screen) = 0;
  virtual void LogItemPurchaseWithInGameCurrency(int level, int real_level,
                                                 std::string_view item_name, int coin) = 0;
  virtual void LogItemPurchaseWithRewardedAd(int level, int real_level,
                                             std::string_view item_name) = 0;
  // Four name and value pairs, all of them text, so numbers must be formatted by the caller.
  // Unlike LogGeneralEvent, names are plain views, so a missing one can only be shown as an empty
  // view.
  virtual void LogGeneralDesingEvent(std::string_view event_name, float event_value,
                                     std::string_view param1, std::string_view val1,
                                     std::string_view param2, std::string_view val2,
                                     std::string_view param3, std::string_view val3,
                                     std::string_view param4, std::string_view val4) = 0;
  // Takes the level numbers as ints and leaves room for one extra pair, so the caller need not
  // spend text pairs on them as in LogGeneralDesingEvent.
  virtual void LogGeneralDesignEventLevelAware(std::string_view event_name, float event_value,
                                               int level, int real_level, int stage,
                                               std::string_view param1_name,
                                               std::string_view param1_value) = 0;
  virtual void LogIngameCurrency(int level, int real_level, int val) = 0;
  virtual void LogGamePlayScreenTouchStart(int level, int real_level, int zone) = 0;
  virtual void LogGamePlayScreenTouchEnd(int level, int real_level, int zone) = 0;
  virtual void LogMainMenuScreenTouchStart(int level, int real_level, int zone) = 0;
  virtual void LogMainMenuScreenTouchEnd(int level, int real_level, int zone) = 0;
  virtual void LogAppLaunched(int level, int real_level) = 0;
  virtual void LogLevelLoaded(int level, int real_level) = 0;
  // The classes follow in the order average, minimum, maximum, the same order in which
  // CPerformanceAnalyzerBase::EvaluatePerformance hands them to the hub. They share one type, so a
  // swap would go unnoticed.
  virtual void LogFPS(int level, int real_level, float average_fps, EFPSClass ave_fps_class,
                      EFPSClass min_fps_class, EFPSClass max_fps_class) = 0;
  virtual void LogSpecialLevelStart(int level, int real_level,
                                    std::string_view special_level_name) = 0;
  virtual void LogAppReviewDisplay(int level, int real_level) = 0;
  virtual void LogAppState(int level, int real_level, std::string_view app_state) = 0;
};

}  // namespace entourage
