// The phases of one game, the pointer state machine and a pointer sample.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/enum_info.h"

namespace entourage {

ENGINE_ENUM(EGameManagerState, Wait = 0, Init = 1, WaitTabToStartInInstantMode = 2, Prerun = 3,
            Run = 4, EndRequest = 5, Ending = 6, Ended = 7)

ENGINE_ENUM(EMouseState, Idle = 0, Down = 1, Up = 2)

struct SMouseData {
  float Time = 0;               // game clock, seconds
  glm::vec3 Position{0, 0, 0};  // screen pixels; z is 0
};

}  // namespace entourage
