// A wet floor. The player's pheromone emitter looks for floors tagged "Water" under the player
// and makes the player fall on one; the floor then stays dry ("Untagged") for 10 seconds of
// game time, so the same floor cannot trip the player again until it is wet once more.
#pragma once

#include <string_view>

#include "platform/engine/component.h"

namespace entourage {

class CSlipperyFloor : public engine::Component {
  ENGINE_TYPE(CSlipperyFloor)
 public:
  static constexpr std::string_view kWetTag = "Water";
  static constexpr std::string_view kDryTag = "Untagged";
  static constexpr double kDrySeconds = 10;

  // Run time.
  bool StartIt = false;  // dry after a fall
  float t = 0;           // game time at which it went dry

  // The emitter found the player on this floor: dry from now.
  void Trigger();
  void OnFrameTick() override;

  bool IsDry() const { return StartIt; }
};

}  // namespace entourage
