// The root component of one level: a subtree of the level scene under an object tagged
// "Level". When the level becomes active it installs its camera rig (the first active
// descendant tagged "CMCamera") in the game-session manager.
#pragma once

#include "foundation/tagged_object_cacher.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CGameManagerBase;

class CLevelObject : public engine::Component {
  ENGINE_TYPE(CLevelObject)
 public:
  // A restart of this level reloads the whole scene. Late-load levels must author it false.
  bool RequireSceneReloadAtRestart = true;
  CTaggedObjectCacher TaggedObjectCacher;

  void Describe(engine::Fields& f) override;

  // Caches the level's tagged descendants; called once, when the level manager finds the level.
  virtual void LoadLevelObjects();
  virtual void MakeActive(CGameManagerBase* game_manager);
  virtual void DisposeAllLevelSpecificGarbage() {}

  bool GetRequireSceneReloadAtRestart() const { return RequireSceneReloadAtRestart; }
};

}  // namespace entourage
