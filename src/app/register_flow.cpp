/*
 * Adds the component classes of the application flow to the global type registry. Base classes and
 * their product variants are listed side by side, each with its own call. The list is explicit, so
 * a new flow component needs its header included above and its own Register line; scene managers
 * and saved data are registered separately, by RegisterAppPersistenceTypes.
 */
#include "app/register_flow.h"

#include "app/app_base.h"
#include "app/cam_ratio_adjuster.h"
#include "app/game_manager_base.h"
#include "app/level_manager_base.h"
#include "app/level_object.h"
#include "app/level_processor_base.h"
#include "app/product_specific_app.h"
#include "app/product_specific_game_manager.h"
#include "app/product_specific_level_object.h"
#include "app/product_specific_level_processor.h"
#include "app/tab_to_play_receiver.h"
#include "platform/engine/content.h"

namespace entourage {

void RegisterAppFlowTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CAppBase>();
  registry.Register<CProductSpecificApp>();
  registry.Register<CTabToPlayReceiver>();
  registry.Register<CGameManagerBase>();
  registry.Register<CProductSpecificGameManager>();
  registry.Register<CCamRatioAdjuster>();
  registry.Register<CLevelManagerBase>();
  registry.Register<CLevelObject>();
  registry.Register<CProductSpecificLevelObject>();
  registry.Register<CLevelProcessorBase>();
  registry.Register<CProductSpecificLevelProcessor>();
}

}  // namespace entourage
