// The product's level root: besides the camera rig it installs the level's processor (the
// CProductSpecificLevelProcessor on the same object) in the game-session manager.
#pragma once

#include "app/level_object.h"
#include "app/product_specific_level_processor.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CProductSpecificLevelObject : public CLevelObject {
  ENGINE_TYPE(CProductSpecificLevelObject)
 public:
  engine::Ref<CProductSpecificLevelProcessor> LevelProcessor;
  // Authored, and read by nothing.
  int MaxStagePerLevel = 8;
  bool LevelTimeLimitEnabled = true;
  float LevelTimeLimitSec = 30;
  engine::Ref<engine::SceneObject> LevelCamera;

  void Describe(engine::Fields& f) override;
  void LoadLevelObjects() override;
  void MakeActive(CGameManagerBase* game_manager) override;
};

}  // namespace entourage
