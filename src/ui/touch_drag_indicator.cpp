/*
 * Drives one emitted particle along four markers as a tap-and-drag gesture. The emitter decides
 * when a play starts: the late tick sees a particle appear and starts Script(), which overwrites
 * its position and size step by step. Script() ends by expiring the particle, and the tick must
 * then see the emitter empty before another play can start.
 */
#include "ui/touch_drag_indicator.h"

#include <algorithm>
#include <array>
#include <glm/vec3.hpp>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/particles.h"
#include "ui/easing.h"

namespace entourage {

void CTouchDragIndicator::Describe(engine::Fields& f) {
  f("StartPosition", StartPosition);
  f("TapPosition", TapPosition);
  f("DragPosition", DragPosition);
  f("EndPosition", EndPosition);
  f("EnterDuration", EnterDuration);
  f("HoldDuration", HoldDuration);
  f("DragDuration", DragDuration);
  f("ExitDuration", ExitDuration);
  f("WaitDuration", WaitDuration);
  f("ScaleDuration", ScaleDuration);
  f("ScaleSize", ScaleSize);
}

void CTouchDragIndicator::OnCreate() { HandEmitter = GetComponent<engine::ParticleEffect>(); }

bool CTouchDragIndicator::Markers() const {
  return StartPosition && TapPosition && DragPosition && EndPosition;
}

void CTouchDragIndicator::OnFirstFrame() {
  engine::ParticleEffect* emitter = HandEmitter.Get();
  if (!emitter || !Markers()) {
    engine::Log::Error("CTouchDragIndicator on \"" + GetSceneObject().GetPath() +
                       "\": needs a ParticleEffect and all four markers");
    // Ready stays false, so the late tick does nothing from then on.
    return;
  }
  // The particle has to outlive the script. The extra second covers the 0.2 s pause before the
  // exit and the part of a frame by which each phase can overrun.
  emitter->StartLifetime =
      EnterDuration + HoldDuration + DragDuration + ExitDuration + 2 * ScaleDuration + 1;
  emitter->Duration =
      WaitDuration + EnterDuration + HoldDuration + DragDuration + ExitDuration + 2 * ScaleDuration;
  StartSize = emitter->StartSize;
  // Turns ScaleSize from a factor into an absolute size in place, so this may run only once: a
  // start size of 2 and a factor of 0.8 give 1.6, and a second pass would give 3.2.
  ScaleSize = StartSize * ScaleSize;
  engine::Log::Debug("CTouchDragIndicator start size " + std::to_string(StartSize));
  Ready = true;
}

void CTouchDragIndicator::OnLateFrameTick() {
  engine::ParticleEffect* emitter = HandEmitter.Get();
  if (!Ready || !emitter || !emitter->IsPlaying()) return;
  const bool any = emitter->ParticleCount() > 0;
  // IsPlaying turns a count into edges, so one play starts one script however many frames the
  // particle lives.
  if (any && !IsPlaying) {
    IsPlaying = true;
    ++PlaysStarted;
    engine::Log::Debug("Started");
    StartRoutine(Script());
  } else if (!any && IsPlaying) {
    IsPlaying = false;
    engine::Log::Debug("Stopped");
  }
}

bool CTouchDragIndicator::WriteParticle(glm::vec3 world_position, float size, bool kill) {
  engine::ParticleEffect* emitter = HandEmitter.Get();
  if (!emitter || emitter->ParticleCount() == 0) return false;
  std::array<engine::Particle, 1> one;
  emitter->GetParticles(one);
  // The markers are in world space, so a locally simulated emitter needs the point converted
  // first.
  one[0].Position = emitter->SimulationSpace == engine::EParticleSimulationSpace::World
                        ? world_position
                        : GetSceneObject().InverseTransformPoint(world_position);
  one[0].StartSize = size;
  if (kill) one[0].RemainingLifetime = 0;
  emitter->SetParticles(one);
  return true;
}

namespace {
// The clamp matters on a phase's last frame, where elapsed time passes the duration, as in 0.52 /
// 0.5 = 1.04.
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

engine::Routine CTouchDragIndicator::Script() {
  auto dt = [this] { return static_cast<float>(GetWorld().GetTime().GetDeltaTime()); };
  // Markers are read again at each step, so the path follows them if they move; one that is gone
  // counts as the origin.
  auto at = [](const engine::Ref<engine::SceneObject>& marker) {
    return marker ? marker->GetPosition() : glm::vec3(0);
  };
  // A duration of 0 skips the loop, and with it the division by that duration.
  for (float t = 0; t < EnterDuration;) {
    t += dt();
    const float e = Easing::InOutCubic(t / EnterDuration);
    WriteParticle(Lerp(at(StartPosition), at(TapPosition), e), StartSize * e);
    co_await engine::NextFrame();
  }
  for (float t = 0; t < ScaleDuration;) {
    t += dt();
    WriteParticle(at(TapPosition), Lerp(StartSize, ScaleSize, Easing::InCubic(t / ScaleDuration)));
    co_await engine::NextFrame();
  }
  if (HoldDuration > 0) co_await engine::Wait(HoldDuration);
  for (float t = 0; t < DragDuration;) {
    t += dt();
    WriteParticle(Lerp(at(TapPosition), at(DragPosition), Easing::InOutCubic(t / DragDuration)),
                  ScaleSize);
    co_await engine::NextFrame();
  }
  for (float t = 0; t < ScaleDuration;) {
    t += dt();
    WriteParticle(at(DragPosition),
                  Lerp(ScaleSize, StartSize, Easing::InOutCubic(t / ScaleDuration)));
    co_await engine::NextFrame();
  }
  co_await engine::Wait(0.2);
  for (float t = 0; t < ExitDuration;) {
    t += dt();
    const float e = Easing::InCubic(t / ExitDuration);
    // Shrinks while moving away: at e = 0.25 the size is 0.75 of StartSize.
    WriteParticle(Lerp(at(DragPosition), at(EndPosition), e), StartSize * (1 - e));
    co_await engine::NextFrame();
  }
  // Expiring the particle here, not waiting out its longer lifetime, is what lets the late tick
  // see the play as over.
  WriteParticle(at(EndPosition), 0, true);
}

}  // namespace entourage
