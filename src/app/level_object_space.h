// A named scene object of a level that is shown and hidden as a whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CGameManagerBase;

class CLevelObjectSpace {
 public:
  static constexpr std::string_view kTypeName = "CLevelObjectSpace";

  std::string LevelSceneObjectName;
  engine::Ref<engine::SceneObject> LevelSceneObject;

  void Describe(engine::Fields& f) {
    f("LevelSceneObjectName", LevelSceneObjectName);
    f("LevelSceneObject", LevelSceneObject);
  }

  void SetActive(bool val) {
    if (engine::SceneObject* o = LevelSceneObject.Get()) o->SetActive(val);
  }
  void LoadLevelObjects(CGameManagerBase* /*game_manager*/) {}
};

}  // namespace entourage
