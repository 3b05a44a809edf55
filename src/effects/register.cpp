/*
 * Enters the effects components in the global type registry; a component class added to this
 * library needs its own Register line here to be known there.
 */
#include "effects/register.h"

#include "effects/camera_shaker.h"
#include "effects/effect_manager.h"
#include "effects/effect_manager_base.h"
#include "effects/fever_shaker.h"
#include "effects/life_controller.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterEffectsTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CCameraShaker>();
  registry.Register<CFeverShaker>();
  registry.Register<CEffectManagerBase>();
  registry.Register<CEffectManager>();
  registry.Register<CLifeController>();
}

}  // namespace entourage
