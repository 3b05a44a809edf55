// The levels of a level scene. Each level is a subtree under a root object tagged "Level"
// carrying a CLevelObject. At creation the manager finds the active level roots, keeps them
// in name order (text order: "Level 10" comes before "Level 2"), hides them all, and from
// then on shows one at a time; when the scene's levels are used up it asks the scene manager
// for the next scene.
#pragma once

#include <string>
#include <vector>

#include "app/scene_flow_partners.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CGameManagerBase;
class CLevelObject;

class CLevelManagerBase : public engine::Component, public ILevelInSceneProvider {
  ENGINE_TYPE(CLevelManagerBase)
 public:
  static inline engine::Ref<CLevelManagerBase> Instance;

  std::string LevelTag = "Level";
  int LevelInScene = 0;
  int MaxLevelCount = 0;
  std::vector<engine::Ref<CLevelObject>> LevelObjects;  // in level order
  engine::Ref<CGameManagerBase> GameManager;
  std::vector<engine::Ref<engine::SceneObject>> Levels;  // the level roots, in level order

  void Describe(engine::Fields& f) override;

  // Overridable steps, in slot order.
  void OnCreate() override;
  void OnFirstFrame() override {}
  virtual void LoadAllLevels();
  // Shows the level at LevelInScene, or asks for the next scene when there is none left.
  virtual void LoadLevel();
  virtual void InitLevels();

  void OnDestroy() override;

  // Leaves the active level. Returns true when the scene's levels are used up and the next
  // scene was asked for; false when the next LoadLevel() shows another level of this scene.
  bool NextLevel();
  void ChangeLevelInScene(int level);
  bool ShouldReleadSceneAtRestart() const;
  int GetLevelInScene() const override { return LevelInScene; }
  int GetMaxLevelCount() const { return MaxLevelCount; }
  CLevelObject* GetActiveLevelObject() const;

  // Name order of two level roots (text comparison, ascending).
  static bool SortByName(const engine::SceneObject* a, const engine::SceneObject* b);

 protected:
  // Asks the scene manager for the next scene; logged when there is none.
  void RequestNextScene();
};

}  // namespace entourage
