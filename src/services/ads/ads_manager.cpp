/*
 * Turns game requests into provider calls, and provider callbacks into bus messages and analytics
 * reports. A request passes the enabled and provider checks, is reported, goes out with the level
 * and placement text, and leaves its placement in the Last fields; the callbacks bring no
 * placement of their own, so they read it back from there. Banners take a longer path: the request
 * is only stored, and the frame tick shows it once the provider has one ready. Requests have no
 * effect until OnCreate has chosen a provider.
 */
#include "services/ads/ads_manager.h"

#include <stdexcept>

#include "app/app_base.h"
#include "app/pref_key_manager.h"
#include "app/pref_keys.h"
#include "app/scene_manager_base.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

// The provider receives these texts exactly as spelled here, so changing a spelling changes the
// key it sees. Invalid has no text and throws like any other unlisted id.
std::string CPlacementMapper::GetPlacement(EPlacementId id) {
  switch (id) {
    case EPlacementId::LevelEndIntersitial:
      return "levelendintersitial";
    case EPlacementId::GenericBanner:
      return "genericbanner";
    case EPlacementId::CoinMultiplierRewardedVideo:
      return "coinmulitplierrv";
    case EPlacementId::ItemUpgradeRewardedVideo:
      return "itemupgraderv";
    case EPlacementId::SpecialSceneRewardedVideo:
      return "specialscene";
    case EPlacementId::ItemUseRewardedVideo:
      return "genericitemuserv";
    default:
      throw std::logic_error("CPlacementMapper.GetPlacement: not implemented for placement " +
                             std::to_string(static_cast<int>(id)));
  }
}

void CAdsManager::Describe(engine::Fields& f) {
  f("AdsEnabled", AdsEnabled);
  f("UseStoredAdsEnabled", UseStoredAdsEnabled);
  f("AdsProviders", AdsProviders);
  f("ActiveAdsProviderIndex", ActiveAdsProviderIndex);
}

void CAdsManager::Operations(engine::OpTable& ops) {
  ops("ShowLevelEndIntersitialAd", &CAdsManager::ShowLevelEndIntersitialAd);
  ops("ShowCoinMultiplierRewardedVideoAd", &CAdsManager::ShowCoinMultiplierRewardedVideoAd);
  ops("ShowItemUseRewardedVideoAd", &CAdsManager::ShowItemUseRewardedVideoAd, {"item_type"});
  ops("ShowUpgradeItemRewardedVideoAd", &CAdsManager::ShowUpgradeItemRewardedVideoAd,
      {"item_type"});
  ops("ShowSpecialSceneRewardedVideoAd", &CAdsManager::ShowSpecialSceneRewardedVideoAd);
  ops("ShowGenericBannerAd", &CAdsManager::ShowGenericBannerAd);
}

void CAdsManager::OnCreate() {
  // Runs before the Instance check, so a duplicate manager also takes its AdsEnabled from the
  // stored choice.
  MakeInitialSettingsFromPreferences();
  // The manager's object survives scene loads, also when it is not the registered one.
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
  // A duplicate leaves with AdsProvider still null: its requests return early, its readiness
  // queries answer false, and the provider keeps the first manager as its listener.
  if (Instance) return;
  // With two entries, indexes 0 and 1 pass; -1 or 2 leaves AdsProvider null without a log line.
  if (ActiveAdsProviderIndex >= 0 &&
      ActiveAdsProviderIndex < static_cast<int>(AdsProviders.size())) {
    engine::Component* chosen = AdsProviders[ActiveAdsProviderIndex].Get();
    // The list holds plain components, so the provider interface has to be found at run time. The
    // cast gives null both for an empty reference and for a component of the wrong kind; only the
    // second is logged.
    AdsProvider = dynamic_cast<IAdsProvider*>(chosen);
    if (chosen && !AdsProvider)
      engine::Log::Error("CAdsManager on \"" + GetSceneObject().GetPath() + "\": AdsProviders[" +
                         std::to_string(ActiveAdsProviderIndex) +
                         "] is not an ads provider; ads are inert");
    if (AdsProvider) {
      // Done before Instance is set, so these answers have a receiver before other code can reach
      // the manager through Instance.
      AdsProvider->RegisterRewaredVideoListener(this);
      AdsProvider->RegisterIntersitialListener(this);
    }
  }
  Instance = this;
}

void CAdsManager::OnDestroy() {
  // Only the registered manager clears Instance; destroying a duplicate leaves the first one in
  // place.
  if (Instance.Get() == this) Instance = nullptr;
}

