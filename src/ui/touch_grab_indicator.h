// Feedback at the player's pointer: a finger tap with a growing ring (Tap, or the Y key), a
// hand press (Touch) and a fist grab (Grab). Touch and Grab hold only while they are repeated
// every physics tick; then the widget follows the pointer, and it hides once neither is
// repeated and no tap animates.
//
// With DragParticleEffect, a live copy of DragParticles (a canvas particle effect, UiParticles)
// follows the widget and emits while a touch or grab drags it; its particles fade out after.
//
// CInputIndicatorController walks a hand object around a loop of way points; CHandIndicator
// keeps a world-space hand the same apparent size by scaling it with its camera distance.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "foundation/c_tick_tock.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Image;
class ParticleEffect;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace entourage {

class CTouchGrabIndicator : public engine::Component {
  ENGINE_TYPE(CTouchGrabIndicator)
 public:
  engine::Ref<engine::RectTransform> TouchGrabUI;
  engine::Ref<engine::Image> FistImage;
  engine::Ref<engine::Image> HandImage;
  engine::Ref<engine::Image> FingerImage;
  engine::Ref<engine::RectTransform> Finger;
  engine::Ref<engine::RectTransform> Ring;
  engine::Ref<engine::Image> RingImage;
  bool IsTouch = false;
  bool IsGrab = false;
  bool IsTap = false;
  bool IsDragging = false;
  bool DragParticleEffect = false;
  engine::Ref<engine::SceneObject> DragParticles;  // the trail's template; its live copy after
                                                   // the first frame

  static engine::Ref<CTouchGrabIndicator> Instance;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;
  void OnFrameTick() override;
  void OnPhysicsTick() override;

  void Tap();
  void Tap(glm::vec2 tab_screen_pos);
  void Touch();
  void Grab();

  int GetTapStarts() const { return TapStarts; }
  engine::ParticleEffect* GetDragEmitter() const;

 private:
  engine::Routine TapRoutine();
  void UpdateTrail();
  engine::Ref<engine::ParticleEffect> DragEmitter;
  engine::Routine RingRoutine();
  engine::Routine TouchRoutine();
  engine::Routine GrabRoutine();
  void ShowAt(glm::vec2 screen);
  bool WidgetShown() const;
  float Delta() const;

  engine::RoutineHandle TapAnimation = 0;
  int TapStarts = 0;
};

class CInputIndicatorController : public engine::Component {
  ENGINE_TYPE(CInputIndicatorController)
 public:
  std::vector<engine::Ref<engine::SceneObject>> WayPoints;
  float TotalAnimTimeSec = 1.5f;
  engine::Ref<engine::SceneObject> HandIndicator;
  int TargetWayPointIndex = 1;
  glm::vec3 TargetPos{0, 0, 0};
  CTickTock LerpTimer;
  float LerpTimeSec = 0;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  void OnFrameTick() override;

 private:
  glm::vec3 WayPoint(int index) const;
  bool Usable() const;
  bool Started = false;
};

class CHandIndicator : public engine::Component {
  ENGINE_TYPE(CHandIndicator)
 public:
  float SizePerMeter = 0.15f;

  void Describe(engine::Fields& f) override;
  void OnCreate() override { Resize(); }
  void OnFrameTick() override { Resize(); }

 private:
  void Resize();
};

}  // namespace entourage
