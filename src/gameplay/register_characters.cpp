/*
 * Adds the character data assets and components to the global type registry, preceded by the
 * animation, physics, render, UI and pool groups. RegisterAttractionTypes and
 * RegisterGatesAndCreationTypes both start with this call, so a type added here reaches them too,
 * and it has to tolerate running more than once.
 */
#include "gameplay/register_characters.h"

#include "foundation/object_pooling_system.h"
#include "gameplay/animation_event_relay.h"
#include "gameplay/base_character_controller.h"
#include "gameplay/character_so.h"
#include "gameplay/created_character_data_holder_so.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/neutor_changer.h"
#include "gameplay/player_controller.h"
#include "gameplay/recipe_so.h"
#include "platform/anim/register.h"
#include "platform/engine/content.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"
#include "platform/ui/register.h"

namespace entourage {

void RegisterCharacterTypes() {
  engine::RegisterAnimTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  RegisterPoolTypes();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // Data assets and components share one registry and are registered the same way; a new type used
  // by a character template needs its own line here.
  registry.Register<CCharacterSO>();
  registry.Register<CRecipeSO>();
  registry.Register<CCreatedCharacterDataHolderSO>();
  registry.Register<CBaseCharacterController>();
  registry.Register<CPlayerController>();
  registry.Register<CNeutorChanger>();
  registry.Register<CAnimationEventRelay>();
  // The player template carries the pheromone emitter on its root.
  registry.Register<CFeromenSupplier>();
}

}  // namespace entourage
