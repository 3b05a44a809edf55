#include "kit/register.h"

#include "kit/upgradable_object.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterKitTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CUpgradeCostCalculatorBase>();
  registry.Register<CGenericUpgradeCostCalculator>();
  registry.Register<CUpgradableObjectBase>();
  registry.Register<CUpgradeShowcase>();
}

}  // namespace entourage
