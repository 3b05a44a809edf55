#include "services/ads/register.h"

#include "platform/engine/content.h"
#include "services/ads/ads_manager.h"
#include "services/ads/local_ads_provider.h"

namespace entourage {

void RegisterAdsTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CAdsManager>();
  registry.Register<CLocalAdsProvider>();
}

}  // namespace entourage
