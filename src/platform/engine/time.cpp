/*
 * Steps both clocks; by default a 0.5 s frame moves GameTime by only 1/3.
 */
#include "platform/engine/time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double real_delta) {
  RealDelta = std::max(0.0, real_delta);
  RealTime += RealDelta;
  Delta = std::min(RealDelta, MaxDelta);
  GameTime += Delta;
  ++FrameCount;
}

}  // namespace engine
