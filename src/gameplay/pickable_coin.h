// A coin on the way: worth one point to the first "Player" volume that touches it. The
// game-session manager counts it and the HUD flies it to the coin counter with a sound.
#pragma once

#include "platform/engine/component.h"

namespace engine {
class Collider;
}

namespace entourage {

class CPickableCoin : public engine::Component {
  ENGINE_TYPE(CPickableCoin)
 public:
  static constexpr int kPoints = 1;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace entourage
