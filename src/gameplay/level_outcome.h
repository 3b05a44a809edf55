// The outcome of a level is written once. The application acts on the first outcome it sees
// (analytics, the fail count, the result screen), so a later writer (a countdown that runs
// out during the finish glide, a sacrifice gate that empties the list after the win) must not
// turn it around. Every gameplay writer goes through here.
#pragma once

#include "app/end_game_state.h"
#include "app/game_manager_base.h"

namespace entourage {

// Writes `state` on the game-session manager while the outcome is still undetermined; false
// when there is no manager or the level already has an outcome.
inline bool SetLevelOutcomeOnce(EEndGameState state) {
  CGameManagerBase* manager = CGameManagerBase::Instance.Get();
  if (!manager || manager->GetIsGameEnded()) return false;
  manager->SetEndGameState(state);
  return true;
}

}  // namespace entourage
