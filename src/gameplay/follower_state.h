// How a bystander relates to the player's pheromone. The values are stored in data files and
// compared in the follower's step function, so they are fixed.
#pragma once

#include "platform/engine/enum_info.h"

namespace entourage {

// Idle: at home or walking home, and reachable while its detection volume is on.
// Permanent: following until the player falls.
// Losely: following for a limited time, then back to Idle.
ENGINE_ENUM(EFollowerState, Idle = 0, Permanent = 1, Losely = 2)

}  // namespace entourage
