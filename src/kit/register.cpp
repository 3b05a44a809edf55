/*
 * Enters the kit's component types in the global type registry, one call per type, with one group
 * left to a function of its own.
 */
#include "kit/register.h"

#include "kit/animated.h"
#include "kit/animation_state.h"
#include "kit/camera_rig.h"
#include "kit/character_controller.h"
#include "kit/event_trigger.h"
#include "kit/lamp.h"
#include "kit/upgradable_object.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterKitTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // CEventTriggerBase has no entry because its StartInvoke is pure virtual, so no object of that
  // type can exist.
  registry.Register<CEventTriggerEvent>();
  registry.Register<CEventTriggerCollision>();
  registry.Register<CEventTriggerInput>();
  registry.Register<CEventTriggerTransform>();
  registry.Register<CLamp>();
  registry.Register<CItem>();
  registry.Register<CAnimated>();
  registry.Register<CAnimationEventListener>();
  registry.Register<CCharacterControllerDynamicTurnWrtToHorizantalAxis>();
  registry.Register<CCharacterControllerHangUpDown>();
  registry.Register<CCharacterControllerTabToMove>();
  registry.Register<CCharacterController>();
  registry.Register<CCharacterControllerJoystickTurnAround>();
  registry.Register<CThirdPersonCam>();
  registry.Register<CCamMover>();
  registry.Register<CCameraOrbitController>();
  registry.Register<CCameraTargetChanger>();
  registry.Register<CCameraLerpOffset>();
  registry.Register<CCameraMoveTowards>();
  registry.Register<CCameraOrbit>();
  // Takes no registry argument, so it has to find the registry by itself.
  RegisterAnimationStates();
  // The base is listed beside its derived calculator because its own GetCost already works, as a
  // flat price.
  registry.Register<CUpgradeCostCalculatorBase>();
  registry.Register<CGenericUpgradeCostCalculator>();
  registry.Register<CUpgradableObjectBase>();
  registry.Register<CUpgradeShowcase>();
}

}  // namespace entourage
