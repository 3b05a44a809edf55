/*
 * Turns level, stage, round, tutorial, upgrade and content reports into app-events SDK calls. Each
 * report method picks an event name and up to three parameters and passes them to LogGeneralEvent,
 * directly or through LevelEvent; that method alone talks to the SDK. It builds a fresh dictionary
 * per call and queues nothing, so an event that arrives before initialisation is not sent later.
 */
#include "services/facebook_analytics_implementor.h"

#include "platform/engine/log.h"
#include "platform/sdk/analytics_sdks.h"
#include "services/analytics_names.h"

namespace entourage {
namespace {

using Names = CGenericAnalyticsEventName;
// An unset parameter name. LogGeneralEvent skips its pair, so the 0 passed beside it does not
// reach the SDK.
const AnalyticsParamName kNone;

AnalyticsParamName Param(std::string_view name) { return std::string(name); }

// ToAppValue returns its argument by reference, which works only while both names mean one type: a
// converted value would be a temporary and the reference would dangle. The assertion stops the
// build if the types part.
static_assert(std::is_same_v<AnalyticsValue, engine::AppEventValue>,
              "a general event's values are the app events' parameter values");
const engine::AppEventValue& ToAppValue(const AnalyticsValue& value) { return value; }

}  // namespace

void CFacebookAnalyticsImplementor::LogGeneralEvent(
    std::string_view event_name, const AnalyticsParamName& param_name, const AnalyticsValue& value,
    const AnalyticsParamName& param_name2, const AnalyticsValue& value2,
    const AnalyticsParamName& param_name3, const AnalyticsValue& value3) {
  // Looked up on every call, since the SDK may be absent now and ready later. The null test has to
  // come before IsInitialized.
  engine::AppEventsSdk* sdk = engine::AppEventsSdk::Current();
  if (!sdk || !sdk->IsInitialized()) {
    engine::Log::Error("FB Not Init");
    return;
  }
  engine::AppEventParameters parameters;
  // A later pair with the same name replaces the earlier value.
  if (param_name) parameters[*param_name] = ToAppValue(value);
  // With "score" as both second and third name and values 5 and 8, the dictionary ends with the
  // single entry score=8.
  if (param_name2) parameters[*param_name2] = ToAppValue(value2);
  if (param_name3) parameters[*param_name3] = ToAppValue(value3);
  sdk->LogAppEvent(event_name, parameters);
}

void CFacebookAnalyticsImplementor::LevelEvent(std::string_view event_name, int level, int score) {
  LogGeneralEvent(event_name, Param("level"), level, Param("score"), score, kNone, 0);
}

void CFacebookAnalyticsImplementor::LevelStarted(int level, int score, int, const AnalyticsData&) {
  LevelEvent(Names::LevelStarted, level, score);
}
void CFacebookAnalyticsImplementor::LevelRestarted(int level, int score, int,
                                                   const AnalyticsData&) {
  LevelEvent(Names::LevelRestarted, level, score);
}
void CFacebookAnalyticsImplementor::LevelSkipped(int level, int score, int, const AnalyticsData&) {
  LevelEvent(Names::LevelSkipped, level, score);
}
void CFacebookAnalyticsImplementor::LevelFailed(int level, int score, int, const AnalyticsData&) {
  LevelEvent(Names::LevelFailed, level, score);
}
void CFacebookAnalyticsImplementor::LevelComplete(int level, int score, int, const AnalyticsData&) {
  LevelEvent(Names::LevelComplete, level, score);
}
void CFacebookAnalyticsImplementor::HighScoreAchived(int level, int score, int) {
  LevelEvent(Names::HighScoreAchived, level, score);
}

void CFacebookAnalyticsImplementor::OnStageComplete(int level, int stage, int score, int) {
  LogGeneralEvent(Names::OnStageComplete, Param("level"), level, Param("stage"), stage,
                  Param("score"), score);
}

void CFacebookAnalyticsImplementor::OnStageFailed(int level, int stage, int, int score, int) {
  LogGeneralEvent(Names::OnStageFailed, Param("level"), level, Param("stage"), stage,
                  Param("score"), score);
}

void CFacebookAnalyticsImplementor::RoundStarted(int round, int wins, int loses) {
  LogGeneralEvent(Names::RoundStarted, Param("round"), round, Param("wins"), wins, Param("loses"),
                  loses);
}

void CFacebookAnalyticsImplementor::RoundComplete(int round, int wins, int loses) {
  LogGeneralEvent(Names::RoundComplete, Param("round"), round, Param("wins"), wins, Param("loses"),
                  loses);
}

void CFacebookAnalyticsImplementor::TutorialComplete(std::string_view tutorial_id, int) {
  LogGeneralEvent(Names::TutorialComplete, Param("tutorial_id"), std::string(tutorial_id),
                  Param("tutorial_step"), true, kNone, 0);
}

void CFacebookAnalyticsImplementor::UpdagradePurchased(std::string_view upgrade_name,
                                                       int upgrade_level, int cost) {
  LogGeneralEvent(Names::UpdagradePurchased, Param("upgrade_name"), std::string(upgrade_name),
                  Param("upgrade_level"), upgrade_level, Param("cost"), cost);
}

// The caller's name is the key itself: content "hat" with number 4 is sent as hat=4, so there is
// no fixed key to look for. With an unset name the event still goes out, with an empty dictionary.
void CFacebookAnalyticsImplementor::ContentUnlocked(const AnalyticsParamName& content_name,
                                                    int unlock_number) {
  LogGeneralEvent(Names::ContentUnlocked, content_name, unlock_number, kNone, 0, kNone, 0);
}

}  // namespace entourage
