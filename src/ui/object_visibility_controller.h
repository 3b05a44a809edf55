// A group of widgets shown and hidden together: the run-mode add-ons of the play panel.
//
// Two switches act on the group. The active flags follow SetIsVisible / SetIsVisibleAtGamePlay.
// The scale follows IsVisible every late tick: a hidden group is shrunk to nothing even while
// its objects are active, and a shown one gets back the scales recorded at creation. Right
// Shift + O flips IsVisible (a development shortcut that clears the screen for captures).
//
// The recorded scales stay parallel to ObjectList: a missing entry keeps a placeholder, so
// every object gets back its own scale, and missing entries are skipped everywhere.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"

namespace entourage {

class CObjectVisibilityController : public engine::Component {
  ENGINE_TYPE(CObjectVisibilityController)
 public:
  bool OverrideGamePlayVisibility = false;
  bool ProcessUserInput = true;
  bool InitialVisibility = true;
  std::vector<engine::Ref<engine::SceneObject>> ObjectList;
  // Despite the name, each listed object's local scale at creation.
  std::vector<glm::vec3> ObjectListInitialPositions;
  bool IsVisible = false;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;
  void OnLateFrameTick() override;

  void SetIsVisible(bool val);
  // As SetIsVisible, but the scale stays hidden while OverrideGamePlayVisibility is set.
  void SetIsVisibleAtGamePlay(bool val);

 private:
  void SetActiveFlags(bool val);
  void ApplyScales();
};

}  // namespace entourage
