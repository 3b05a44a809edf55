// Timed screen effects. Each effect fades in, holds (for a set time, or until stopped) and
// fades out; the scene's CEffectRunner steps every effect it lists once per frame tick, in
// list order, through Idle -> Init -> FadeIn -> Update -> Fadeout -> Complete -> Idle, and
// content starts and stops them by number. An effect hears its progress through the hooks
// Init, Fadein(percent), SteadyStateUpdate(elapsed), Fadeout(percent) and End; the percent is
// not clamped, so the last fading step may pass a little over 100. A fade of zero length
// (or less) is over at its first step: the effect hears 100 percent at once.
#pragma once

#include <vector>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"

namespace entourage {

ENGINE_ENUM(EEffectState, Idle, Init, FadeIn, Update, Fadeout, Complete)

class IEffect {
 public:
  virtual ~IEffect() = default;
  virtual void Init() = 0;
  virtual void Fadein(float percent) = 0;
  virtual void SteadyStateUpdate(float elp_time_sec) = 0;
  virtual void Fadeout(float percent) = 0;
  virtual void End() = 0;
};

class CEffectBase : public engine::Component, public IEffect {
  ENGINE_TYPE(CEffectBase)
 public:
  int Id = 0;
  float FadeinDurationSec = 0.5f;
  float FadeoutDurationSec = 0.5f;
  bool IsFixedSteadyStateDuration = true;
  float SteadyStateEffectDurationSec = 1;
  EEffectState EffectState = EEffectState::Idle;
  CTickTock Timer;

  void Describe(engine::Fields& f) override;
  void Init() override {}
  void Fadein(float) override {}
  void SteadyStateUpdate(float) override {}
  void Fadeout(float) override {}
  void End() override {}
};

class CEffectRunner : public engine::Component {
  ENGINE_TYPE(CEffectRunner)
 public:
  static engine::Ref<CEffectRunner> Instance;

  bool Enabled = true;
  std::vector<engine::Ref<CEffectBase>> Effects;

  static void Operations(engine::OpTable& ops);
  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;

  CEffectBase* GetEffect(int id) const;
  // An unknown number is logged once per number-and-call and otherwise ignored (not running).
  bool IsRunning(int id) const;
  void StartEffect(int id);
  void StopEffect(int id);
  void Reset();
  virtual void UpdateEffect(CEffectBase& effect);

 private:
  CEffectBase* Find(int id, const char* operation) const;
};

}  // namespace entourage
