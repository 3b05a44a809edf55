/*
 * Simulates an ad network in process, with timed loads, a seeded chance of fill and configurable
 * faults. A slot goes from Loading to Ready, then to Used when shown, and back to Loading. Show,
 * the click methods and Close only queue answers; Advance moves the timers and then passes the
 * queued answers to the listener. The settings come from a JSON file, and one rejected field
 * discards them all in favour of the defaults.
 */
#include "platform/sdk/ads_network.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

void Report(const std::string& file, std::string_view field, std::string_view problem) {
  Log::Error("ads configuration " + file + ": field \"" + std::string(field) +
             "\": " + std::string(problem) + "; using the default ads configuration");
}

// Reads an optional number field; false (reported) when it is present with the wrong type or
// outside [lo, hi].
bool ReadNumber(const Json& json, const std::string& file, const char* field, float lo, float hi,
                float& out) {
  auto it = json.find(field);
  // An absent field is fine: out keeps the default it already holds.
  if (it == json.end()) return true;
  if (!it->is_number()) {
    Report(file, field, "expected a number");
    return false;
  }
  const double v = it->get<double>();
  if (!(v >= lo && v <= hi)) {
    Report(file, field, "out of range");
    return false;
  }
  out = static_cast<float>(v);
  return true;
}

}  // namespace

bool AdNetworkConfig::Has(EAdFault fault) const {
  return std::find(Faults.begin(), Faults.end(), fault) != Faults.end();
}

bool ParseAdNetworkConfig(std::string_view text, const std::string& file, AdNetworkConfig& out) {
  // Resetting first means each failing return leaves the defaults in place. Parsed values gather
  // in c and reach out only after the last check, so a half-read configuration never gets through.
  out = AdNetworkConfig{};
  // The last argument turns exceptions off; malformed text yields a discarded value, tested next.
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Report(file, "", "not a JSON object");
    return false;
  }
  AdNetworkConfig c;
  constexpr float kLong = 3600;
  // The chain stops at the first bad field, so a single problem is reported.
  bool ok =
      ReadNumber(json, file, "FillRate", 0, 1, c.FillRate) &&
      ReadNumber(json, file, "LoadLatencySec", 0, kLong, c.LoadLatencySec) &&
      ReadNumber(json, file, "RetryAfterNoFillSec", 0.01f, kLong, c.RetryAfterNoFillSec) &&
      ReadNumber(json, file, "InterstitialCloseAfterSec", 0, kLong, c.InterstitialCloseAfterSec) &&
      ReadNumber(json, file, "RewardedDurationSec", 0, kLong, c.RewardedDurationSec) &&
      ReadNumber(json, file, "RewardedSkippableAfterSec", 0, kLong, c.RewardedSkippableAfterSec);
  if (!ok) return false;
  if (auto it = json.find("RewardAmount"); it != json.end()) {
    if (!it->is_number_integer()) {
      Report(file, "RewardAmount", "expected an integer");
      return false;
    }
    c.RewardAmount = it->get<int>();
  }
  if (auto it = json.find("Seed"); it != json.end()) {
    if (!it->is_number_unsigned()) {
      Report(file, "Seed", "expected a non-negative integer");
      return false;
    }
    c.Seed = it->get<std::uint32_t>();
  }
  if (auto it = json.find("Faults"); it != json.end()) {
    if (!it->is_array()) {
      Report(file, "Faults", "expected a list of fault names");
      return false;
    }
    for (const Json& name : *it) {
      std::optional<EAdFault> fault =
          name.is_string() ? EnumFromName<EAdFault>(name.get<std::string>()) : std::nullopt;
      if (!fault) {
        Report(file, "Faults", "unknown fault " + name.dump());
        return false;
      }
      c.Faults.push_back(*fault);
    }
  }
  out = c;
  return true;
}

