/*
 * Adds the gate, hazard and character-creation components to the global type registry. The
 * character types come first and bring the animation, physics, render, UI and pool groups with
 * them, which is why only the particle types are requested separately.
 */
#include "gameplay/register_gates_creation.h"

#include "gameplay/character_creator.h"
#include "gameplay/combinable_item.h"
#include "gameplay/door_controller.h"
#include "gameplay/finish_line.h"
#include "gameplay/fuser.h"
#include "gameplay/pickable_coin.h"
#include "gameplay/register_characters.h"
#include "gameplay/scarice_door.h"
#include "gameplay/slippery_floor.h"
#include "gameplay/time_counter.h"
#include "platform/engine/content.h"
#include "platform/render/particles.h"

namespace entourage {

void RegisterGatesAndCreationTypes() {
  RegisterCharacterTypes();
  engine::RegisterParticleTypes();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // Each component is registered by its concrete class, so a new gate or prop needs a line of its
  // own here.
  registry.Register<CDoorController>();
  registry.Register<CScariceDoor>();
  registry.Register<CSlipperyFloor>();
  registry.Register<CFinishLine>();
  registry.Register<CPickableCoin>();
  registry.Register<CTimeCounter>();
  registry.Register<CCharacterCreator>();
  registry.Register<CFuser>();
  registry.Register<CCombinableItem>();
}

}  // namespace entourage
