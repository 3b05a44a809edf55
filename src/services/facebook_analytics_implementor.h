// The app-events back-end: a subset of the analytics reports become named app events with a
// parameter dictionary. Every event goes through LogGeneralEvent, which drops it with the
// error line "FB Not Init" while the app-events SDK is not initialised. The operations it
// does not support do nothing.
#pragma once

#include "platform/engine/component.h"
#include "services/i_analytics.h"

namespace entourage {

// The analytics hub keeps a component reference and an IAnalytics pointer for each back-end, so
// this class is both. It has no state of its own: LogGeneralEvent checks the SDK at each send, and
// GetIsReady answers true whatever the SDK's state.
class CFacebookAnalyticsImplementor : public engine::Component, public IAnalytics {
  ENGINE_TYPE(CFacebookAnalyticsImplementor)
 public:
  // Takes up to three name and value pairs. An unset name switches its pair off and the value
  // beside it is ignored, so a caller with fewer pairs still passes a filler such as 0.
  void LogGeneralEvent(std::string_view event_name, const AnalyticsParamName& param_name,
                       const AnalyticsValue& value, const AnalyticsParamName& param_name2,
                       const AnalyticsValue& value2, const AnalyticsParamName& param_name3,
                       const AnalyticsValue& value3) override;

  // Supported.
  void LevelStarted(int level, int score, int, const AnalyticsData&) override;
  // As in the other level reports, the unnamed int and the AnalyticsData are accepted but not
  // sent: level 7 with score 120 becomes level=7 and score=120, nothing more.
  void LevelRestarted(int level, int score, int, const AnalyticsData&) override;
  void LevelSkipped(int level, int score, int, const AnalyticsData&) override;
  void LevelFailed(int level, int score, int, const AnalyticsData&) override;
  void LevelComplete(int level, int score, int, const AnalyticsData&) override;
  void HighScoreAchived(int level, int score, int) override;
  void OnStageComplete(int level, int stage, int score, int) override;
  // Two ints are left unnamed and unsent, and one sits between stage and score, so argument order
  // matters: (3, 2, 9, 50, 1) reports level 3, stage 2 and score 50.
  void OnStageFailed(int level, int stage, int, int score, int) override;
  void RoundStarted(int round, int wins, int loses) override;
  void RoundComplete(int round, int wins, int loses) override;
  void TutorialComplete(std::string_view tutorial_id, int) override;
  void UpdagradePurchased(std::string_view upgrade_name, int upgrade_level, int cost) override;
  void ContentUnlocked(const AnalyticsParamName& content_name, int unlock_number) override;

  // Not supported by this back-end.
  bool GetIsReady() override { return true; }
  // A stage start sends nothing, although completed and failed stages do, so stage events from
  // this back-end cannot be paired into start and end.
  void OnStageStart(int, int, int, int) override {}
  void LogFailReason(int, int, float, int, int) override {}
  void RequestAdDisplay(int, int, EAdType, std::string_view, float) override {}
  void LogAdDiplayed(int, int, EAdType, std::string_view, float) override {}
  void LogAdClosed(int, int, EAdType, std::string_view, float) override {}
  void LogAdClicked(int, int, EAdType, std::string_view, float) override {}
  void LogAdFailed(int, int, EAdType, std::string_view, float) override {}
  void LogRewardFromRewardedAd(int, int, int, std::string_view, int, float) override {}
  void LogButtonClick(int, int, int, std::string_view, float) override {}
  void LogCheckPoint(int, int, int, std::string_view, float) override {}
  void LogSystemStatus(int, int, int, int, float) override {}
  void LogException(int, int, int, std::string_view, float) override {}
  void LogPlayTime(int, bool, float, int) override {}
  void LogUpgrade(int, int, std::string_view, float) override {}
  void LogSpecialLevelPlay(int, int, std::string_view) override {}
  void LogScreenVisit(int, int, std::string_view, std::string_view) override {}
  void LogItemPurchaseWithInGameCurrency(int, int, std::string_view, int) override {}
  void LogItemPurchaseWithRewardedAd(int, int, std::string_view) override {}
  // Sends no event, unlike the similarly named LogGeneralEvent, which is the one that reaches the
  // SDK.
  void LogGeneralDesingEvent(std::string_view, float, std::string_view, std::string_view,
                             std::string_view, std::string_view, std::string_view, std::string_view,
                             std::string_view, std::string_view) override {}
  void LogGeneralDesignEventLevelAware(std::string_view, float, int, int, int, std::string_view,
                                       std::string_view) override {}
  void LogIngameCurrency(int, int, int) override {}
  void LogGamePlayScreenTouchStart(int, int, int) override {}
  void LogGamePlayScreenTouchEnd(int, int, int) override {}
  void LogMainMenuScreenTouchStart(int, int, int) override {}
  void LogMainMenuScreenTouchEnd(int, int, int) override {}
  // Launches leave no event here; CFacebookAnalyticsManager reports activation to the same SDK
  // through ActivateApp.
  void LogAppLaunched(int, int) override {}
  void LogLevelLoaded(int, int) override {}
  void LogFPS(int, int, float, EFPSClass, EFPSClass, EFPSClass) override {}
  void LogSpecialLevelStart(int, int, std::string_view) override {}
  void LogAppReviewDisplay(int, int) override {}
  void LogAppState(int, int, std::string_view) override {}

 private:
  // Shared by the five level reports and HighScoreAchived, which differ just in the event name, so
  // a change to its parameters changes all six events.
  void LevelEvent(std::string_view event_name, int level, int score);
};

}  // namespace entourage
