/*
 * Drives timed effects as small state machines that share one stepping routine. StartEffect and
 * StopEffect only set an effect's state; the hooks are called later, when UpdateEffect runs. The
 * effect's own Timer is restarted on entering a timed phase, so the elapsed time passed to the
 * hooks counts from the start of that phase.
 */
#include "motion/effect_runner.h"

#include <string>

#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

engine::Ref<CEffectRunner> CEffectRunner::Instance;

void CEffectBase::Describe(engine::Fields& f) {
  f("Id", Id);
  f("FadeinDurationSec", FadeinDurationSec);
  f("FadeoutDurationSec", FadeoutDurationSec);
  f("IsFixedSteadyStateDuration", IsFixedSteadyStateDuration);
  f("SteadyStateEffectDurationSec", SteadyStateEffectDurationSec);
}

void CEffectRunner::Operations(engine::OpTable& ops) {
  ops("StartEffect", &CEffectRunner::StartEffect, {"id"});
  ops("StopEffect", &CEffectRunner::StopEffect, {"id"});
  ops("Reset", &CEffectRunner::Reset);
}

void CEffectRunner::Describe(engine::Fields& f) {
  f("Enabled", Enabled);
  f("Effects", Effects);
}

// The runner created last replaces any earlier one as Instance.
void CEffectRunner::OnCreate() { Instance = this; }

void CEffectRunner::OnFrameTick() {
  for (const engine::Ref<CEffectBase>& effect : Effects)
    if (effect) UpdateEffect(*effect);
}

CEffectBase* CEffectRunner::GetEffect(int id) const {
  // Empty entries are skipped, and with duplicate Ids only the first in the list can be found.
  for (const engine::Ref<CEffectBase>& effect : Effects)
    if (effect && effect->Id == id) return effect.Get();
  return nullptr;
}

CEffectBase* CEffectRunner::Find(int id, const char* operation) const {
  CEffectBase* effect = GetEffect(id);
  if (!effect)
    engine::Log::Warning("CEffectRunner on \"" + GetSceneObject().GetPath() + "\": " + operation +
                         ": field \"Effects\" has no effect with Id " + std::to_string(id));
  return effect;
}

bool CEffectRunner::IsRunning(int id) const {
  // GetEffect is used instead of Find, so asking about an unknown number logs nothing. Complete
  // still counts as running.
  const CEffectBase* effect = GetEffect(id);
  return effect && effect->EffectState != EEffectState::Idle;
}

void CEffectRunner::StartEffect(int id) {
  // Starting a running effect begins it again from Init, without a call to End.
  if (CEffectBase* effect = Find(id, "StartEffect")) effect->EffectState = EEffectState::Init;
}

void CEffectRunner::StopEffect(int id) {
  if (CEffectBase* effect = Find(id, "StopEffect")) {
    effect->EffectState = EEffectState::Fadeout;
    // The fade-out is timed from this moment, whatever phase was cut short; the clock is set first
    // because the timer is read against it.
    effect->Timer.UseClock(GetWorld().GetTime());
    effect->Timer.Tick();
  }
}

void CEffectRunner::Reset() {
  for (const engine::Ref<CEffectBase>& effect : Effects)
    if (effect) UpdateEffect(*effect);
}

namespace {

// Progress through a fade in percent; a fade with no length is complete at once.
float FadePercent(float elapsed, float duration) {
  // 0.25 s into a 0.5 s fade gives 50, and a late tick at 0.52 s gives 104. The test also avoids
  // dividing by zero.
  return duration > 0 ? elapsed / duration * 100 : 100.0f;
}

}  // namespace

void CEffectRunner::UpdateEffect(CEffectBase& e) {
  e.Timer.UseClock(GetWorld().GetTime());
  // Read once before the switch, so restarting the timer in a case does not alter this step's
  // value.
  const float elapsed = e.Timer.Tock();
  switch (e.EffectState) {
    case EEffectState::Idle:
      break;
    case EEffectState::Init:
      e.Init();
      e.Timer.Tick();
      e.EffectState = EEffectState::FadeIn;
      break;
    case EEffectState::FadeIn:
      e.Fadein(FadePercent(elapsed, e.FadeinDurationSec));
      if (elapsed >= e.FadeinDurationSec) {
        e.Timer.Tick();
        e.EffectState = EEffectState::Update;
      }
      break;
    case EEffectState::Update:
      e.SteadyStateUpdate(elapsed);
      // With the default durations and a tick each 0.25 s, Init runs at 0, the fade-in reports 50
      // and 100 by 0.5 s, and the hold lasts until 1.75 s, as exactly 1 s is not yet over the
      // limit. Without a fixed duration only StopEffect ends the hold.
      if (e.IsFixedSteadyStateDuration && elapsed > e.SteadyStateEffectDurationSec) {
        e.Timer.Tick();
        e.EffectState = EEffectState::Fadeout;
      }
      break;
    case EEffectState::Fadeout:
      e.Fadeout(FadePercent(elapsed, e.FadeoutDurationSec));
      if (elapsed >= e.FadeoutDurationSec) {
        e.End();
        e.EffectState = EEffectState::Complete;
      }
      break;
    case EEffectState::Complete:
      e.EffectState = EEffectState::Idle;
      break;
  }
}

}  // namespace entourage
