/*
 * Creation of the first manager and every resume go through InitFb, which activates an initialised
 * SDK at once and otherwise starts Init, whose callback activates it through InitOk.
 */
#include "services/facebook_analytics_manager.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics_sdks.h"

namespace entourage {

void CFacebookAnalyticsManager::OnCreate() {
  if (!Instance) {
    Instance = this;
    InitFb();
  }
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

void CFacebookAnalyticsManager::OnApplicationPause(bool paused) {
  if (!paused) InitFb();
}

void CFacebookAnalyticsManager::InitFb() {
  engine::AppEventsSdk* sdk = engine::AppEventsSdk::Current();
  if (!sdk) return;
  if (sdk->IsInitialized()) {
    sdk->ActivateApp();
    return;
  }
  // The callback may run after this manager is gone, so it holds a Ref and tests Get() instead of
  // capturing a raw this.
  engine::Ref<CFacebookAnalyticsManager> self(this);
  sdk->Init([self] {
    if (CFacebookAnalyticsManager* manager = self.Get()) manager->InitOk();
  });
}

void CFacebookAnalyticsManager::InitOk() {
  if (engine::AppEventsSdk* sdk = engine::AppEventsSdk::Current()) sdk->ActivateApp();
}

void CEngineAnalyticsManager::OnCreate() {
  if (!Instance) Instance = this;
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

}  // namespace entourage
