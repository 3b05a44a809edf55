// The game's ads provider: a local ad network (platform/sdk/ads_network.h) behind
// IAdsProvider, with its ads drawn by the game. An interstitial is a full-screen card whose
// close button appears after a countdown; a rewarded video is a card with a progress bar that
// pays only when it was watched to the end; a banner is a strip at the bottom of the screen.
// The cards' widgets are scene objects this component switches; their buttons call CloseAd,
// ClickAd and ClickBanner.
//
// The network's behaviour comes from ConfigFile (relative to the content folder), or from the
// file the front end chose (--ads-config), see SetConfigOverride.
//
// Whatever the network does, every ad that was displayed ends with a closing answer: when the
// card is gone and the network has not said so within kCloseGraceSec, the provider reports the
// ad hidden itself, so the application never waits for a close that will not come.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/sdk/ads_network.h"
#include "services/ads/ads_provider.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace entourage {

class CLocalAdsProvider : public engine::Component,
                          public IAdsProvider,
                          public engine::AdNetworkListener {
  ENGINE_TYPE(CLocalAdsProvider)
 public:
  static constexpr float kCloseGraceSec = 1.0f;

  std::string ConfigFile = "ads/LocalAds.json";
  engine::Ref<engine::SceneObject> InterstitialCard;
  engine::Ref<engine::Text> InterstitialCountdown;
  engine::Ref<engine::SceneObject> InterstitialClose;
  engine::Ref<engine::SceneObject> RewardedCard;
  engine::Ref<engine::Image> RewardedProgress;
  engine::Ref<engine::Text> RewardedStatus;
  engine::Ref<engine::SceneObject> RewardedClose;
  engine::Ref<engine::SceneObject> BannerStrip;

  // A file chosen by the front end for every provider created after; empty: ConfigFile.
  static void SetConfigOverride(std::string path);

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFrameTick() override;

  // The player's input on the cards.
  void CloseAd();
  void ClickAd();
  void ClickBanner();

  // What the cards show.
  engine::LocalAdNetwork& GetNetwork() { return *Network; }
  const engine::LocalAdNetwork& GetNetwork() const { return *Network; }
  bool IsFullScreenAdShown() const { return Network && Network->GetShownFullScreen().has_value(); }

  // IAdsProvider
  bool GetIsBannerReady() override;
  bool GetIsRewardedVideoReady() override;
  bool GetIsIntersitialVideoReady() override;
  void ShowRewardedVideo(const CRewardedAdsShowParamsBase& param) override;
  void RegisterRewaredVideoListener(IRewardedVideoAdListener* callback) override;
  void ShowIntersitialAd(const CIntersitialAdsShowParamsBase& param) override;
  void RegisterIntersitialListener(IIntersitialAdListener* callback) override;
  void ShowBannerAd(const CBannerAdsShowParamsBase& param) override;
  void RegisterBannerListener(IBannerAdListener* callback) override;
  void HideBannerAd() override;

  // engine::AdNetworkListener
  void OnAdDisplayed(engine::EAdKind kind, const std::string& unit) override;
  void OnAdClicked(engine::EAdKind kind, const std::string& unit) override;
  void OnAdHidden(engine::EAdKind kind, const std::string& unit) override;
  void OnAdFailedToDisplay(engine::EAdKind kind, const std::string& unit, int error) override;
  void OnAdReward(const std::string& unit, const std::string& label, int amount) override;

 private:
  struct SOpen {
    bool Displayed = false;  // displayed and not yet closed
    float GoneSec = 0;       // how long its card has been off the screen
  };
  SOpen& OpenOf(engine::EAdKind kind) { return Open[static_cast<int>(kind)]; }
  void ShowCards();
  void WatchCloses(float dt);

  std::unique_ptr<engine::LocalAdNetwork> Network;
  IRewardedVideoAdListener* RewardedListener = nullptr;
  IIntersitialAdListener* InterstitialListener = nullptr;
  IBannerAdListener* BannerListener = nullptr;
  SOpen Open[3];
  int ShownCountdown = -1;
  int ShownPercent = -1;
};

}  // namespace entourage
