// The one gateway between the game and advertising. It asks the chosen ads provider for
// rewarded videos, interstitials and banners by placement, hears the provider's answers,
// publishes each one as an AdsStatus message on the observer bus (the application waits on
// them), and reports every step to the analytics hub when there is one.
//
// The first manager created registers itself as Instance and survives scene loads; a later
// one (in a later scene) stays unregistered and without a provider. The user's "AdsOff"
// choice decides AdsEnabled at creation when UseStoredAdsEnabled is set.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ads_observer_args.h"
#include "app/app_flow_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "services/ads/ads_provider.h"

namespace entourage {

class CAdsManager : public engine::Component,
                    public IFlowAds,
                    public IRewardedVideoAdListener,
                    public IIntersitialAdListener,
                    public IBannerAdListener {
  ENGINE_TYPE(CAdsManager)
 public:
  bool AdsEnabled = true;
  bool UseStoredAdsEnabled = true;
  std::vector<engine::Ref<engine::Component>> AdsProviders;
  int ActiveAdsProviderIndex = 0;
  IAdsProvider* AdsProvider = nullptr;
  static inline engine::Ref<CAdsManager> Instance;
  EPlacementId LastPlacementIdIntersitial = EPlacementId::Invalid;
  EPlacementId LastPlacementIdInRewarded = EPlacementId::Invalid;
  int LastItemTypeRewardedVideoAd = 0;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFrameTick() override;
  void OnDestroy() override;

  // Requests.
  void ShowRewardedVideoAds(EPlacementId placement_id, int item_type) override;
  void ShowIntersitialAds(EPlacementId placement_id) override;
  void ShowBannerAds(EPlacementId placement_id);
  void ShowLevelEndIntersitialAd() { ShowIntersitialAds(EPlacementId::LevelEndIntersitial); }
  void ShowCoinMultiplierRewardedVideoAd() {
    ShowRewardedVideoAds(EPlacementId::CoinMultiplierRewardedVideo, 0);
  }
  void ShowItemUseRewardedVideoAd(int item_type) {
    ShowRewardedVideoAds(EPlacementId::ItemUseRewardedVideo, item_type);
  }
  void ShowUpgradeItemRewardedVideoAd(int item_type) {
    ShowRewardedVideoAds(EPlacementId::ItemUpgradeRewardedVideo, item_type);
  }
  void ShowSpecialSceneRewardedVideoAd() {
    ShowRewardedVideoAds(EPlacementId::SpecialSceneRewardedVideo, 0);
  }
  void ShowGenericBannerAd() override { ShowBannerAds(EPlacementId::GenericBanner); }

  // Queries. Without a provider every readiness is false.
  bool GetIsAdsLoaded() override;
  bool GetHasIntersitialAd() override;
  bool GetHasRewardedVideoReady();
  bool GetIsAdsEnabled() const override { return AdsEnabled; }
  std::string GetRewardVideoAnalyticsPlacementId() const;
  int GetLevel() const;
  bool HasPendingBanner() const { return PendingBanner != EPlacementId::Invalid; }

  // The settings switch: on or off at once; off also takes a shown banner away.
  void SetAdsEnabled(bool enabled);

  void MakeInitialSettingsFromPreferences();
  void PublishAdsStatus(EAdType ad_type, EAdsDeliveryStatus status,
                        std::shared_ptr<const CRewardBase> reward_base, int item_type);

  // The analytics text of a rewarded request for placement + item type: the placement's name
  // for 40, 60 and 80, otherwise the decimal sum. Asked of the application when one is up.
  static std::string AnalyticsPlacementText(int placement_plus_item);

  // Listener callbacks.
  void OnRewardedVideoDisplayed(const std::string& id) override;
  void OnRewardedVideoClicked(const std::string& id) override;
  void OnRewardedVideoHidden(const std::string& id) override;
  void OnRewardedVideoFailedToDisplay(const std::string& id, int error) override;
  void OnReceivedRewardFromRewardedAd(const std::string& id,
                                      std::shared_ptr<const CRewardBase> reward) override;
  void OnIntersitialAdDisplayed(const std::string& id) override;
  void OnIntersitialAdClicked(const std::string& id) override;
  void OnIntersitialAdHidden(const std::string& id) override;
  void OnIntersitialAdFailedToDisplay(const std::string& id, int error) override;
  void OnBannerAdDisplayed(const std::string& id) override;
  void OnBannerAdClicked(const std::string& id) override;
  void OnBannerAdHidden(const std::string& id) override;
  void OnBannerAdFailedToDisplay(const std::string& id, int error) override;

 private:
  void CheckKeyboardCommands();
  std::string InterstitialName() const;
  double Clock() const;

  // At most one banner request waits for a banner; a new one replaces it.
  EPlacementId PendingBanner = EPlacementId::Invalid;
};

}  // namespace entourage