void CAdsManager::MakeInitialSettingsFromPreferences() {
  if (!UseStoredAdsEnabled) return;
  int off = 0;
  // Ads go off only when the key is found and holds a non-zero value: no stored key or a stored 0
  // turns them on, a stored 1 turns them off. The result replaces whatever AdsEnabled the scene
  // data gave.
  AdsEnabled = !(CPrefKeyManager::GetKeyVal(pref_keys::kAdsOff, off) && off != 0);
}

void CAdsManager::SetAdsEnabled(bool enabled) {
  AdsEnabled = enabled;
  if (!enabled) {
    // OnFrameTick does not look at AdsEnabled, so a banner still waiting would appear after ads
    // were switched off. Switching them on again does not bring the request back.
    PendingBanner = EPlacementId::Invalid;
    if (AdsProvider) AdsProvider->HideBannerAd();
  }
}

double CAdsManager::Clock() const { return GetWorld().GetTime().GetTime(); }

int CAdsManager::GetLevel() const {
  const CSceneManagerBase* scenes = CSceneManagerBase::Instance.Get();
  return scenes ? scenes->GetLevelIndex() : 0;
}

std::string CAdsManager::AnalyticsPlacementText(int placement_plus_item) {
  if (const CAppBase* app = CAppBase::Instance.Get())
    return app->GetRewardVideoAnalyticsPlacementId(placement_plus_item);
  // Stands in for the application when none is up. A placement of 60 with item type 0 gives that
  // placement's name, while item type 5 makes the sum 65 and gives "65".
  switch (placement_plus_item) {
    case static_cast<int>(EPlacementId::CoinMultiplierRewardedVideo):
    case static_cast<int>(EPlacementId::ItemUpgradeRewardedVideo):
    case static_cast<int>(EPlacementId::SpecialSceneRewardedVideo):
      return std::string(engine::EnumName(static_cast<EPlacementId>(placement_plus_item)));
    default:
      return std::to_string(placement_plus_item);
  }
}

std::string CAdsManager::GetRewardVideoAnalyticsPlacementId() const {
  // Rebuilds the sum that ShowRewardedVideoAds made, so the later reports can be matched with the
  // request.
  return AnalyticsPlacementText(static_cast<int>(LastPlacementIdInRewarded) +
                                LastItemTypeRewardedVideoAd);
}

std::string CAdsManager::InterstitialName() const {
  return std::string(engine::EnumName(LastPlacementIdIntersitial));
}

// ---- requests ------------------------------------------------------------------------------

void CAdsManager::ShowRewardedVideoAds(EPlacementId placement_id, int item_type) {
  // A request refused here leaves no trace: no analytics report, no bus message, and the Last
  // fields stay as they were.
  if (!AdsEnabled || !AdsProvider) return;
  const std::string text = AnalyticsPlacementText(static_cast<int>(placement_id) + item_type);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdRequest(EAdType::RewardedVideo, text);
  // An id without a placement text throws here, after the request was reported but before the Last
  // fields change.
  AdsProvider->ShowRewardedVideo({GetLevel(), CPlacementMapper::GetPlacement(placement_id)});
  // Stored after the provider call, which relies on the provider answering later and not from
  // inside ShowRewardedVideo: an answer given during the call would be published with the previous
  // placement and item type.
  LastPlacementIdInRewarded = placement_id;
  LastItemTypeRewardedVideoAd = item_type;
  engine::Log::Debug("Showing Rewarded Ad");
}

// Interstitials have no item type, so the analytics text is simply the enum name, and
// InterstitialName gives the same text to the later reports.
void CAdsManager::ShowIntersitialAds(EPlacementId placement_id) {
  if (!AdsEnabled || !AdsProvider) return;
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdRequest(EAdType::Intersitial, std::string(engine::EnumName(placement_id)));
  AdsProvider->ShowIntersitialAd({GetLevel(), CPlacementMapper::GetPlacement(placement_id)});
  LastPlacementIdIntersitial = placement_id;
  engine::Log::Debug("Showing Intersitial Ad");
}

void CAdsManager::ShowBannerAds(EPlacementId placement_id) {
  if (!AdsEnabled || !AdsProvider) return;
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdRequest(EAdType::Banner, std::string(engine::EnumName(placement_id)));
  CPlacementMapper::GetPlacement(placement_id);  // an id outside the table fails here
  // Nothing is shown yet; OnFrameTick does that. A second request made before then replaces this
  // one, although both were reported to analytics.
  PendingBanner = placement_id;
}

