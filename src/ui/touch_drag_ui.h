// Tutorial hands: components that draw an animated hand on the HUD to teach a gesture, or
// echo the player's own touches.
//
// CTouchDragUI plays, while its object is active, a tap-and-drag: the hand enters from off
// screen, presses, optionally holds with a growing ring, drags, releases and leaves, then
// waits and plays again. Stop() lets the current play finish, then switches the object off.
// Points are viewport fractions of the screen (0, 0 bottom left; values outside 0..1 lie off
// screen). The HUD sets the tap and drag points from world positions (SetDragPositions).
//
// With DragParticleEffect, a live copy of DragParticles (a canvas particle effect, UiParticles)
// follows the hand and emits while it drags. With HandImage set, the hand shows PressedSprite
// from the press until the release and HandSprite otherwise.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace engine {
class Image;
class ParticleEffect;
class SceneObject;
class RectTransform;
class World;
}  // namespace engine

namespace entourage {

// Viewport fraction to screen pixels, through the UI's screen size.
glm::vec2 ViewportToScreen(engine::World& world, glm::vec2 viewport);
// A world point seen by the main camera, as a viewport fraction; (0.5, 0.5) without a camera.
glm::vec2 WorldToViewport(engine::World& world, glm::vec3 world_point);

class CTouchDragUI : public engine::Component {
  ENGINE_TYPE(CTouchDragUI)
 public:
  glm::vec2 StartPosition{0.7f, -0.3f};
  glm::vec2 TouchPosition{0.5f, 0.4f};
  glm::vec2 DragPosition{0.5f, 0.6f};
  // Further drag points after DragPosition, each reached in its DragDurations entry
  // (DragDuration when the list is shorter).
  std::vector<glm::vec2> DragPositions;
  glm::vec2 EndPosition{0.7f, -0.4f};
  glm::vec2 StartPositionScreen{0, 0};
  glm::vec2 TouchPositionScreen{0, 0};
  glm::vec2 DragPositionScreen{0, 0};
  glm::vec2 EndPositionScreen{0, 0};
  engine::Ref<engine::RectTransform> TouchDragTransform;  // the hand
  engine::Ref<engine::RectTransform> GrowTransform;       // the ring of a hold
  engine::Ref<engine::Image> FillImage;                   // the radial fill of a hold
  bool TapAndHold = false;
  float EnterDuration = 1;
  float HoldDuration = 0.5f;
  float DragDuration = 1;
  float ReleaseDuration = 0.2f;
  float ExitDuration = 0.5f;
  float WaitDuration = 1;
  float ScaleDuration = 0.3f;
  std::vector<float> DragDurations;
  float TouchScale = 0.7f;
  glm::vec3 TouchSize{0.7f, 0.7f, 0.7f};
  glm::vec3 StartSize{1, 1, 1};
  bool IsDragging = false;
  bool IsStopping = false;
  bool DragParticleEffect = false;
  engine::Ref<engine::SceneObject> DragParticles;  // the trail's template; its live copy after
                                                   // the first frame
  engine::Ref<engine::Image> HandImage;
  std::string HandSprite = "Hand";
  std::string PressedSprite = "HandPressed";

  static engine::Ref<CTouchDragUI> Instance;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFirstFrame() override;
  void OnLateFrameTick() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  void SetDragPositions(glm::vec3 tap_pos_world_space, glm::vec3 drag_end_pos_world_space);

  int GetPlaysCompleted() const { return PlaysCompleted; }
  engine::ParticleEffect* GetDragEmitter() const;
  bool IsHandPressed() const { return HandPressed; }

 private:
  engine::Routine RepeatRoutine();
  void UpdateScreenPoints();
  void PlaceHand(glm::vec2 screen, glm::vec3 scale);
  void SetHandPressed(bool pressed);
  void UpdateTrail();

  engine::RoutineHandle PlayTouchDrag = 0;
  int PlaysCompleted = 0;
  engine::Ref<engine::ParticleEffect> DragEmitter;
  bool HandPressed = false;
};

}  // namespace entourage
