/*
 * Collects level-fail reasons and hands them to the analytics hub. A caller adds a code with its
 * own time, or leaves the time out and the shorter overload fills in the time from startup before
 * passing it on. The first component created holds Instance until it is destroyed. CError is
 * separate and just writes log lines.
 */
#include "services/error_manager_base.h"

#include "foundation/c_time.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "services/analytics_manager.h"

namespace entourage {

void CErrorManagerBase::Describe(engine::Fields& f) {
  f("MaxLevelFailReasonCount", MaxLevelFailReasonCount);
}

void CErrorManagerBase::OnCreate() {
  if (!Instance) Instance = this;
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

void CErrorManagerBase::OnDestroy() {
  if (Instance.Get() == this) Instance = nullptr;
}

void CErrorManagerBase::AddLevelFailReason(int reason_code) {
  AddLevelFailReason(reason_code, CTime::GetTimeFromStartup(GetWorld().GetTime()));
}

void CErrorManagerBase::AddLevelFailReason(int reason_code, float time_sec) {
  if (MaxLevelFailReasonCount <= 0) return;  // no room at all
  // A loop, since the limit may have dropped since the last add: with 10 held and a limit of 3,
  // eight go and the new one makes three.
  while (static_cast<int>(FailReasons.size()) >= MaxLevelFailReasonCount)
    FailReasons.erase(FailReasons.begin());
  FailReasons.push_back({reason_code, time_sec});
}

void CErrorManagerBase::SendFailReasonsToAnalyticsAndResetFailReasonList() {
  if (CAnalyticsManager* hub = CAnalyticsManager::AnalyticsManagerInstance.Get())
    for (const CLevelFailReason& reason : FailReasons)
      hub->LogFailReason(reason.FailReason, reason.FailTimeSec);
  // Cleared even without a hub, so old reasons are not sent with a later level.
  FailReasons.clear();
}

CError& CError::GetInstance() {
  static CError instance;
  return instance;
}

void CError::ReportError(int code) { engine::Log::Debug("Error: " + std::to_string(code)); }
void CError::ReportError(std::string_view code) {
  engine::Log::Debug("Error: " + std::string(code));
}
void CError::Log(std::string_view text) { engine::Log::Debug(text); }
void CError::LogError(std::string_view text) { engine::Log::Error(text); }

}  // namespace entourage