AdNetworkConfig LoadAdNetworkConfig(const std::string& path) {
  std::ifstream in(path);
  AdNetworkConfig config;
  if (!in) {
    Log::Error("ads configuration " + path +
               ": cannot be read; using the default ads configuration");
    return config;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The result needs no check, because a failed parse has already left the defaults in config.
  ParseAdNetworkConfig(text.str(), path, config);
  return config;
}

// The seed is read from the member because the parameter has been moved from, so Config must be
// declared before Rng. Equal seeds and equal calls repeat the same fills.
LocalAdNetwork::LocalAdNetwork(AdNetworkConfig config)
    : Config(std::move(config)), Rng(Config.Seed) {
  for (EAdKind kind : {EAdKind::Rewarded, EAdKind::Interstitial, EAdKind::Banner}) StartLoad(kind);
}

const char* LocalAdNetwork::UnitId(EAdKind kind) {
  switch (kind) {
    case EAdKind::Rewarded:
      return "local-rewarded";
    case EAdKind::Interstitial:
      return "local-interstitial";
    case EAdKind::Banner:
      return "local-banner";
  }
  return "local";
}

void LocalAdNetwork::StartLoad(EAdKind kind) {
  Slot& slot = SlotOf(kind);
  slot.State = ESlot::Loading;
  // Even a latency of 0 needs one Advance with positive time before the slot can become ready.
  slot.Wait = Config.LoadLatencySec;
}

bool LocalAdNetwork::IsReady(EAdKind kind) const {
  // The next banner loads while the current one is on screen, so a Ready slot alone does not mean
  // it can be shown.
  if (kind == EAdKind::Banner && BannerShown) return false;
  return SlotOf(kind).State == ESlot::Ready;
}

// Applies the answer faults, and the order of the tests matters: a held display answer returns
// before the doubling step, so it is delivered once even when AnswersTwice is also set.
void LocalAdNetwork::Queue(EAnswer what, EAdKind kind, int error) {
  if (Config.Has(EAdFault::NeverAnswers)) return;
  if (Config.Has(EAdFault::NeverCloses) && what == EAnswer::Hidden) return;
  if (Config.Has(EAdFault::OutOfOrder) && what == EAnswer::Displayed) {
    Held.push_back({what, kind, error});
    return;
  }
  const int copies = Config.Has(EAdFault::AnswersTwice) ? 2 : 1;
  for (int i = 0; i < copies; ++i) Pending.push_back({what, kind, error});
}

void LocalAdNetwork::Show(EAdKind kind, std::string_view placement) {
  Slot& slot = SlotOf(kind);
  const bool full_screen = kind != EAdKind::Banner;
  // One full-screen ad and one banner may be up together, but not two of the same sort. A Ready
  // slot that gets here was blocked by an ad already showing, which is why it reports a different
  // error from a slot with nothing loaded.
  if (slot.State != ESlot::Ready || (full_screen && Shown) || (!full_screen && BannerShown)) {
    Queue(EAnswer::Failed, kind, slot.State == ESlot::Ready ? kAdErrorNotReady : kAdErrorNoFill);
    return;
  }
  if (Config.Has(EAdFault::FailsToShow)) {
    Queue(EAnswer::Failed, kind, kAdErrorShowFailed);
    // A failed show still uses up the loaded ad, so the slot has to load again.
    StartLoad(kind);
    return;
  }
  slot.State = ESlot::Used;
  if (full_screen) {
    Shown = kind;
    ShownPlacement.assign(placement);
    ShownSec = 0;
  } else {
    BannerShown = true;
    // Replaces the Used state set above. HideBanner only clears the flag and Close handles
    // full-screen ads, so the next banner load has to start here.
    StartLoad(kind);
  }
  Queue(EAnswer::Displayed, kind);
}

void LocalAdNetwork::HideBanner() { BannerShown = false; }

void LocalAdNetwork::Click() {
  if (Shown) Queue(EAnswer::Clicked, *Shown);
}

void LocalAdNetwork::ClickBanner() {
  if (BannerShown) Queue(EAnswer::Clicked, EAdKind::Banner);
}

float LocalAdNetwork::GetProgress() const {
  // An empty optional never equals a value, so this also covers the case of no ad showing.
  if (Shown != EAdKind::Rewarded) return 1;
  // Avoids dividing by zero; an ad without duration counts as complete.
  if (Config.RewardedDurationSec <= 0) return 1;
  return std::min(1.0f, ShownSec / Config.RewardedDurationSec);
}

bool LocalAdNetwork::IsRewardEarned() const {
  return Shown == EAdKind::Rewarded && ShownSec >= Config.RewardedDurationSec;
}

float LocalAdNetwork::GetCloseCountdown() const {
  if (!Shown) return 0;
  const float after = *Shown == EAdKind::Rewarded ? Config.RewardedSkippableAfterSec
                                                  : Config.InterstitialCloseAfterSec;
  // With a delay of 5 s and 2 s shown, 3 s remain; later it stays at 0.
  return std::max(0.0f, after - ShownSec);
}

bool LocalAdNetwork::CanClose() const {
  if (!Shown) return false;
  // The second test matters when the skip delay is longer than the ad: earning the reward unlocks
  // closing early.
  return GetCloseCountdown() <= 0 || IsRewardEarned();
}

bool LocalAdNetwork::Close() {
  if (!CanClose()) return false;
  // The kind and the reward must be read before the reset below, which clears the state they come
  // from.
  const EAdKind kind = *Shown;
  const bool earned = IsRewardEarned();
  Shown.reset();
  ShownPlacement.clear();
  ShownSec = 0;
  StartLoad(kind);
  // The usual order is Reward, then Hidden. Under this fault it becomes Hidden, Reward, then the
  // held Displayed answers, which go straight to Pending because Queue would hold them again.
  const bool out_of_order = Config.Has(EAdFault::OutOfOrder);
  if (out_of_order) Queue(EAnswer::Hidden, kind);
  if (earned) Queue(EAnswer::Reward, kind);
  if (!out_of_order) Queue(EAnswer::Hidden, kind);
  // Held display answers come last.
  for (const Answer& held : Held) Pending.push_back(held);
  Held.clear();
  return true;
}

void LocalAdNetwork::Advance(float dt) {
  // With no time passed the timers stand still, but queued answers are still delivered.
  if (dt > 0) {
    if (Shown) ShownSec += dt;
    for (EAdKind kind : {EAdKind::Rewarded, EAdKind::Interstitial, EAdKind::Banner}) {
      Slot& slot = SlotOf(kind);
      if (slot.State != ESlot::Loading) continue;
      slot.Wait -= dt;
      if (slot.Wait > 0) continue;
      // No number is drawn when loading is set to fail. A rate of 0 never fills, as no draw lies
      // below 0; a rate of 0.25 fills about one load in four.
      const bool fill = !Config.Has(EAdFault::FailsToLoad) &&
                        std::uniform_real_distribution<float>(0, 1)(Rng) < Config.FillRate;
      if (fill) {
        slot.State = ESlot::Ready;
      } else {
        // The slot stays Loading, so the draw is repeated once this wait runs out.
        slot.Wait = Config.RetryAfterNoFillSec;
      }
    }
  }
  if (Pending.empty()) return;
  // Answers given while delivering wait for the next Advance.
  Delivering.swap(Pending);
  // A listener that calls Show or Close from here appends to Pending, not to the list being
  // walked.
  for (const Answer& answer : Delivering) Deliver(answer);
  Delivering.clear();
}

void LocalAdNetwork::Deliver(const Answer& answer) {
  // Without a listener the answer is lost, since Advance clears the batch afterwards.
  if (!Listener) return;
  const std::string unit = UnitId(answer.Kind);
  switch (answer.What) {
    case EAnswer::Displayed:
      Listener->OnAdDisplayed(answer.Kind, unit);
      break;
    case EAnswer::Clicked:
      Listener->OnAdClicked(answer.Kind, unit);
      break;
    case EAnswer::Hidden:
      Listener->OnAdHidden(answer.Kind, unit);
      break;
    case EAnswer::Failed:
      Listener->OnAdFailedToDisplay(answer.Kind, unit, answer.Error);
      break;
    case EAnswer::Reward:
      Listener->OnAdReward(unit, "coins", Config.RewardAmount);
      break;
  }
}

}  // namespace engine
