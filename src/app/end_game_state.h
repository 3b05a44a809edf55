// The outcome of a game. Gameplay writes it on the game-session manager; the application
// polls it to move to the result screen.
#pragma once

#include "platform/engine/enum_info.h"

namespace entourage {

ENGINE_ENUM(EEndGameState, YetUndetermined = 0, Win = 1, Fail = 2)

}  // namespace entourage
