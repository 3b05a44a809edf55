// What the application flow (the app, the game-session manager, the level manager) asks of
// services that live elsewhere: the analytics hub, the ads manager, the app review, the
// error manager, the vibration manager and the text manager. Each is optional: a component
// implementing the interface is looked up in the live world at the moment of the call, so a
// service that does not exist, or went away with its scene, is skipped and never crashes.
// The remote-config and performance partners are those of scene_flow_partners.h.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "app/ads_observer_args.h"
#include "platform/engine/world.h"

namespace entourage {

// The analytics hub's reports from the flow (its names and arguments).
class IFlowAnalytics {
 public:
  virtual ~IFlowAnalytics() = default;
  virtual void LogLevelLoaded() = 0;
  virtual void OnLevelStarted() = 0;
  virtual void OnLevelRestarted() = 0;
  virtual void OnLevelCompleted() = 0;
  virtual void OnLevelFailed() = 0;
  virtual void OnLevelSkipped() = 0;
  virtual void LogPlayTime(bool is_win, float level_play_time_sec) = 0;
  virtual void LogButtonClick(std::string_view button_name) = 0;
  virtual void LogSystemStatus(int app_state) = 0;
  virtual void LogAppReviewDisplay() = 0;
  virtual void LogIngameCurrency(int val) = 0;
  virtual int GetSceenTouchZone(glm::vec3 pointer_position) = 0;
  virtual void LogMainMenuScreenTouchStart(int zone) = 0;
  virtual void LogMainMenuScreenTouchEnd(int zone) = 0;
  virtual void LogGamePlayScreenTouchStart(int zone) = 0;
  virtual void LogGamePlayScreenTouchEnd(int zone) = 0;
};

// The ads manager as the application uses it.
class IFlowAds {
 public:
  virtual ~IFlowAds() = default;
  virtual bool GetIsAdsEnabled() const = 0;
  virtual bool GetIsAdsLoaded() = 0;
  virtual bool GetHasIntersitialAd() = 0;
  virtual void ShowIntersitialAds(EPlacementId placement_id) = 0;
  virtual void ShowRewardedVideoAds(EPlacementId placement_id, int item_type) = 0;
  virtual void ShowGenericBannerAd() = 0;
};

class IFlowAppReview {
 public:
  virtual ~IFlowAppReview() = default;
  virtual void AskForReviewNow() = 0;
};

// The error manager's record of why levels were failed.
class IFlowLevelFailReasons {
 public:
  virtual ~IFlowLevelFailReasons() = default;
  virtual void AddLevelFailReason(int fail_reason, float seconds) = 0;
  virtual void SendFailReasonsToAnalyticsAndResetFailReasonList() = 0;
};

class IFlowVibration {
 public:
  virtual ~IFlowVibration() = default;
  // False when the manager has no implementor: then the flag cannot be applied.
  virtual bool HasVibrationImplementor() const = 0;
  virtual void SetVibrationOff(bool off) = 0;
};

// The text manager's translation of a key; empty when it has none.
class IFlowTextLocalizer {
 public:
  virtual ~IFlowTextLocalizer() = default;
  virtual std::string GetLocalizedText(std::string_view key) = 0;
};

// The audio switch of the game's sound setting. The audio library sits beside the flow, not
// below it, so the front end that installs audio also adds this as a world service.
class IGlobalAudioPause : public engine::WorldService {
 public:
  virtual void SetGlobalAudioPause(bool paused) = 0;
  virtual bool IsGlobalAudioPaused() const = 0;
};

// The live partner implementing `I` in `world`, or null.
template <class I>
I* FindFlowPartner(const engine::World& world) {
  return world.FindObjectOfType<I>();
}

}  // namespace entourage
