/*
 * Adds the attraction game's components to the global type registry, after the character types and
 * the engine groups they build on. One call is enough for a caller, since the groups it depends on
 * are pulled in here.
 */
#include "gameplay/register_attraction.h"

#include "gameplay/ai_controller.h"
#include "gameplay/crowd.h"
#include "gameplay/feromen_follower.h"
#include "gameplay/feromen_supplier.h"
#include "gameplay/gameplay_feedback.h"
#include "gameplay/player_spawner.h"
#include "gameplay/product_specific_level_manager.h"
#include "gameplay/register_characters.h"
#include "gameplay/solution_assigner.h"
#include "gameplay/target_follower.h"
#include "platform/anim/register.h"
#include "platform/engine/content.h"
#include "platform/nav/register.h"
#include "platform/physics/register.h"
#include "platform/render/register.h"

namespace entourage {

void RegisterAttractionTypes() {
  // This already brings in the physics, animation and render groups and CFeromenSupplier, which
  // are named again below. The overlap relies on repeated registration being harmless, and keeps
  // this list complete if the character list changes. Of the engine groups here, only navigation
  // is not requested directly by that call.
  RegisterCharacterTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  engine::RegisterAnimTypes();
  engine::RegisterRenderTypes();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CFeromenSupplier>();
  registry.Register<CGameplayFeedback>();
  registry.Register<CFeromenFollower>();
  registry.Register<CProductSpecificLevelManager>();
  registry.Register<CPlayerSpawner>();
  registry.Register<CAIController>();
  registry.Register<CSolutionAssigner>();
  registry.Register<CTargetFollower>();
  registry.Register<CCrowd>();
}

}  // namespace entourage
