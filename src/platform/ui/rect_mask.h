// Clips the drawing of its object's descendants, and the presses on them, to its rect
// (axis-aligned screen bounds). Scroll views put one on their viewport.
#pragma once

#include "platform/engine/component.h"

namespace engine {

class RectMask final : public Component {
  ENGINE_TYPE(RectMask)
};

}  // namespace engine
