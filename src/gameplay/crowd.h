// A cheering spectator. It starts its "Cheering" state at a random point of the clip, so that
// neighbouring spectators do not move in step.
#pragma once

#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Animator;
}

namespace entourage {

class CCrowd : public engine::Component {
  ENGINE_TYPE(CCrowd)
 public:
  static constexpr std::string_view kCheeringState = "Cheering";

  engine::Ref<engine::Animator> Anim;  // taken at the first frame

  void OnFirstFrame() override;
};

}  // namespace entourage