void CAdsManager::OnFrameTick() {
  // Readiness is polled every frame for as long as a request waits. The level sent along is the
  // one at the time of showing, not at the time of the request.
  if (PendingBanner != EPlacementId::Invalid && AdsProvider && AdsProvider->GetIsBannerReady()) {
    const EPlacementId placement = PendingBanner;
    // Cleared before the provider is called, so a new request made during that call is kept, and a
    // call that throws is not repeated on every frame.
    PendingBanner = EPlacementId::Invalid;
    AdsProvider->ShowBannerAd({GetLevel(), CPlacementMapper::GetPlacement(placement)});
  }
  CheckKeyboardCommands();
}

void CAdsManager::CheckKeyboardCommands() {
  if (Instance.Get() != this) return;
  const engine::Input& input = GetWorld().GetInput();
  if (!input.IsHeld(engine::Key::A)) return;
  if (input.WasPressed(engine::Key::R))
    ShowRewardedVideoAds(EPlacementId::CoinMultiplierRewardedVideo, 0);
  else if (input.WasPressed(engine::Key::I))
    ShowIntersitialAds(EPlacementId::LevelEndIntersitial);
}

// ---- queries -------------------------------------------------------------------------------

bool CAdsManager::GetIsAdsLoaded() {
  if (!AdsProvider) return false;
  // All three are asked before the answers are combined, so the provider gets every query even
  // when the first one is false.
  const bool banner = AdsProvider->GetIsBannerReady();
  const bool interstitial = AdsProvider->GetIsIntersitialVideoReady();
  const bool rewarded = AdsProvider->GetIsRewardedVideoReady();
  return banner && interstitial && rewarded;
}

bool CAdsManager::GetHasIntersitialAd() {
  // Only the provider is asked. AdsEnabled plays no part, so this can be true while a request
  // would still be dropped.
  return AdsProvider && AdsProvider->GetIsIntersitialVideoReady();
}

bool CAdsManager::GetHasRewardedVideoReady() {
  return AdsProvider && AdsProvider->GetIsRewardedVideoReady();
}

// ---- answers -------------------------------------------------------------------------------

void CAdsManager::PublishAdsStatus(EAdType ad_type, EAdsDeliveryStatus status,
                                   std::shared_ptr<const CRewardBase> reward_base, int item_type) {
  auto args = std::make_shared<CAdsObserverArgs>();
  args->AdType = ad_type;
  args->AdsDeliveryStatus = status;
  args->RewardBase = std::move(reward_base);
  args->ItemType = item_type;
  args->PlacementId = EPlacementId::Invalid;
  // A rewarded status takes its placement and item type from the last request and ignores the
  // item_type argument, which is why the callbacks can pass -1: after a request for item 5, the
  // message says 5. Interstitials take only the placement; banners keep Invalid and the argument.
  if (ad_type == EAdType::RewardedVideo) {
    args->PlacementId = LastPlacementIdInRewarded;
    args->ItemType = LastItemTypeRewardedVideoAd;
  } else if (ad_type == EAdType::Intersitial) {
    args->PlacementId = LastPlacementIdIntersitial;
  }
  // An exception from publishing ends here, so the callback still makes its analytics report and
  // nothing propagates into the provider that called it.
  try {
    CSOA::Publish(CGameSubjects::AdsStatus, args);
  } catch (const std::exception& e) {
    engine::Log::Error("CAdsManager: cannot publish an ads status: " + std::string(e.what()));
  }
}

namespace {
// std::to_string writes six decimals, so 12.5 becomes "12.500000".
std::string TimeText(double t) { return std::to_string(t); }
}  // namespace

