#include "kit/register.h"

#include "kit/event_trigger.h"
#include "kit/lamp.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterKitTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CEventTriggerEvent>();
  registry.Register<CEventTriggerCollision>();
  registry.Register<CEventTriggerInput>();
  registry.Register<CEventTriggerTransform>();
  registry.Register<CLamp>();
}

}  // namespace entourage
