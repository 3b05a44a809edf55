/*
 * Puts a local ad network behind the provider interface. Show requests go to Network, its answers
 * return through the OnAd methods and are passed to the listener of that kind, and ShowCards makes
 * the scene's cards match the network's state. Each frame advances the network, then looks for
 * full-screen ads that vanished without a hidden answer, then updates the cards; the record from
 * OpenOf is what the answers and that check share. Until OnCreate has built Network, requests do
 * nothing and readiness is false.
 */
#include "services/ads/local_ads_provider.h"

#include <filesystem>

#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/storage/folders.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace entourage {

namespace {

// A static inside the function is built on first use, so the override can be set before any
// provider exists, even during static initialisation.
std::string& ConfigOverride() {
  static std::string path;
  return path;
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
  // A card the scene does not have is skipped. ShowCards runs every frame, so SetActive is called
  // only on a real change.
  if (engine::SceneObject* o = object.Get())
    if (o->IsActiveSelf() != active) o->SetActive(active);
}

}  // namespace

// Has to be called before the provider's OnCreate, the only place that reads it.
void CLocalAdsProvider::SetConfigOverride(std::string path) { ConfigOverride() = std::move(path); }

void CLocalAdsProvider::Describe(engine::Fields& f) {
  f("ConfigFile", ConfigFile);
  f("InterstitialCard", InterstitialCard);
  f("InterstitialCountdown", InterstitialCountdown);
  f("InterstitialClose", InterstitialClose);
  f("RewardedCard", RewardedCard);
  f("RewardedProgress", RewardedProgress);
  f("RewardedStatus", RewardedStatus);
  f("RewardedClose", RewardedClose);
  f("BannerStrip", BannerStrip);
}

void CLocalAdsProvider::Operations(engine::OpTable& ops) {
  ops("CloseAd", &CLocalAdsProvider::CloseAd);
  ops("ClickAd", &CLocalAdsProvider::ClickAd);
  ops("ClickBanner", &CLocalAdsProvider::ClickBanner);
}

void CLocalAdsProvider::OnCreate() {
  std::string path = ConfigOverride();
  // The override wins and is used as given, while ConfigFile is taken relative to the package
  // folder. If both are empty, the network runs on a default-constructed config.
  if (path.empty() && !ConfigFile.empty())
    path =
        (std::filesystem::path(engine::Folders::Global().GetPackageFolder()) / ConfigFile).string();
  engine::AdNetworkConfig config;
  if (!path.empty()) config = engine::LoadAdNetworkConfig(path);
  Network = std::make_unique<engine::LocalAdNetwork>(std::move(config));
  // Set before the network is first advanced or asked to show anything, so no answer goes unheard.
  Network->SetListener(this);
  ShowCards();
}

// ---- IAdsProvider --------------------------------------------------------------------------

bool CLocalAdsProvider::GetIsBannerReady() {
  return Network && Network->IsReady(engine::EAdKind::Banner);
}
bool CLocalAdsProvider::GetIsRewardedVideoReady() {
  return Network && Network->IsReady(engine::EAdKind::Rewarded);
}
bool CLocalAdsProvider::GetIsIntersitialVideoReady() {
  return Network && Network->IsReady(engine::EAdKind::Interstitial);
}

void CLocalAdsProvider::ShowRewardedVideo(const CRewardedAdsShowParamsBase& param) {
  if (Network) Network->Show(engine::EAdKind::Rewarded, param.Placement);
  // The card follows in the same call and does not wait for the next frame tick.
  ShowCards();
}
void CLocalAdsProvider::ShowIntersitialAd(const CIntersitialAdsShowParamsBase& param) {
  if (Network) Network->Show(engine::EAdKind::Interstitial, param.Placement);
  ShowCards();
}
void CLocalAdsProvider::ShowBannerAd(const CBannerAdsShowParamsBase& param) {
  if (Network) Network->Show(engine::EAdKind::Banner, param.Placement);
  ShowCards();
}
void CLocalAdsProvider::HideBannerAd() {
  if (Network) Network->HideBanner();
  ShowCards();
}

