// The ads manager's vocabulary as the application flow hears it: ad placements, ad kinds,
// delivery statuses, and the record the ads manager publishes under AdsStatus on the bus.
#pragma once

#include <memory>
#include <string>

#include "foundation/c_observer_args.h"
#include "platform/engine/enum_info.h"

namespace entourage {

ENGINE_ENUM(EPlacementId, Invalid = 0, LevelEndIntersitial = 1, GenericBanner = 20,
            CoinMultiplierRewardedVideo = 40, ItemUpgradeRewardedVideo = 60,
            SpecialSceneRewardedVideo = 80, ItemUseRewardedVideo = 100, NextInvalid = 150)

ENGINE_ENUM(EAdType, RewardedVideo = 0, Banner = 1, Intersitial = 2)

ENGINE_ENUM(EAdsDeliveryStatus, Unknown = 0, SuccessfullyDelivered = 1, Failed = 2, Hidden = 3,
            Clicked = 4, Displayed = 5)

// The reward a provider reports for a rewarded video.
struct CRewardBase {
  std::string Label;
  int Amount = 0;
  bool IsValid = false;
};

class CAdsObserverArgs : public CObserverArgs {
 public:
  EAdType AdType = EAdType::RewardedVideo;
  EAdsDeliveryStatus AdsDeliveryStatus = EAdsDeliveryStatus::Unknown;
  std::shared_ptr<const CRewardBase> RewardBase;  // a delivered reward, otherwise null
  // Rewarded: the last rewarded request's placement; interstitial: the last interstitial's;
  // banner: Invalid.
  EPlacementId PlacementId = EPlacementId::Invalid;
  int ItemType = -1;  // rewarded: the last rewarded request's item type
};

}  // namespace entourage
