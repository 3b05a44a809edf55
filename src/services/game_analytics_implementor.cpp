/*
 * Turns the game's analytics calls into GameAnalytics events: progression events for level start,
 * fail and complete, ad events for ad activity, and design events for the rest and alongside
 * several ad events. A design event is an id of up to five parts joined by colons, the event name
 * first and then name_value pieces, with an optional number beside it. The SDK is looked up again
 * for each send, and without one the call sends nothing. Creation initializes the SDK and
 * subscribes to the remote config subject, whose experiment name is then filed as custom
 * dimensions.
 */
#include "services/game_analytics_implementor.h"

#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/c_subject_container.h"
#include "platform/engine/log.h"
#include "services/analytics_names.h"
#include "services/remote_config_manager_base.h"

namespace entourage {
namespace {

using engine::GAAdAction;
using engine::GAProgressionStatus;
using Names = CAnalyticsEventNames;

// Short local names for the piece builder. An int picks this overload and text the next one, and
// both give the same name_value form.
std::string Piece(std::string_view name, int value) {
  return CGameAnalyticsImplementor::CreateDesingEventParam(name, value);
}
std::string Piece(std::string_view name, std::string_view value) {
  return CGameAnalyticsImplementor::CreateDesingEventParam(name, value);
}

}  // namespace

void CGameAnalyticsImplementor::Describe(engine::Fields& f) {
  f("IsInit", IsInit);
  f("GAWorld", GAWorld);
}

void CGameAnalyticsImplementor::OnCreate() {
  // The SDK is initialized before the subscription, so an experiment name delivered afterwards
  // meets an initialized SDK.
  if (auto* sdk = engine::GameAnalyticsSdk::Current()) sdk->Initialize();
  try {
    CSOA::Subscribe(CGameSubjects::RemoteConfigDataLoaded, *this, false);
    // Set only once Subscribe has returned, so OnDestroy does not unsubscribe something that was
    // never subscribed.
    Subscribed = true;
  } catch (const CSubjectNotFound&) {
    engine::Log::Error(
        "CGameAnalyticsImplementor: the bus has no RemoteConfigDataLoaded subject;"
        " experiment names are not filed");
  }
  // Reached with or without an SDK and a subscription: the flag says that creation has run, not
  // that events can be sent.
  IsInit = true;
}

void CGameAnalyticsImplementor::OnDestroy() {
  if (!Subscribed) return;
  // The subject may be gone from the bus by the time this component is destroyed; the exception is
  // swallowed so that teardown carries on.
  try {
    CSOA::Unsubscribe(CGameSubjects::RemoteConfigDataLoaded, *this);
  } catch (const CSubjectNotFound&) {
  }
  Subscribed = false;
}

// Ignores a null argument, another subject's key and arguments of another type. The one experiment
// name is written to all three custom dimensions, and a notice that arrives without an SDK is
// dropped, not kept for later.
void CGameAnalyticsImplementor::UpdateObserver(const std::shared_ptr<CObserverArgs>& obj) {
  if (!obj || obj->GetKey() != CGameSubjects::RemoteConfigDataLoaded) return;
  auto* args = dynamic_cast<CRemoteConfigObserverArgs*>(obj.get());
  if (!args) return;
  auto* sdk = engine::GameAnalyticsSdk::Current();
  if (!sdk) return;
  sdk->SetCustomDimension01(args->ExperimentName);
  sdk->SetCustomDimension02(args->ExperimentName);
  sdk->SetCustomDimension03(args->ExperimentName);
}

// ---- design ids -------------------------------------------------------------------------

std::string CGameAnalyticsImplementor::CreateDesingEventParam(std::string_view name,
                                                              std::string_view value) {
  // An empty name gives an empty piece, which MergeEvent then leaves out of the id. An empty value
  // does not: "itemname" with no value still gives "itemname_".
  if (name.empty()) return {};
  std::string piece(name);
  piece += '_';
  piece += value;
  return piece;
}

// Formats the number in plain decimal, so "level" and 7 give "level_7" and a negative value keeps
// its minus sign.
std::string CGameAnalyticsImplementor::CreateDesingEventParam(std::string_view name, int value) {
  return CreateDesingEventParam(name, std::to_string(value));
}

// Appends `val` behind a colon, or returns the name unchanged when `val` is empty, so an unused
// slot leaves no stray colon.
std::string CGameAnalyticsImplementor::MergeEvent(std::string_view event_name,
                                                  std::string_view val) {
  std::string merged(event_name);
  if (!val.empty()) {
    merged += ':';
    merged += val;
  }
  return merged;
}

// Empty slots close up: an event "E" with "level_7", an empty slot and "zone_2" becomes
// "E:level_7:zone_2". A part's position in the id therefore depends on which slots before it were
// filled.
std::string CGameAnalyticsImplementor::ComposeDesignId(std::string_view ev_name,
                                                       std::string_view val1, std::string_view val2,
                                                       std::string_view val3,
                                                       std::string_view val4) {
  std::string id = MergeEvent(ev_name, val1);
  id = MergeEvent(id, val2);
  id = MergeEvent(id, val3);
  return MergeEvent(id, val4);
}

// The common exit for design events. With `use_event_value` false the number is ignored and the
// SDK call without a value is used, so an event without a measure differs from one measured as 0.
void CGameAnalyticsImplementor::LogDesignEvent(bool use_event_value, float event_value,
                                               std::string_view ev_name, std::string_view val1,
                                               std::string_view val2, std::string_view val3,
                                               std::string_view val4) {
  auto* sdk = engine::GameAnalyticsSdk::Current();
  if (!sdk) return;
  const std::string id = ComposeDesignId(ev_name, val1, val2, val3, val4);
  if (use_event_value)
    sdk->AddDesignEvent(id, event_value);
  else
    sdk->AddDesignEvent(id);
}

// The switch has no default; a value outside the three cases falls through to Undefined instead of
// failing.
engine::GAAdType CGameAnalyticsImplementor::GetGAADType(EAdType ad_type) {
  switch (ad_type) {
    case EAdType::RewardedVideo:
      return engine::GAAdType::RewardedVideo;
    case EAdType::Banner:
      return engine::GAAdType::Banner;
    case EAdType::Intersitial:
      return engine::GAAdType::Interstitial;
  }
  return engine::GAAdType::Undefined;
}

// Sends the world, level and real level as the three progression parts. Unlike design pieces these
// have no underscore: level 7 with real level 12 gives "level7" and "reallevel12".
void CGameAnalyticsImplementor::Progression(GAProgressionStatus status, int level, int real_level,
                                            int score) {
  auto* sdk = engine::GameAnalyticsSdk::Current();
  if (!sdk) return;
  sdk->AddProgressionEvent(status, GAWorld, "level" + std::to_string(level),
                           "reallevel" + std::to_string(real_level), score);
}

// Reports the action under the fixed network name kAdNetworkName. No level or time is passed on
// here; those travel in the matching design event, where one is sent.
void CGameAnalyticsImplementor::AdEvent(GAAdAction action, EAdType ad_type,
                                        std::string_view placement_id) {
  if (auto* sdk = engine::GameAnalyticsSdk::Current())
    sdk->AddAdEvent(action, GetGAADType(ad_type), kAdNetworkName, placement_id);
}

// Fills all four piece slots, so nothing more can be added to these ids without dropping a piece.
// The time becomes the event's number.
void CGameAnalyticsImplementor::AdDesign(std::string_view event_name, int level, int real_level,
                                         EAdType ad_type, std::string_view placement_id,
                                         float time) {
  LogDesignEvent(true, time, event_name, Piece("level", level), Piece("reallevel", real_level),
                 Piece("adtype", engine::EnumName(ad_type)), Piece("adplacement", placement_id));
}

// Builds the shared prefix of level, real level and stage, and leaves the fourth slot to the
// caller. An empty `last` ends the id at the stage: level 4, real level 9 and stage 2 give
// "level_4:reallevel_9:stage_2" after the event name.
void CGameAnalyticsImplementor::LevelStageDesign(std::string_view event_name, float value,
                                                 int level, int real_level, int stage,
                                                 std::string_view last) {
  LogDesignEvent(true, value, event_name, Piece("level", level), Piece("reallevel", real_level),
                 Piece("stage", stage), last);
}

// ---- IAnalytics, in slot order ----------------------------------------------------------

void CGameAnalyticsImplementor::LevelStarted(int level, int score, int real_level,
                                             const AnalyticsData&) {
  // The interface passes the score before the real level and Progression takes them the other way
  // round. Both are ints, so a swap would compile without complaint.
  Progression(GAProgressionStatus::Start, level, real_level, score);
}

// A restart, like a skip, is filed as a design event with the score as its number; neither sends a
// progression status.
void CGameAnalyticsImplementor::LevelRestarted(int level, int score, int real_level,
                                               const AnalyticsData&) {
  LogDesignEvent(true, static_cast<float>(score), Names::LevelRestarted, Piece("level", level),
                 Piece("reallevel", real_level));
}

void CGameAnalyticsImplementor::LevelSkipped(int level, int score, int real_level,
                                             const AnalyticsData&) {
  LogDesignEvent(true, static_cast<float>(score), Names::LevelSkipped, Piece("level", level),
                 Piece("reallevel", real_level));
}

void CGameAnalyticsImplementor::LevelFailed(int level, int score, int real_level,
                                            const AnalyticsData&) {
  // Uses the same level and real level parts as the start event, so the two can be matched.
  Progression(GAProgressionStatus::Fail, level, real_level, score);
}

void CGameAnalyticsImplementor::LevelComplete(int level, int score, int real_level,
                                              const AnalyticsData&) {
  Progression(GAProgressionStatus::Complete, level, real_level, score);
}

void CGameAnalyticsImplementor::OnStageComplete(int level, int stage, int score, int real_level) {
  // The score is the event's number and does not appear in the id, so runs with different scores
  // share one id.
  LevelStageDesign(Names::OnStageComplete, static_cast<float>(score), level, real_level, stage, {});
}

void CGameAnalyticsImplementor::OnStageStart(int level, int stage, int score, int real_level) {
  LevelStageDesign(Names::OnStageStart, static_cast<float>(score), level, real_level, stage, {});
}

// The fail parameter takes the free fourth slot as "successivefailcount", so the id differs with
// each count.
void CGameAnalyticsImplementor::OnStageFailed(int level, int stage, int fail_param, int score,
                                              int real_level) {
  LevelStageDesign(Names::OnStageFailed, static_cast<float>(score), level, real_level, stage,
                   Piece("successivefailcount", fail_param));
}

// The cost is the number, while the upgrade's name and level form the id; no game level is
// recorded here.
void CGameAnalyticsImplementor::UpdagradePurchased(std::string_view upgrade_name, int upgrade_level,
                                                   int cost) {
  LogDesignEvent(true, static_cast<float>(cost), Names::UpgradePurchased,
                 Piece("upgradename", upgrade_name), Piece("upgradelevel", upgrade_level));
}

void CGameAnalyticsImplementor::ContentUnlocked(const AnalyticsParamName& content_name,
                                                int unlock_number) {
  // A content name that is not set is read as empty text, which gives "contentname_"; the slot
  // stays filled and the unlock number keeps its position.
  LogDesignEvent(false, 0, Names::ContentUnlocked,
                 Piece("contentname", content_name ? std::string_view(*content_name) : ""),
                 Piece("unlocknumber", unlock_number));
}

void CGameAnalyticsImplementor::TutorialComplete(std::string_view tutorial_id, int tutorial_step) {
  LogDesignEvent(false, 0, Names::TutorialComplete, Piece("tutorialid", tutorial_id),
                 Piece("tutorialstep", tutorial_step));
}

void CGameAnalyticsImplementor::HighScoreAchived(int level, int score, int real_level) {
  LogDesignEvent(true, static_cast<float>(score), Names::HighScoreAchived, Piece("level", level),
                 Piece("reallevel", real_level));
}

// Wins and losses are pieces of the id, not numbers: round 3 with 2 wins and 1 loss ends in
// "round_3:wins_2:loses_1".
void CGameAnalyticsImplementor::RoundStarted(int round, int wins, int loses) {
  LogDesignEvent(false, 0, Names::RoundStarted, Piece("round", round), Piece("wins", wins),
                 Piece("loses", loses));
}

void CGameAnalyticsImplementor::RoundComplete(int round, int wins, int loses) {
  LogDesignEvent(false, 0, Names::RoundComplete, Piece("round", round), Piece("wins", wins),
                 Piece("loses", loses));
}

// The time of failure is the number and the reason goes into the fourth slot as its plain integer.
void CGameAnalyticsImplementor::LogFailReason(int level, int fail_reason, float fail_time_sec,
                                              int stage, int real_level) {
  LevelStageDesign(Names::FailReason, fail_time_sec, level, real_level, stage,
                   Piece("failreason", fail_reason));
}

// Only the ad event is sent for a request; the levels and the time have no place in it and are
// ignored.
void CGameAnalyticsImplementor::RequestAdDisplay(int, int, EAdType ad_type,
                                                 std::string_view placement_id, float) {
  AdEvent(GAAdAction::Request, ad_type, placement_id);
}

// Sends two events for one display: the ad event with type and placement, then a design event that
// adds the levels and the time.
void CGameAnalyticsImplementor::LogAdDiplayed(int level, int real_level, EAdType ad_type,
                                              std::string_view placement_id, float time) {
  AdEvent(GAAdAction::Show, ad_type, placement_id);
  AdDesign(Names::AdDisplayed, level, real_level, ad_type, placement_id, time);
}

// Closing is filed as a design event only, with no ad action beside it.
void CGameAnalyticsImplementor::LogAdClosed(int level, int real_level, EAdType ad_type,
                                            std::string_view placement_id, float time) {
  AdDesign(Names::AdClosed, level, real_level, ad_type, placement_id, time);
}

void CGameAnalyticsImplementor::LogAdClicked(int level, int real_level, EAdType ad_type,
                                             std::string_view placement_id, float time) {
  AdEvent(GAAdAction::Clicked, ad_type, placement_id);
  AdDesign(Names::AdClicked, level, real_level, ad_type, placement_id, time);
}

// Reported to the SDK as a failed show, again with a design event carrying the levels and the
// time.
void CGameAnalyticsImplementor::LogAdFailed(int level, int real_level, EAdType ad_type,
                                            std::string_view placement_id, float time) {
  AdEvent(GAAdAction::FailedShow, ad_type, placement_id);
  AdDesign(Names::AdFailed, level, real_level, ad_type, placement_id, time);
}

void CGameAnalyticsImplementor::LogRewardFromRewardedAd(int level, int real_level, int,
                                                        std::string_view placement_id, int reward,
                                                        float time) {
  // The ad type is fixed, as only rewarded videos lead here. That frees a slot in the design
  // event: the reward takes the place that the ad type has in AdDesign.
  AdEvent(GAAdAction::RewardReceived, EAdType::RewardedVideo, placement_id);
  LogDesignEvent(true, time, Names::AdRewardReceived, Piece("level", level),
                 Piece("reallevel", real_level), Piece("adplacement", placement_id),
                 Piece("reward", reward));
}

void CGameAnalyticsImplementor::LogButtonClick(int level, int real_level, int stage,
                                               std::string_view button_name, float time) {
  LevelStageDesign(Names::ButtonClick, time, level, real_level, stage,
                   Piece("buttonname", button_name));
}

void CGameAnalyticsImplementor::LogCheckPoint(int level, int real_level, int stage,
                                              std::string_view checkpoint, float time) {
  LevelStageDesign(Names::Checkpoint, time, level, real_level, stage,
                   Piece("checkpoint", checkpoint));
}

// The app state goes into the id as its integer; compare LogAppState, which files a text and no
// stage or time.
void CGameAnalyticsImplementor::LogSystemStatus(int level, int real_level, int stage, int app_state,
                                                float time) {
  LevelStageDesign(Names::SystemStat, time, level, real_level, stage, Piece("appstate", app_state));
}

void CGameAnalyticsImplementor::LogException(int level, int real_level, int stage,
                                             std::string_view log, float time) {
  LevelStageDesign(Names::Exception, time, level, real_level, stage, Piece("exceptionlog", log));
}

void CGameAnalyticsImplementor::LogPlayTime(int level, bool is_win, float level_play_time_sec,
                                            int real_level) {
  // Win or loss is passed as text on purpose of the overloads: a bare bool would convert to int
  // and give "iswin_1" instead of "iswin_True".
  LogDesignEvent(true, level_play_time_sec, Names::LevelPlayTime, Piece("level", level),
                 Piece("reallevel", real_level), Piece("iswin", is_win ? "True" : "False"));
}

void CGameAnalyticsImplementor::LogUpgrade(int level, int real_level, std::string_view item_name,
                                           float current_val) {
  LogDesignEvent(true, current_val, Names::ItemUpgrade, Piece("level", level),
                 Piece("reallevel", real_level), Piece("itemname", item_name));
}

void CGameAnalyticsImplementor::LogSpecialLevelPlay(int level, int real_level,
                                                    std::string_view level_name) {
  LogDesignEvent(false, 0, Names::SpecialLevelPlay, Piece("level", level),
                 Piece("reallevel", real_level), Piece("levelname", level_name));
}

// The last text argument is ignored; only the screen name is filed beside the levels.
void CGameAnalyticsImplementor::LogScreenVisit(int level, int real_level,
                                               std::string_view screen_name, std::string_view) {
  LogDesignEvent(false, 0, Names::ScreenVisit, Piece("level", level),
                 Piece("reallevel", real_level), Piece("screenname", screen_name));
}

// The price is the number, so purchases of one item at different prices share an id for the same
// level and real level.
void CGameAnalyticsImplementor::LogItemPurchaseWithInGameCurrency(int level, int real_level,
                                                                  std::string_view item_name,
                                                                  int coin) {
  LogDesignEvent(true, static_cast<float>(coin), Names::ItemPurchaseInGameCurrency,
                 Piece("level", level), Piece("reallevel", real_level),
                 Piece("itemname", item_name));
}

void CGameAnalyticsImplementor::LogItemPurchaseWithRewardedAd(int level, int real_level,
                                                              std::string_view item_name) {
  LogDesignEvent(false, 0, Names::ItemPurchaseRewardedVideo, Piece("level", level),
                 Piece("reallevel", real_level), Piece("itemname", item_name));
}

// The caller names the pieces. A pair with an empty name is left out even if its value is set, and
// the number is sent even when it is 0.
void CGameAnalyticsImplementor::LogGeneralDesingEvent(
    std::string_view event_name, float event_value, std::string_view param1, std::string_view val1,
    std::string_view param2, std::string_view val2, std::string_view param3, std::string_view val3,
    std::string_view param4, std::string_view val4) {
  LogDesignEvent(true, event_value, event_name, Piece(param1, val1), Piece(param2, val2),
                 Piece(param3, val3), Piece(param4, val4));
}

// Level, real level and stage take three of the four slots, which leaves room for one named
// parameter; with an empty name the id ends at the stage.
void CGameAnalyticsImplementor::LogGeneralDesignEventLevelAware(std::string_view event_name,
                                                                float event_value, int level,
                                                                int real_level, int stage,
                                                                std::string_view param1_name,
                                                                std::string_view param1_value) {
  LevelStageDesign(event_name, event_value, level, real_level, stage,
                   Piece(param1_name, param1_value));
}

// The amount goes out twice, as the number and inside the id, so 250 and 300 at the same level
// produce two different ids.
void CGameAnalyticsImplementor::LogIngameCurrency(int level, int real_level, int val) {
  LogDesignEvent(true, static_cast<float>(val), Names::IngameCurrency, Piece("level", level),
                 Piece("reallevel", real_level), Piece("currecy", val));
}

// The four touch methods differ only in the event name, which carries the screen and whether the
// touch starts or ends; the zone is a piece of the id.
void CGameAnalyticsImplementor::LogGamePlayScreenTouchStart(int level, int real_level, int zone) {
  LogDesignEvent(false, 0, Names::GamePlayScreenTouchStart, Piece("level", level),
                 Piece("reallevel", real_level), Piece("zone", zone));
}

void CGameAnalyticsImplementor::LogGamePlayScreenTouchEnd(int level, int real_level, int zone) {
  LogDesignEvent(false, 0, Names::GamePlayScreenTouchEnd, Piece("level", level),
                 Piece("reallevel", real_level), Piece("zone", zone));
}

void CGameAnalyticsImplementor::LogMainMenuScreenTouchStart(int level, int real_level, int zone) {
  LogDesignEvent(false, 0, Names::MainMenuScreenTouchStart, Piece("level", level),
                 Piece("reallevel", real_level), Piece("zone", zone));
}

void CGameAnalyticsImplementor::LogMainMenuScreenTouchEnd(int level, int real_level, int zone) {
  LogDesignEvent(false, 0, Names::MainMenuScreenTouchEnd, Piece("level", level),
                 Piece("reallevel", real_level), Piece("zone", zone));
}

void CGameAnalyticsImplementor::LogAppLaunched(int level, int real_level) {
  LogDesignEvent(false, 0, Names::AppLaunched, Piece("level", level),
                 Piece("reallevel", real_level));
}

void CGameAnalyticsImplementor::LogLevelLoaded(int level, int real_level) {
  LogDesignEvent(false, 0, Names::LevelLoaded, Piece("level", level),
                 Piece("reallevel", real_level));
}

// With both levels and two bands the four slots are full, and the third band is ignored. Bands are
// filed by enum name, such as "FPS_GET30LT35", while the exact average travels as the number.
void CGameAnalyticsImplementor::LogFPS(int level, int real_level, float average_fps,
                                       EFPSClass ave_fps_class, EFPSClass min_fps_class,
                                       EFPSClass) {
  LogDesignEvent(true, average_fps, Names::FPS, Piece("level", level),
                 Piece("reallevel", real_level),
                 Piece("avefpslclass", engine::EnumName(ave_fps_class)),
                 Piece("minfpslclass", engine::EnumName(min_fps_class)));
}

void CGameAnalyticsImplementor::LogSpecialLevelStart(int level, int real_level,
                                                     std::string_view special_level_name) {
  LogDesignEvent(false, 0, Names::SpecialLevelStart, Piece("level", level),
                 Piece("reallevel", real_level), Piece("speciallevelname", special_level_name));
}

void CGameAnalyticsImplementor::LogAppReviewDisplay(int level, int real_level) {
  LogDesignEvent(false, 0, Names::AppReview, Piece("level", level), Piece("reallevel", real_level));
}

// The state is free text and becomes part of the id, so each distinct text makes an id of its own.
void CGameAnalyticsImplementor::LogAppState(int level, int real_level, std::string_view app_state) {
  LogDesignEvent(false, 0, Names::AppState, Piece("level", level), Piece("reallevel", real_level),
                 Piece("app_state", app_state));
}

}  // namespace entourage
