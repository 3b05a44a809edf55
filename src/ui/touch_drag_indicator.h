// The tap-and-drag hint drawn in the world: one particle of the emitter on this object moves
// from a start marker to a tap marker, presses (shrinks), drags to a drag marker, releases and
// leaves to an end marker, then dies; the emitter's next particle plays it again. The markers
// are read in world space at every step.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class ParticleEffect;
class SceneObject;
}  // namespace engine

namespace entourage {

class CTouchDragIndicator : public engine::Component {
  ENGINE_TYPE(CTouchDragIndicator)
 public:
  engine::Ref<engine::ParticleEffect> HandEmitter;
  engine::Ref<engine::SceneObject> StartPosition;
  engine::Ref<engine::SceneObject> TapPosition;
  engine::Ref<engine::SceneObject> DragPosition;
  engine::Ref<engine::SceneObject> EndPosition;
  float EnterDuration = 1;
  float HoldDuration = 0.5f;
  float DragDuration = 1;
  float ExitDuration = 0.5f;
  float WaitDuration = 1;
  float ScaleDuration = 0.3f;
  float ScaleSize = 0.7f;  // a factor of StartSize in data; the pressed size after the first frame
  bool IsPlaying = false;
  float StartSize = 1;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateFrameTick() override;
  int GetPlaysStarted() const { return PlaysStarted; }

 private:
  engine::Routine Script();
  bool Markers() const;
  bool WriteParticle(glm::vec3 world_position, float size, bool kill = false);
  int PlaysStarted = 0;
  bool Ready = false;
};

}  // namespace entourage