void CLocalAdsProvider::RegisterRewaredVideoListener(IRewardedVideoAdListener* callback) {
  RewardedListener = callback;
}
void CLocalAdsProvider::RegisterIntersitialListener(IIntersitialAdListener* callback) {
  InterstitialListener = callback;
}
void CLocalAdsProvider::RegisterBannerListener(IBannerAdListener* callback) {
  BannerListener = callback;
}

// ---- the player on the cards ---------------------------------------------------------------

void CLocalAdsProvider::CloseAd() {
  // The network decides whether the ad may close; ShowCards then displays whatever state results.
  if (Network) Network->Close();
  ShowCards();
}

void CLocalAdsProvider::ClickAd() {
  if (Network) Network->Click();
}

void CLocalAdsProvider::ClickBanner() {
  if (Network) Network->ClickBanner();
}

// ---- frames --------------------------------------------------------------------------------

void CLocalAdsProvider::OnFrameTick() {
  if (!Network) return;
  const float dt = static_cast<float>(GetWorld().GetTime().GetDeltaTime());
  // Advancing comes first, so a hidden answer given during this step clears its record before
  // WatchCloses would count the ad as missing.
  Network->Advance(dt);
  WatchCloses(dt);
  ShowCards();
}

void CLocalAdsProvider::WatchCloses(float dt) {
  const std::optional<engine::EAdKind> shown = Network->GetShownFullScreen();
  for (engine::EAdKind kind : {engine::EAdKind::Rewarded, engine::EAdKind::Interstitial}) {
    SOpen& open = OpenOf(kind);
    // Time counts only for an ad that was displayed and is no longer on screen. A single frame
    // with the ad back on screen resets it, so the absence has to be unbroken. When nothing is
    // shown, the empty optional equals neither kind.
    if (!open.Displayed || shown == kind) {
      open.GoneSec = 0;
      continue;
    }
    open.GoneSec += dt;
    if (open.GoneSec < kCloseGraceSec) continue;
    engine::Log::Warning(std::string("ads: the network never closed its ") +
                         std::string(engine::EnumName(kind)) + " ad; reporting it hidden");
    // Takes the same path as a real answer, so the listener is not left waiting for the end of the
    // ad. It also resets the record, which keeps this report from repeating on the next frame.
    OnAdHidden(kind, engine::LocalAdNetwork::UnitId(kind));
  }
}

void CLocalAdsProvider::ShowCards() {
  if (!Network) return;
  const std::optional<engine::EAdKind> shown = Network->GetShownFullScreen();
  SetActive(InterstitialCard, shown == engine::EAdKind::Interstitial);
  SetActive(RewardedCard, shown == engine::EAdKind::Rewarded);
  SetActive(BannerStrip, Network->IsBannerShown());
  const bool can_close = Network->CanClose();
  if (shown == engine::EAdKind::Interstitial) {
    SetActive(InterstitialClose, can_close);
    // Rounded up, so 2.1 seconds left reads 3 and 0.2 reads 1; the text goes blank only when the
    // countdown reaches zero.
    const int countdown = static_cast<int>(std::ceil(Network->GetCloseCountdown()));
    if (countdown != ShownCountdown) {
      ShownCountdown = countdown;
      if (engine::Text* text = InterstitialCountdown.Get())
        text->SetText(countdown > 0 ? std::to_string(countdown) : "");
    }
  } else {
    // Forgets the last number, so the next interstitial writes its text even if it starts at the
    // value where the previous one ended.
    ShownCountdown = -1;
  }
  if (shown == engine::EAdKind::Rewarded) {
    SetActive(RewardedClose, can_close);
    const float progress = Network->GetProgress();
    if (engine::Image* bar = RewardedProgress.Get()) bar->SetFillAmount(progress);
    // Progress alone stops at 99: 0.5 gives 49 and 1.0 gives 99. Only an earned reward gives 100,
    // so a full bar does not by itself change the status text.
    const int percent = Network->IsRewardEarned() ? 100 : static_cast<int>(progress * 99);
    if (percent != ShownPercent) {
      ShownPercent = percent;
      if (engine::Text* text = RewardedStatus.Get())
        text->SetText(percent >= 100 ? "REWARD EARNED" : "WATCH TO THE END FOR THE REWARD");
    }
  } else {
    ShownPercent = -1;
  }
}

