// Widget helpers of the settings panel: a widget that slides in from outside its resting place
// with an elastic ease and out again, a group of objects switched on and off together with
// this object, and a button bound at run time to an operation of a component that exists only
// once the game runs.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_binding.h"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace entourage {

ENGINE_ENUM(ESlideInButtonState, Enabled = 0, Disabled = 1)

class CSlideInButton : public engine::Component {
  ENGINE_TYPE(CSlideInButton)
 public:
  engine::Ref<engine::RectTransform> SlideInTransform;
  glm::vec3 InPosition{0, 0, 0};
  glm::vec3 OutPosition{0, 0, 0};
  glm::vec2 SlideVector{1, 0};
  glm::vec2 Size{0, 0};
  bool TestIn = false;
  bool TestOut = false;
  ESlideInButtonState ButtonState = ESlideInButtonState::Disabled;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  void SlideIn();
  void SlideOut();

 private:
  engine::Routine SlideInRoutine();
  engine::Routine SlideOutRoutine();
  float Delta() const;
};

class CEnableDisableTogether : public engine::Component {
  ENGINE_TYPE(CEnableDisableTogether)
 public:
  std::vector<engine::Ref<engine::SceneObject>> Objects;
  void Describe(engine::Fields& f) override;
  void OnActivate() override;
  void OnDeactivate() override;

 private:
  void SetAll(bool active);
};

class CButtonAddListenerInstance : public engine::Component {
  ENGINE_TYPE(CButtonAddListenerInstance)
 public:
  engine::Ref<engine::Button> TargetButton;
  std::vector<engine::UiBinding> TemplateMethod;
  engine::Ref<engine::Component> SceneInstance;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
};

}  // namespace entourage
