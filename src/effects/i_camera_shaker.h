// The shaker on a level's live virtual camera, as the game-session manager's shake presets
// call it. `CCameraShaker` implements it and sits on the virtual camera's object.
#pragma once

namespace entourage {

class ICameraShaker {
 public:
  virtual ~ICameraShaker() = default;
  virtual void Shake(float amp, float freq, float duration_sec) = 0;
};

}  // namespace entourage