// ---- the network's answers -----------------------------------------------------------------

void CLocalAdsProvider::OnAdDisplayed(engine::EAdKind kind, const std::string& unit) {
  switch (kind) {
    case engine::EAdKind::Rewarded:
      // Asks the network instead of assuming true: if the ad is already gone when this answer
      // arrives, no record is opened and WatchCloses has nothing to time.
      OpenOf(kind).Displayed = Network->GetShownFullScreen() == kind;
      if (RewardedListener) RewardedListener->OnRewardedVideoDisplayed(unit);
      break;
    case engine::EAdKind::Interstitial:
      OpenOf(kind).Displayed = Network->GetShownFullScreen() == kind;
      if (InterstitialListener) InterstitialListener->OnIntersitialAdDisplayed(unit);
      break;
    case engine::EAdKind::Banner:
      if (BannerListener) BannerListener->OnBannerAdDisplayed(unit);
      break;
  }
}

void CLocalAdsProvider::OnAdClicked(engine::EAdKind kind, const std::string& unit) {
  switch (kind) {
    case engine::EAdKind::Rewarded:
      if (RewardedListener) RewardedListener->OnRewardedVideoClicked(unit);
      break;
    case engine::EAdKind::Interstitial:
      if (InterstitialListener) InterstitialListener->OnIntersitialAdClicked(unit);
      break;
    case engine::EAdKind::Banner:
      if (BannerListener) BannerListener->OnBannerAdClicked(unit);
      break;
  }
}

void CLocalAdsProvider::OnAdHidden(engine::EAdKind kind, const std::string& unit) {
  switch (kind) {
    case engine::EAdKind::Rewarded:
      // Reset before the listener hears of it, so a listener that starts another ad from its
      // callback does not have the new record wiped afterwards.
      OpenOf(kind) = {};
      if (RewardedListener) RewardedListener->OnRewardedVideoHidden(unit);
      break;
    case engine::EAdKind::Interstitial:
      OpenOf(kind) = {};
      if (InterstitialListener) InterstitialListener->OnIntersitialAdHidden(unit);
      break;
    case engine::EAdKind::Banner:
      // Banners have no open record, because WatchCloses follows only the two full-screen kinds.
      if (BannerListener) BannerListener->OnBannerAdHidden(unit);
      break;
  }
}

void CLocalAdsProvider::OnAdFailedToDisplay(engine::EAdKind kind, const std::string& unit,
                                            int error) {
  switch (kind) {
    case engine::EAdKind::Rewarded:
      // A failure ends the ad too. Without the reset, an ad already marked as displayed would
      // later be reported hidden as well.
      OpenOf(kind) = {};
      if (RewardedListener) RewardedListener->OnRewardedVideoFailedToDisplay(unit, error);
      break;
    case engine::EAdKind::Interstitial:
      OpenOf(kind) = {};
      if (InterstitialListener) InterstitialListener->OnIntersitialAdFailedToDisplay(unit, error);
      break;
    case engine::EAdKind::Banner:
      if (BannerListener) BannerListener->OnBannerAdFailedToDisplay(unit, error);
      break;
  }
}

void CLocalAdsProvider::OnAdReward(const std::string& unit, const std::string& label, int amount) {
  // With no listener the reward is dropped; it is not kept for one that registers later.
  if (!RewardedListener) return;
  auto reward = std::make_shared<CRewardBase>();
  reward->Label = label;
  reward->Amount = amount;
  reward->IsValid = true;
  // The open record stays as it is, since a reward does not end the ad; the hidden or failed
  // answer does.
  RewardedListener->OnReceivedRewardFromRewardedAd(unit, std::move(reward));
}

}  // namespace entourage
