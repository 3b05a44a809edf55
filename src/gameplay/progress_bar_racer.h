// One racer's icon on the race progress bar. An icon at normalised progress x is anchored at
// (x, 0.5) of the bar: 0 is the bar's left edge, 1 its right edge, vertically centred.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class RectTransform;
}

namespace entourage {

class CProgressbarRacer : public engine::Component {
  ENGINE_TYPE(CProgressbarRacer)
 public:
  engine::Ref<engine::RectTransform> ThisRect;  // taken at the first frame

  void OnFirstFrame() override;

  // Also works before the first frame: the bar places an icon in the call that creates it.
  // A non-finite position is logged and read as 0.
  void SetPosition(float normalized_position);
};

}  // namespace entourage
