// The attribution manager: configures and starts the attribution SDK once, on its first
// frame, on a new scene object named "Adjust". Only the registered Instance starts it, so a
// duplicate manager does not start the SDK a second time.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CAdjustAnalyticsManager : public engine::Component {
  ENGINE_TYPE(CAdjustAnalyticsManager)
 public:
  static inline engine::Ref<CAdjustAnalyticsManager> Instance;
  std::string AndroidAppToken;
  std::string IOSAppToken;  // nothing reads it: every platform starts with the Android token

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void InitAdjust(const std::string& adjust_app_token);
};

}  // namespace entourage
