// Unit conversions for speeds shown to the player.
#pragma once

namespace entourage {

class CUnitConversion {
 public:
  static constexpr float MeterPerSecToKilometersPerHour(float val) { return val * 3.6f; }
};

}  // namespace entourage
