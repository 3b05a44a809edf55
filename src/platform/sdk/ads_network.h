// A local ad network: the SDK side of advertising, run inside the game. It "loads" one ad of
// each kind after a latency, fills it with a configured chance, shows a full-screen ad
// (interstitial or rewarded video) or a banner strip when asked, and answers through its
// listener like a network's SDK would: displayed, clicked, hidden, failed to display, reward
// earned. What is on screen is read by the game, which draws the card and forwards the
// player's click and close.
//
// Its behaviour comes from a JSON file:
//   {"FillRate": 1, "LoadLatencySec": 0.5, "RetryAfterNoFillSec": 2,
//    "InterstitialCloseAfterSec": 3, "RewardedDurationSec": 5, "RewardedSkippableAfterSec": 2,
//    "RewardAmount": 1, "Seed": 1,
//    "Faults": ["NeverAnswers" | "AnswersTwice" | "FailsToLoad" | "FailsToShow" |
//               "OutOfOrder" | "NeverCloses", ...]}
// A file that does not parse, or a field of the wrong type, is one log line (file and field)
// and the defaults, which always fill.
//
// Answers are never given inside the call that asks: they are delivered by Advance, on the
// game's main thread, one frame later at the earliest.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/enum_info.h"

namespace engine {

ENGINE_ENUM(EAdKind, Rewarded, Interstitial, Banner)
ENGINE_ENUM(EAdFault, NeverAnswers, AnswersTwice, FailsToLoad, FailsToShow, OutOfOrder, NeverCloses)

struct AdNetworkConfig {
  float FillRate = 1;
  float LoadLatencySec = 0.5f;
  float RetryAfterNoFillSec = 2;
  float InterstitialCloseAfterSec = 3;
  float RewardedDurationSec = 5;
  float RewardedSkippableAfterSec = 2;
  int RewardAmount = 1;
  std::uint32_t Seed = 1;
  std::vector<EAdFault> Faults;

  bool Has(EAdFault fault) const;
};

// Reads `text` (named `file` in log lines) into `out`; false, with one logged line naming the
// file and the field, when it does not parse or a field has the wrong type (`out` is then the
// defaults).
bool ParseAdNetworkConfig(std::string_view text, const std::string& file, AdNetworkConfig& out);
// The same for a file; a missing file is the defaults with one log line.
AdNetworkConfig LoadAdNetworkConfig(const std::string& path);

// Error codes the network answers with.
inline constexpr int kAdErrorNoFill = 204;
inline constexpr int kAdErrorShowFailed = -23;
inline constexpr int kAdErrorNotReady = -24;

class AdNetworkListener {
 public:
  virtual ~AdNetworkListener() = default;
  virtual void OnAdDisplayed(EAdKind kind, const std::string& unit) = 0;
  virtual void OnAdClicked(EAdKind kind, const std::string& unit) = 0;
  virtual void OnAdHidden(EAdKind kind, const std::string& unit) = 0;
  virtual void OnAdFailedToDisplay(EAdKind kind, const std::string& unit, int error) = 0;
  virtual void OnAdReward(const std::string& unit, const std::string& label, int amount) = 0;
};

class LocalAdNetwork {
 public:
  explicit LocalAdNetwork(AdNetworkConfig config = {});

  void SetListener(AdNetworkListener* listener) { Listener = listener; }
  const AdNetworkConfig& GetConfig() const { return Config; }

  // Moves loads, the ad on screen and the pending answers on by `dt` seconds of game clock,
  // then delivers the answers that are due.
  void Advance(float dt);

  bool IsReady(EAdKind kind) const;
  // Starts showing the loaded ad of `kind` for `placement`; returns at once.
  void Show(EAdKind kind, std::string_view placement);
  // Takes the banner off the screen (no answer).
  void HideBanner();

  // The player's input on the full-screen ad, and on the banner.
  void Click();
  void ClickBanner();
  // Closes the full-screen ad when it may be closed (CanClose); false otherwise.
  bool Close();

  // What is on screen.
  std::optional<EAdKind> GetShownFullScreen() const { return Shown; }
  bool IsBannerShown() const { return BannerShown; }
  const std::string& GetShownPlacement() const { return ShownPlacement; }
  float GetShownSeconds() const { return ShownSec; }
  // The share of the rewarded video watched (0..1); 1 for an interstitial.
  float GetProgress() const;
  bool CanClose() const;
  // Seconds until an interstitial may be closed (0 once it may).
  float GetCloseCountdown() const;
  bool IsRewardEarned() const;

  static const char* UnitId(EAdKind kind);

 private:
  enum class ESlot { Loading, Ready, Used };
  struct Slot {
    ESlot State = ESlot::Loading;
    float Wait = 0;  // seconds until the load answers
  };
  enum class EAnswer { Displayed, Clicked, Hidden, Failed, Reward };
  struct Answer {
    EAnswer What;
    EAdKind Kind;
    int Error = 0;
  };

  Slot& SlotOf(EAdKind kind) { return Slots[static_cast<int>(kind)]; }
  const Slot& SlotOf(EAdKind kind) const { return Slots[static_cast<int>(kind)]; }
  void StartLoad(EAdKind kind);
  void Queue(EAnswer what, EAdKind kind, int error = 0);
  void Deliver(const Answer& answer);

  AdNetworkConfig Config;
  AdNetworkListener* Listener = nullptr;
  std::mt19937 Rng;  // its own: the game's random sequence is not touched
  Slot Slots[3];
  std::vector<Answer> Pending;  // delivered on the next Advance
  std::vector<Answer> Held;     // out-of-order display answers, given after the close
  std::vector<Answer> Delivering;
  std::optional<EAdKind> Shown;
  std::string ShownPlacement;
  float ShownSec = 0;
  bool BannerShown = false;
};

}  // namespace engine
