/*
 * Extends the base level with its processor: loading looks the processor up on the level root, and
 * activation passes it to the manager after the base has dealt with the camera rig.
 */
#include "app/product_specific_level_object.h"

#include "app/game_manager_base.h"
#include "platform/engine/log.h"

namespace entourage {

void CProductSpecificLevelObject::Describe(engine::Fields& f) {
  CLevelObject::Describe(f);
  f("MaxStagePerLevel", MaxStagePerLevel);
  f("LevelTimeLimitEnabled", LevelTimeLimitEnabled);
  f("LevelTimeLimitSec", LevelTimeLimitSec);
  f("LevelCamera", LevelCamera);
}

void CProductSpecificLevelObject::LoadLevelObjects() {
  CLevelObject::LoadLevelObjects();
  LevelProcessor = GetSceneObject().GetComponent<CProductSpecificLevelProcessor>();
  if (!LevelProcessor) {
    // Looks for the base type only to word the error: a processor of another kind is reported
    // differently from none at all.
    const bool other_kind = GetSceneObject().GetComponent<CLevelProcessorBase>() != nullptr;
    engine::Log::Error(
        "CProductSpecificLevelObject on \"" + GetSceneObject().GetPath() + "\": LevelProcessor: " +
        (other_kind ? "the level processor here is not a CProductSpecificLevelProcessor"
                    : "no CProductSpecificLevelProcessor on the level root"));
  }
}

void CProductSpecificLevelObject::MakeActive(CGameManagerBase* game_manager) {
  CLevelObject::MakeActive(game_manager);
  // When no processor was found, the manager's current one is left as it is. The base call has
  // already logged a null manager.
  if (game_manager && LevelProcessor) game_manager->LevelProcessor = LevelProcessor.Get();
}

}  // namespace entourage
