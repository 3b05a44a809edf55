// A scripted gesture hint: a hand on the HUD runs through a list of actions (move, scale,
// fade, tap flash, hold ring, title text), LoopLimit times per Play(). With AutoPlay it plays
// whenever its object becomes active; switching the object off, StopImmediate(), or (with
// StopOnTouch / StopOnSwipeLength) the player's own touch stops it and hides hand and title.
//
// Each action runs for its Duration on the frame delta (the real one with UseUnScaledTime);
// an action of no duration takes effect in a single step.
//
// Trails: ParticleOn takes a trail effect (a canvas particle effect, UiParticles) from a pool
// made from ParticlesTemplate and lets it follow the hand; ParticleOff lets it go under
// ParticlesParent, where it stops emitting and returns to the pool once its last particle
// has died. Without a template both flags do nothing.
//
// Hand frames: with HandImage set, the hand shows HandSprite at rest and PressedSprite while it
// is pressed down (an action scaled it below its first action's scale) or drags a trail.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_binding.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace entourage {

// Bit flags, combined per action.
enum class ETouchGestureActionType : int {
  Move = 1,
  Scale = 2,
  SetAlpha = 4,
  ParticleOn = 8,
  ParticleOff = 16,
  TouchEffect = 32,
  HoldEffect = 64,
  TextOn = 128,
  TextOff = 256,
  OverrideText = 512,
};

struct CTouchGestureAction {
  static constexpr std::string_view kTypeName = "CTouchGestureAction";
  int ActionType = 0;
  glm::vec2 Position{0.5f, 0.5f};  // viewport
  engine::Ref<engine::SceneObject> ScenePosition;
  glm::vec2 Scale{1, 1};
  float Alpha = 0;
  float Duration = 0;
  std::string OverrideText;

  void Describe(engine::Fields& f);
  bool Has(ETouchGestureActionType flag) const {
    return (ActionType & static_cast<int>(flag)) != 0;
  }
  // ScenePosition's world position seen by the main camera when set, else Position.
  glm::vec2 GetPosition(engine::World& world) const;
};

class CTouchGestureUI : public engine::Component {
  ENGINE_TYPE(CTouchGestureUI)
 public:
  engine::Ref<engine::RectTransform> TouchTransform;  // the hand
  engine::Ref<engine::CanvasGroup> TouchAlpha;
  engine::Ref<engine::Image> HoldFill;
  engine::Ref<engine::RectTransform> HoldDilate;
  // A tap flash: placed at the hand and switched on; its CUIClipPlayer, if any, is played.
  engine::Ref<engine::SceneObject> TouchEffect;
  engine::Ref<engine::Text> Title;
  engine::Ref<engine::CanvasGroup> TitleAlpha;
  bool ShowTitleAtStart = false;
  float TitleBlinkSpeed = -1;
  float TitleBlinkInterval = 0;
  bool StopOnTouch = false;
  float StopOnSwipeLength = -1;  // a fraction of the screen diagonal
  bool AutoPlay = false;
  int LoopLimit = 1;
  bool UseUnScaledTime = false;
  std::vector<CTouchGestureAction> GestureActions{CTouchGestureAction{}};
  std::vector<engine::UiBinding> CallMethods;          // at the end of every loop
  engine::Ref<engine::SceneObject> ParticlesTemplate;  // a trail: ParticleEffect + UiParticles
  engine::Ref<engine::SceneObject> ParticlesParent;    // where idle trails wait
  int ParticlePoolCount = 3;
  engine::Ref<engine::Image> HandImage;
  std::string HandSprite = "Hand";
  std::string PressedSprite = "HandPressed";
  std::function<void()> OnTouchGestureMainLoopCompletedCallback;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrameTick() override;

  void Play();
  void Stop() { StopImmediate(); }
  void StopImmediate();
  void TitleOnOff(bool title_on);

  bool IsGestureRunning() const;
  int GetLoopsCompleted() const { return LoopsCompleted; }
  // The trail following the hand now, if any.
  engine::SceneObject* GetCurrentParticle() const { return CurrentParticle.Get(); }
  size_t GetParticlePoolSize() const { return ParticlePool.size(); }
  size_t GetPendingParticleCount() const { return ParticlesPending.size(); }
  bool IsHandPressed() const { return HandPressed; }

 private:
  engine::Routine GestureRoutine();
  engine::Routine HoldRoutine(float duration);
  engine::Routine BlinkRoutine();
  float Delta() const;
  void ShowHand(bool on);
  void TakeParticle();
  void ReleaseParticle();
  void ReturnToPool(engine::SceneObject& trail);
  void FollowHand();
  void SetHandPressed(bool pressed);
  engine::Routine PendingRoutine();

  engine::RoutineHandle TouchGestureRoutine = 0;
  bool RoutineExists = false;  // a started script, running or finished, until stopped
  engine::RoutineHandle HoldEffectRoutine = 0;
  engine::RoutineHandle TitleBlinkRoutine = 0;
  bool TouchDetected = false;
  glm::vec2 TouchStartPosition{0, 0};
  float ScreenToViewport = 0;
  int LoopsCompleted = 0;
  engine::Ref<engine::SceneObject> CurrentParticle;
  std::vector<engine::Ref<engine::SceneObject>> ParticlePool;
  std::vector<engine::Ref<engine::SceneObject>> ParticlesPending;
  engine::RoutineHandle PendingParticlesRoutine = 0;
  bool HandPressed = false;
};

}  // namespace entourage
