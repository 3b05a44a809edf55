// A tunable that grows with the player's level: MinVal at min_level, MaxVal at max_level,
// linear between and held at the ends outside.
#pragma once

namespace entourage {

class CRangedFloatParam {
 public:
  float MinVal = 0.0f;
  float MaxVal = 0.0f;

  // With min_level == max_level there is no span to place the level in, and the result is
  // MinVal (the same choice as CMath::Remap).
  float LerpValue(int curr_level, int min_level, int max_level) const;
};

}  // namespace entourage
