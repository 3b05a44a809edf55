// What an animator reports about the state a layer is playing.
#pragma once

#include <string_view>

namespace engine {

struct AnimatorStateInfo {
  std::string_view Name;  // empty when the layer plays nothing
  int Layer = 0;
  int StateIndex = -1;       // in the layer's state list
  float NormalizedTime = 0;  // 0 at the start, 1 at the end of the first pass; keeps counting
  float Length = 0;          // seconds of one pass of the clip
  bool Loop = false;
  float Speed = 1;
};

// Enough for a front end without skeletons to suggest a pose: which state the base layer
// plays (walk bob, fall flat, cheer) and how far through the clip it is (0..1).
struct AnimatorPoseHint {
  std::string_view State;
  float Phase = 0;
};

}  // namespace engine
