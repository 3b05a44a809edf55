/*
 * Enters the service types in the engine's type registry through a single function, one Register
 * call per type, with no state of its own.
 */
#include "services/register.h"

#include "platform/engine/content.h"
#include "platform/sdk/analytics_sdks.h"
#include "services/adjust_analytics_manager.h"
#include "services/analytics_manager.h"
#include "services/error_manager_base.h"
#include "services/facebook_analytics_implementor.h"
#include "services/facebook_analytics_manager.h"
#include "services/fps_counter.h"
#include "services/game_analytics_implementor.h"
#include "services/performance_analyzer_base.h"
#include "services/remote_config_manager_base.h"
#include "services/remote_config_provider.h"

namespace entourage {

void RegisterServicesTypes() {
  // Taken by reference, so all the registrations below go into the one shared registry and not
  // into a copy.
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CAnalyticsManager>();
  registry.Register<CGameAnalyticsImplementor>();
  registry.Register<CFacebookAnalyticsImplementor>();
  registry.Register<CFacebookAnalyticsManager>();
  registry.Register<CEngineAnalyticsManager>();
  registry.Register<CAdjustAnalyticsManager>();
  registry.Register<CRemoteConfigManagerBase>();
  registry.Register<CRemoteConfigProvider>();
  registry.Register<CErrorManagerBase>();
  registry.Register<CPerformanceAnalyzerBase>();
  registry.Register<CFPSCounter>();
  // The one type here from the engine namespace; it is registered beside the game's own
  // components.
  registry.Register<engine::AttributionSdk>();
}

}  // namespace entourage
