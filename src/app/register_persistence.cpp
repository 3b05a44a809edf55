/*
 * Adds the scene managers, the user's persistent data and the hierarchy snapshotter to the same
 * global registry that RegisterAppFlowTypes fills, one explicit call per class.
 */
#include "app/register_persistence.h"

#include "app/hierarchy_snapshot.h"
#include "app/product_specific_scene_manager.h"
#include "app/scene_manager_base.h"
#include "app/user_persistent_data.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterAppPersistenceTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CSceneManagerBase>();
  registry.Register<CProductSpecificSceneManager>();
  registry.Register<CUserPersistentData>();
  registry.Register<CHierarchySnapshotter>();
}

}  // namespace entourage
