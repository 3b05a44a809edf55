// The fever-meter jitter: sits on a UI slider whose value runs from 0 to 1 and jolts it
// around its resting place, wider and more often the fuller it is. Each cycle takes the
// value once, waits one period of the frequency it gives, then jumps to a random offset
// within the ranges it gives. An empty meter sits still at its resting place.
#pragma once

#include <glm/vec3.hpp>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/ui/slider.h"

namespace entourage {

class CFeverShaker : public engine::Component {
  ENGINE_TYPE(CFeverShaker)
 public:
  // The cycle: take the value, wait a period, jump.
  enum class EShakeState : int { Sample = 0, Wait = 1, Jump = 2 };

  // Largest offsets at a full meter, UI units.
  float ShakeXAmountPix = 10;
  float ShakeYAmountPix = 5;
  // Jumps per second at an empty and at a full meter.
  float MinShakeFreq = 0;
  float MaxShakeFreq = 20;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

  EShakeState GetShakeState() const { return ShakeState; }
  glm::vec3 GetLocalPos() const { return LocalPos; }
  float GetFreq() const { return Freq; }
  float GetShakeX() const { return ShakeX; }
  float GetShakeY() const { return ShakeY; }

 private:
  engine::Ref<engine::Slider> m_Slider;
  CTickTock Timer;
  EShakeState ShakeState = EShakeState::Sample;
  glm::vec3 LocalPos{0, 0, 0};  // the slider's resting local position
  float Freq = 0;
  float ShakeX = 0;
  float ShakeY = 0;
};

}  // namespace entourage
