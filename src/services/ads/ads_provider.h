// What the ads manager asks of an ads provider (the component that talks to an ad network),
// the three listener interfaces through which the provider answers, and the records handed
// over with each request.
#pragma once

#include <memory>
#include <string>

#include "app/ads_observer_args.h"

namespace entourage {

// The placement texts the provider receives.
class CPlacementMapper {
 public:
  // The placement text of `id`; any id outside the six placements throws std::logic_error
  // ("not implemented").
  static std::string GetPlacement(EPlacementId id);
};

struct CRewardedAdsShowParamsBase {
  int Level = 0;
  std::string Placement;
};
struct CIntersitialAdsShowParamsBase {
  int Level = 0;
  std::string Placement;
};
struct CBannerAdsShowParamsBase {
  int Level = 0;
  std::string Placement;
};

class IRewardedVideoAdListener {
 public:
  virtual ~IRewardedVideoAdListener() = default;
  virtual void OnRewardedVideoDisplayed(const std::string& id) = 0;
  virtual void OnRewardedVideoClicked(const std::string& id) = 0;
  virtual void OnRewardedVideoHidden(const std::string& id) = 0;
  virtual void OnRewardedVideoFailedToDisplay(const std::string& id, int error) = 0;
  // `reward` may be null (the provider's record is outside our control).
  virtual void OnReceivedRewardFromRewardedAd(const std::string& id,
                                              std::shared_ptr<const CRewardBase> reward) = 0;
};

class IIntersitialAdListener {
 public:
  virtual ~IIntersitialAdListener() = default;
  virtual void OnIntersitialAdDisplayed(const std::string& id) = 0;
  virtual void OnIntersitialAdClicked(const std::string& id) = 0;
  virtual void OnIntersitialAdHidden(const std::string& id) = 0;
  virtual void OnIntersitialAdFailedToDisplay(const std::string& id, int error) = 0;
};

class IBannerAdListener {
 public:
  virtual ~IBannerAdListener() = default;
  virtual void OnBannerAdDisplayed(const std::string& id) = 0;
  virtual void OnBannerAdClicked(const std::string& id) = 0;
  virtual void OnBannerAdHidden(const std::string& id) = 0;
  virtual void OnBannerAdFailedToDisplay(const std::string& id, int error) = 0;
};

// The readiness queries answer at once; the show operations return at once and the outcome
// arrives later through the registered listener, on the main thread. The provider keeps the
// listener it is given for every later ad of that kind.
class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;
  virtual bool GetIsBannerReady() = 0;
  virtual bool GetIsRewardedVideoReady() = 0;
  virtual bool GetIsIntersitialVideoReady() = 0;
  virtual void ShowRewardedVideo(const CRewardedAdsShowParamsBase& param) = 0;
  virtual void RegisterRewaredVideoListener(IRewardedVideoAdListener* callback) = 0;
  virtual void ShowIntersitialAd(const CIntersitialAdsShowParamsBase& param) = 0;
  virtual void RegisterIntersitialListener(IIntersitialAdListener* callback) = 0;
  virtual void ShowBannerAd(const CBannerAdsShowParamsBase& param) = 0;
  virtual void RegisterBannerListener(IBannerAdListener* callback) = 0;
  // Takes a shown banner off the screen (the player switched ads off).
  virtual void HideBannerAd() {}
};

// The analytics hub's ad reports, as the ads manager makes them. The hub implements it; a
// game without a hub skips the reports.
class IAdsAnalytics {
 public:
  virtual ~IAdsAnalytics() = default;
  virtual void LogAdRequest(EAdType type, const std::string& placement) = 0;
  virtual void LogAdDiplayed(EAdType type, const std::string& placement) = 0;
  virtual void LogAdClicked(EAdType type, const std::string& placement) = 0;
  virtual void LogAdClosed(EAdType type, const std::string& placement) = 0;
  virtual void LogAdFailed(EAdType type, const std::string& placement) = 0;
  virtual void LogRewardFromRewardedAd(const std::string& placement, int amount) = 0;
};

}  // namespace entourage