void CAdsManager::OnRewardedVideoDisplayed(const std::string& id) {
  // The game is told before analytics in each rewarded and interstitial callback. The analytics
  // text is built only afterwards, from the Last fields as they stand then.
  PublishAdsStatus(EAdType::RewardedVideo, EAdsDeliveryStatus::Displayed, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdDiplayed(EAdType::RewardedVideo, GetRewardVideoAnalyticsPlacementId());
  engine::Log::Debug("OnRewardedVideoDisplayed " + id + "time: " + TimeText(Clock()));
}

void CAdsManager::OnRewardedVideoClicked(const std::string& id) {
  PublishAdsStatus(EAdType::RewardedVideo, EAdsDeliveryStatus::Clicked, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdClicked(EAdType::RewardedVideo, GetRewardVideoAnalyticsPlacementId());
  engine::Log::Debug("OnRewardedVideoClicked " + id + "time: " + TimeText(Clock()));
}

// Hidden says only that the ad is gone. Whether a reward was earned arrives separately, through
// OnReceivedRewardFromRewardedAd.
void CAdsManager::OnRewardedVideoHidden(const std::string& id) {
  PublishAdsStatus(EAdType::RewardedVideo, EAdsDeliveryStatus::Hidden, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdClosed(EAdType::RewardedVideo, GetRewardVideoAnalyticsPlacementId());
  engine::Log::Debug("OnRewardedVideoHidden " + id + "time: " + TimeText(Clock()));
}

// The error code is not passed on, neither in the message nor in the log line; the interstitial
// counterpart does log it.
void CAdsManager::OnRewardedVideoFailedToDisplay(const std::string& id, int) {
  PublishAdsStatus(EAdType::RewardedVideo, EAdsDeliveryStatus::Failed, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdFailed(EAdType::RewardedVideo, GetRewardVideoAnalyticsPlacementId());
  engine::Log::Debug("OnRewardedVideoFailedToDisplay " + id);
}

void CAdsManager::OnReceivedRewardFromRewardedAd(const std::string& id,
                                                 std::shared_ptr<const CRewardBase> reward) {
  // A missing record is a reward of 0 with an empty label; the delivery still counts.
  if (!reward) reward = std::make_shared<const CRewardBase>();
  // The message shares this record with the lines below, so it is never null for a delivered
  // reward and a subscriber can read Label and Amount directly.
  PublishAdsStatus(EAdType::RewardedVideo, EAdsDeliveryStatus::SuccessfullyDelivered, reward, -1);
  engine::Log::Debug("OnReceivedRewardFromRewardedAd " + id + "reward label: " + reward->Label);
  // Reported under a fixed text with the amount, not under the placement text that the other
  // rewarded reports use.
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogRewardFromRewardedAd("RewardedVideo", reward->Amount);
}

void CAdsManager::OnIntersitialAdDisplayed(const std::string& id) {
  PublishAdsStatus(EAdType::Intersitial, EAdsDeliveryStatus::Displayed, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdDiplayed(EAdType::Intersitial, InterstitialName());
  engine::Log::Debug("OnIntersitialAdDisplayed " + id);
}

void CAdsManager::OnIntersitialAdClicked(const std::string& id) {
  PublishAdsStatus(EAdType::Intersitial, EAdsDeliveryStatus::Clicked, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdClicked(EAdType::Intersitial, InterstitialName());
  engine::Log::Debug("OnIntersitialAdClicked " + id);
}

void CAdsManager::OnIntersitialAdHidden(const std::string& id) {
  PublishAdsStatus(EAdType::Intersitial, EAdsDeliveryStatus::Hidden, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdClosed(EAdType::Intersitial, InterstitialName());
  engine::Log::Debug("OnIntersitialAdHidden " + id);
}

void CAdsManager::OnIntersitialAdFailedToDisplay(const std::string& id, int error) {
  PublishAdsStatus(EAdType::Intersitial, EAdsDeliveryStatus::Failed, nullptr, -1);
  if (auto* analytics = FindFlowPartner<IAdsAnalytics>(GetWorld()))
    analytics->LogAdFailed(EAdType::Intersitial, InterstitialName());
  engine::Log::Debug("OnIntersitialAdFailedToDisplay " + id + " error: " + std::to_string(error));
}

// Banner answers go to the bus alone, without an analytics report or log line. Their messages
// carry no placement, so a subscriber can recognise them only by AdType.
void CAdsManager::OnBannerAdDisplayed(const std::string&) {
  PublishAdsStatus(EAdType::Banner, EAdsDeliveryStatus::Displayed, nullptr, -1);
}

void CAdsManager::OnBannerAdClicked(const std::string&) {
  // A banner click is published as SuccessfullyDelivered, where the other ad kinds send Clicked,
  // so a subscriber has to read the status together with AdType.
  PublishAdsStatus(EAdType::Banner, EAdsDeliveryStatus::SuccessfullyDelivered, nullptr, -1);
}

void CAdsManager::OnBannerAdHidden(const std::string&) {
  PublishAdsStatus(EAdType::Banner, EAdsDeliveryStatus::Hidden, nullptr, -1);
}

void CAdsManager::OnBannerAdFailedToDisplay(const std::string&, int) {
  PublishAdsStatus(EAdType::Banner, EAdsDeliveryStatus::Failed, nullptr, -1);
}

}  // namespace entourage
