// Grows a UI element in from zero width with an elastic overshoot, after a delay. The
// element keeps its full size for the frame in which the animation is asked for, then sits
// at zero size until the delay is over, grows for about a third of a second (the width
// follows ElasticOutBig, the height is kept), and ends at exactly the size it started from.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class RectTransform;
}

namespace entourage {

class CUIAnimatedFadeIn : public engine::Component {
  ENGINE_TYPE(CUIAnimatedFadeIn)
 public:
  static constexpr float kGrowRate = 3;  // progress per second

  // Asked again while growing, it starts over from the size the first request found, not
  // from the shrunk one. A negative or non-finite delay counts as none.
  void Animate(float delay);
  bool IsAnimating() const { return IsRoutineRunning(Running); }

 private:
  engine::Routine GrowIn(engine::Ref<engine::RectTransform> rect, glm::vec2 size, float delay);

  engine::RoutineHandle Running = 0;
  glm::vec2 RestSize{0, 0};
};

}  // namespace entourage
