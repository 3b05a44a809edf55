// What images and texts share: a colour and whether presses stop on them.
#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/component.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  glm::vec4 GetColor() const { return Color; }
  void SetColor(glm::vec4 color) { Color = color; }
  bool IsRaycastTarget() const { return RaycastTarget; }
  void SetRaycastTarget(bool on) { RaycastTarget = on; }
  RectTransform* GetRectTransform() const;

 protected:
  explicit Graphic(bool raycast_target) : RaycastTarget(raycast_target) {}

  glm::vec4 Color{1, 1, 1, 1};
  bool RaycastTarget;
};

}  // namespace engine
