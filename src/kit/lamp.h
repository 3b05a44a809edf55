// A lamp a level designer switches from callback lists (event triggers, buttons): it paints
// the renderer on its object with OnColor or OffColor and counts how often it was lit.
#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace engine {
class OpTable;
}

namespace entourage {

class CLamp : public engine::Component {
  ENGINE_TYPE(CLamp)
 public:
  glm::vec4 OnColor{1, 0.85f, 0.2f, 1};
  glm::vec4 OffColor{0.25f, 0.25f, 0.3f, 1};
  bool IsOn = false;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;

  void SwitchOn();
  void SwitchOff();
  void Toggle();
  int GetTimesLit() const { return TimesLit; }

 private:
  void Paint();
  int TimesLit = 0;
};

}  // namespace entourage
