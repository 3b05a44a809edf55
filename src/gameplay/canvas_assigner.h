// Moves a UI element, at its first frame, under the gameplay HUD's canvas (the first canvas
// in the HUD's object or below it), second from the back in drawing order. Elements authored
// in level objects reach the HUD this way.
#pragma once

#include "platform/engine/component.h"

namespace entourage {

class CCanvasAssigner : public engine::Component {
  ENGINE_TYPE(CCanvasAssigner)
 public:
  static constexpr int kSiblingIndex = 1;

  void OnFirstFrame() override;
};

}  // namespace entourage
