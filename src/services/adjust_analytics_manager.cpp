/*
 * Registers the first manager as Instance, keeps its object across scene loads and, on the first
 * frame, starts the attribution SDK on an object of its own. OnCreate has to run before
 * OnFirstFrame, because the check there compares this manager with the Instance that OnCreate
 * sets.
 */
#include "services/adjust_analytics_manager.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/sdk/analytics_sdks.h"

namespace entourage {

void CAdjustAnalyticsManager::Describe(engine::Fields& f) {
  f("AndroidAppToken", AndroidAppToken);
  f("IOSAppToken", IOSAppToken);
}

void CAdjustAnalyticsManager::OnCreate() {
  if (!Instance) Instance = this;
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

void CAdjustAnalyticsManager::OnFirstFrame() {
  if (Instance.Get() != this) return;
  InitAdjust(AndroidAppToken);
}

void CAdjustAnalyticsManager::InitAdjust(const std::string& adjust_app_token) {
  engine::AttributionConfig config(adjust_app_token, engine::AttributionEnvironment::Production,
                                   true);
  config.SetLogLevel(engine::AttributionLogLevel::Info);
  config.SetSendInBackground(true);
  engine::World& world = GetWorld();
  engine::SceneObject* object = world.CreateObject("Adjust");
  // The SDK's object is the platform's, not the game's: it stays out of the world digest.
  object->SetOutsideDigest(true);
  // The SDK outlives the scene it was started in, just as the manager does.
  world.DontDestroyOnLoad(object);
  object->AddComponent<engine::AttributionSdk>()->Start(config);
}

}  // namespace entourage
