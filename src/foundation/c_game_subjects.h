// The game's subject keys. Publishers, records and subscribers per key:
//   GameStarted              the game manager's StartGame; plain record
//   GameEnded                unused
//   AdsStatus                the ads manager; CAdsObserverArgs; the app (scene-bound)
//   GamePreRunOnce           the game manager's pre-run; plain record
//   ResetAllNonvolatileData  the scene manager's progress-reset shortcut; plain record;
//                            the app and the app review (scene-bound)
//   RemoteConfigDataLoaded   the remote-config manager; CRemoteConfigObserverArgs;
//                            the game-analytics back-end (survives scene loads)
#pragma once

#include "foundation/c_subject_keys.h"

namespace entourage {

class CGameSubjects : public CSubjectKeys {
 public:
  static constexpr int GameStarted = 1;
  static constexpr int GameEnded = 2;
  static constexpr int AdsStatus = 3;
  static constexpr int GamePreRunOnce = 4;
  static constexpr int ResetAllNonvolatileData = 5;
  static constexpr int RemoteConfigDataLoaded = 6;
};

}  // namespace entourage
