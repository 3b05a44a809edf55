/*
 * Moves a slider's object through a Sample, Wait, Jump cycle, at most one state per tick. Sample
 * fixes the frequency and ranges that Wait and Jump then use, so a change of the meter shows only
 * in the next cycle. A value of exactly 0 breaks off the cycle from any state.
 */
#include "effects/fever_shaker.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CFeverShaker::Describe(engine::Fields& f) {
  f("ShakeXAmountPix", ShakeXAmountPix);
  f("ShakeYAmountPix", ShakeYAmountPix);
  f("MinShakeFreq", MinShakeFreq);
  f("MaxShakeFreq", MaxShakeFreq);
}

void CFeverShaker::OnCreate() {
  m_Slider = GetComponent<engine::Slider>();
  if (!m_Slider)
    engine::Log::Error("CFeverShaker on \"" + GetSceneObject().GetPath() +
                       "\": m_Slider: no Slider on this object, nothing to shake");
}

void CFeverShaker::OnFirstFrame() {
  Timer.Start(GetWorld().GetTime());
  // Each jump is measured from this one stored position, so offsets never add up to a drift.
  LocalPos = GetSceneObject().GetLocalPosition();
}

void CFeverShaker::OnFrameTick() {
  const engine::Slider* slider = m_Slider.Get();
  if (!slider) return;
  engine::SceneObject& self = GetSceneObject();
  const float value = slider->GetValue();
  if (value == 0) {
    ShakeState = EShakeState::Sample;
    self.SetLocalPosition(LocalPos);
    return;
  }
  switch (ShakeState) {
    case EShakeState::Sample: {
      const float v = std::clamp(value, 0.0f, 1.0f);
      // With the default fields, a value of 0.5 gives 10 jumps per second, so a wait of 0.1 s, and
      // offsets up to 5 across and 2.5 up or down.
      Freq = MinShakeFreq + (MaxShakeFreq - MinShakeFreq) * v;
      ShakeX = ShakeXAmountPix * v;
      ShakeY = ShakeYAmountPix * v;
      // The wait is timed from here; without the restart it would count time from before this
      // sample.
      Timer.Tick();
      ShakeState = EShakeState::Wait;
      break;
    }
    case EShakeState::Wait:
      // elapsed >= 1 / Freq without the division: a frequency of 0 waits for ever.
      if (Timer.Tock() * Freq >= 1) ShakeState = EShakeState::Jump;
      break;
    case EShakeState::Jump: {
      engine::Random& random = GetWorld().GetRandom();
      const float dx = random.Range(-ShakeX, ShakeX);
      const float dy = random.Range(-ShakeY, ShakeY);
      self.SetLocalPosition(LocalPos + glm::vec3(dx, dy, 0));
      ShakeState = EShakeState::Sample;
      break;
    }
  }
}

}  // namespace entourage
