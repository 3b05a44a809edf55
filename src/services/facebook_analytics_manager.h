// The app-events manager: initialises the app-events SDK and reports app activation once at
// start (directly, or from the initialisation callback) and again on every resume. The first
// manager becomes Instance; every one keeps its object across scene loads.
#pragma once

#include "platform/engine/component.h"

namespace entourage {

class CFacebookAnalyticsManager : public engine::Component {
  ENGINE_TYPE(CFacebookAnalyticsManager)
 public:
  static inline engine::Ref<CFacebookAnalyticsManager> Instance;

  void OnCreate() override;
  void OnApplicationPause(bool paused) override;
  void InitFb();
  void InitOk();
};

// The engine's own analytics hook: registers itself and does nothing else.
class CEngineAnalyticsManager : public engine::Component {
  ENGINE_TYPE(CEngineAnalyticsManager)
 public:
  static inline engine::Ref<CEngineAnalyticsManager> Instance;

  void OnCreate() override;
  void Init() {}
  void OnApplicationPause(bool) override {}
};

}  // namespace entourage
