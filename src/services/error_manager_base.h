// The reasons levels were failed, kept until the failed level is reported: then each goes to
// analytics (oldest first) and the list is emptied. The list holds at most
// MaxLevelFailReasonCount reasons; a new one pushes the oldest out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app_flow_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CErrorManagerBase : public engine::Component, public IFlowLevelFailReasons {
  ENGINE_TYPE(CErrorManagerBase)
 public:
  struct CLevelFailReason {
    int FailReason = 0;
    float FailTimeSec = 0;
  };

  static inline engine::Ref<CErrorManagerBase> Instance;
  int MaxLevelFailReasonCount = 10;
  std::vector<CLevelFailReason> FailReasons;  // oldest first

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;

  void ResetLevelFailReasonList() { FailReasons.clear(); }
  void AddLevelFailReason(int reason_code);  // at the real clock now
  void AddLevelFailReason(int reason_code, float time_sec) override;
  void AddGenericError(int) {}
  void SendFailReasonsToAnalyticsAndResetFailReasonList() override;
};

// A tiny logging front.
class CError {
 public:
  static CError& GetInstance();
  void ReportError(int code);
  void ReportError(std::string_view code);
  void Log(std::string_view text);
  void LogError(std::string_view text);
};

}  // namespace entourage
