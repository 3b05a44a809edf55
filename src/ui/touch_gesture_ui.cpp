/*
 * Runs a list of flagged actions as a coroutine, each one easing the hand from the state the
 * previous action left. The hold ring, the title blink and the draining of released trails run as
 * separate routines, whose handles are members so that they can be cancelled from outside. Play()
 * starts the script, and StopImmediate() is the common teardown for Stop(), deactivation and the
 * player's touch. A trail object moves from ParticlePool to CurrentParticle, then to
 * ParticlesPending, and back to the pool.
 */
#include "ui/touch_gesture_ui.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/input.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/particles.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/easing.h"
#include "ui/lang_model.h"
#include "ui/touch_drag_ui.h"
#include "ui/ui_clip_player.h"

namespace entourage {

void CTouchGestureAction::Describe(engine::Fields& f) {
  f("ActionType", ActionType);
  f("Position", Position);
  f("ScenePosition", ScenePosition);
  f("Scale", Scale);
  f("Alpha", Alpha);
  f("Duration", Duration);
  f("OverrideText", OverrideText);
}

// An anchor is projected at the moment of the call. GestureRoutine asks once as an action starts,
// so a camera or anchor that moves during the action does not shift its target.
glm::vec2 CTouchGestureAction::GetPosition(engine::World& world) const {
  if (const engine::SceneObject* anchor = ScenePosition.Get())
    return WorldToViewport(world, anchor->GetPosition());
  return Position;
}

void CTouchGestureUI::Describe(engine::Fields& f) {
  f("TouchTransform", TouchTransform);
  f("TouchAlpha", TouchAlpha);
  f("HoldFill", HoldFill);
  f("HoldDilate", HoldDilate);
  f("TouchEffect", TouchEffect);
  f("Title", Title);
  f("TitleAlpha", TitleAlpha);
  f("ShowTitleAtStart", ShowTitleAtStart);
  f("TitleBlinkSpeed", TitleBlinkSpeed);
  f("TitleBlinkInterval", TitleBlinkInterval);
  f("StopOnTouch", StopOnTouch);
  f("StopOnSwipeLength", StopOnSwipeLength);
  f("AutoPlay", AutoPlay);
  f("LoopLimit", LoopLimit);
  f("UseUnScaledTime", UseUnScaledTime);
  f("GestureActions", GestureActions);
  f("CallMethods", CallMethods);
  f("ParticlesTemplate", ParticlesTemplate);
  f("ParticlesParent", ParticlesParent);
  f("ParticlePoolCount", ParticlePoolCount);
  f("HandImage", HandImage);
  f("HandSprite", HandSprite);
  f("PressedSprite", PressedSprite);
}

void CTouchGestureUI::Operations(engine::OpTable& ops) {
  ops("Play", &CTouchGestureUI::Play);
  ops("Stop", &CTouchGestureUI::Stop);
  ops("StopImmediate", &CTouchGestureUI::StopImmediate);
  ops("TitleOnOff", &CTouchGestureUI::TitleOnOff, {"title_on"});
}

void CTouchGestureUI::OnCreate() {
  if (engine::Image* fill = HoldFill.Get()) fill->GetSceneObject().SetActive(false);
  if (engine::RectTransform* ring = HoldDilate.Get()) ring->GetSceneObject().SetActive(false);
  if (engine::SceneObject* effect = TouchEffect.Get()) effect->SetActive(false);
  ShowHand(false);
  SetHandPressed(false);
  if (engine::SceneObject* trail = ParticlesTemplate.Get()) {
    trail->SetActive(false);
    // The template itself is the first pool entry, so a ParticlePoolCount of 3 means the template
    // plus two clones. A count of 0 or 1 leaves just the template.
    ParticlePool.emplace_back(trail);
    for (int i = 1; i < ParticlePoolCount; ++i)
      if (engine::SceneObject* copy = GetWorld().Clone(*trail, ParticlesParent.Get())) {
        copy->SetLocalPosition(glm::vec3(0));
        copy->SetActive(false);
        ParticlePool.emplace_back(copy);
      }
  }
  TitleOnOff(ShowTitleAtStart);
  const glm::vec2 screen = ViewportToScreen(GetWorld(), {1, 1});
  const float diagonal = glm::length(screen);
  // Despite its name this is a factor from pixels to fractions of the screen diagonal. On a 600 by
  // 800 screen the diagonal is 1000, so a swipe of 100 pixels measures 0.1.
  ScreenToViewport = diagonal > 0 ? 1 / diagonal : 0;
}

void CTouchGestureUI::OnActivate() {
  if (AutoPlay) Play();
}

void CTouchGestureUI::OnDeactivate() { StopImmediate(); }

float CTouchGestureUI::Delta() const {
  const engine::Time& clock = GetWorld().GetTime();
  return static_cast<float>(UseUnScaledTime ? clock.GetUnscaledDeltaTime() : clock.GetDeltaTime());
}

void CTouchGestureUI::ShowHand(bool on) {
  if (engine::RectTransform* hand = TouchTransform.Get()) hand->GetSceneObject().SetActive(on);
}

// The handle keeps its value after the script ends by itself, so a nonzero handle alone does not
// prove that the script is running.
bool CTouchGestureUI::IsGestureRunning() const {
  return TouchGestureRoutine != 0 && IsRoutineRunning(TouchGestureRoutine);
}

// The title and hand are shown before the early return, so calling this on a running or finished
// script brings them back without restarting the actions.
void CTouchGestureUI::Play() {
  if (ShowTitleAtStart) TitleOnOff(true);
  ShowHand(true);
  // A script that ran to its end stays finished until a stop clears it.
  if (RoutineExists) return;
  RoutineExists = true;
  LoopsCompleted = 0;
  TouchGestureRoutine = StartRoutine(GestureRoutine());
}

// Each step checks its own handle or reference, so a second call, such as OnDeactivate after a
// touch has already stopped the script, finds no trail to return twice. LoopsCompleted is left
// alone and can still be read after the stop; the next real start resets it.
void CTouchGestureUI::StopImmediate() {
  if (TouchGestureRoutine != 0) StopRoutine(TouchGestureRoutine);
  TouchGestureRoutine = 0;
  RoutineExists = false;
  if (HoldEffectRoutine != 0) StopRoutine(HoldEffectRoutine);
  HoldEffectRoutine = 0;
  if (engine::Image* fill = HoldFill.Get()) fill->GetSceneObject().SetActive(false);
  if (engine::RectTransform* ring = HoldDilate.Get()) ring->GetSceneObject().SetActive(false);
  if (engine::SceneObject* trail = CurrentParticle.Get()) ReturnToPool(*trail);
  CurrentParticle = nullptr;
  for (engine::Ref<engine::SceneObject>& trail : ParticlesPending)
    if (trail) ReturnToPool(*trail);
  // ReturnToPool adds to ParticlePool but does not remove from this list, so it is emptied here to
  // keep a trail from being in both.
  ParticlesPending.clear();
  if (PendingParticlesRoutine != 0) StopRoutine(PendingParticlesRoutine);
  PendingParticlesRoutine = 0;
  SetHandPressed(false);
  ShowHand(false);
  TitleOnOff(false);
  TouchDetected = false;
}

void CTouchGestureUI::SetHandPressed(bool pressed) {
  HandPressed = pressed;
  if (engine::Image* image = HandImage.Get())
    image->SetSprite(pressed ? PressedSprite : HandSprite);
}

// A trail with a RectTransform is placed in screen space; for other objects the hand's pixel
// position is written straight into the world position with z at 0.
void CTouchGestureUI::FollowHand() {
  engine::SceneObject* trail = CurrentParticle.Get();
  const engine::RectTransform* hand = TouchTransform.Get();
  if (!trail || !hand) return;
  if (engine::RectTransform* rect = engine::RectTransform::Of(*trail))
    rect->SetScreenPosition(hand->GetScreenPosition());
  else
    trail->SetPosition(glm::vec3(hand->GetScreenPosition(), 0));
}

// Does nothing while a trail is already held, so repeated ParticleOn actions keep the same one. An
// empty pool grows by one clone, which later joins the pool like the others.
void CTouchGestureUI::TakeParticle() {
  if (CurrentParticle || !ParticlesTemplate) return;
  if (ParticlePool.empty())
    if (engine::SceneObject* copy = GetWorld().Clone(*ParticlesTemplate, ParticlesParent.Get())) {
      copy->SetActive(false);
      ParticlePool.emplace_back(copy);
    }
  // A pooled object may have been destroyed meanwhile; its reference is then empty, so it is
  // dropped and the next entry is tried.
  while (!ParticlePool.empty() && !CurrentParticle) {
    CurrentParticle = ParticlePool.back();
    ParticlePool.pop_back();
  }
  engine::SceneObject* trail = CurrentParticle.Get();
  if (!trail) return;
  // The trail is moved to the hand before it is switched on, so that it does not start from the
  // place where it was parked.
  FollowHand();
  trail->SetActive(true);
}

void CTouchGestureUI::ReleaseParticle() {
  engine::SceneObject* trail = CurrentParticle.Get();
  CurrentParticle = nullptr;
  if (!trail) return;
  trail->SetParent(ParticlesParent.Get());
  // It stops emitting, so its particles age out and it can go back to the pool.
  if (engine::ParticleEffect* effect = trail->GetComponent<engine::ParticleEffect>())
    effect->Stop();
  ParticlesPending.emplace_back(trail);
  // One routine drains the whole pending list, so a second release while it runs only adds an
  // entry.
  if (!IsRoutineRunning(PendingParticlesRoutine))
    PendingParticlesRoutine = StartRoutine(PendingRoutine());
}

void CTouchGestureUI::ReturnToPool(engine::SceneObject& trail) {
  if (engine::ParticleEffect* effect = trail.GetComponent<engine::ParticleEffect>())
    effect->Stop(true);
  trail.SetParent(ParticlesParent.Get());
  trail.SetLocalPosition(glm::vec3(0));
  trail.SetActive(false);
  ParticlePool.emplace_back(&trail);
}

engine::Routine CTouchGestureUI::PendingRoutine() {
  while (!ParticlesPending.empty()) {
    // The predicate also does the work: a trail that has run out of particles goes back to the
    // pool and is erased in the same pass. This is sound because ReturnToPool touches
    // ParticlePool, not the list being walked. Destroyed trails are just dropped, and one without
    // a ParticleEffect returns on the first pass.
    std::erase_if(ParticlesPending, [this](engine::Ref<engine::SceneObject>& trail) {
      engine::SceneObject* object = trail.Get();
      if (!object) return true;
      const engine::ParticleEffect* effect = object->GetComponent<engine::ParticleEffect>();
      if (effect && effect->ParticleCount() > 0) return false;
      ReturnToPool(*object);
      return true;
    });
    // A trail released during this last wait is still picked up, because the list is tested again
    // before the handle is cleared.
    co_await engine::NextFrame();
  }
  PendingParticlesRoutine = 0;
}

// Blinking needs TitleAlpha and a positive speed, so the default of -1 gives a steady title.
// Switching on a title that already blinks leaves its routine and phase as they are.
void CTouchGestureUI::TitleOnOff(bool title_on) {
  if (engine::Text* title = Title.Get()) title->GetSceneObject().SetActive(title_on);
  if (title_on) {
    if (TitleAlpha && TitleBlinkSpeed > 0 && !IsRoutineRunning(TitleBlinkRoutine))
      TitleBlinkRoutine = StartRoutine(BlinkRoutine());
  } else if (TitleBlinkRoutine != 0) {
    StopRoutine(TitleBlinkRoutine);
    TitleBlinkRoutine = 0;
  }
}

void CTouchGestureUI::OnFrameTick() {
  const engine::Input& input = GetWorld().GetInput();
  // RoutineExists stays true after the script has finished, so a touch can also clear away a hand
  // that is still showing after the last loop.
  if (!input.IsPointerHeld() || !RoutineExists) return;
  if (StopOnTouch) {
    StopImmediate();
    return;
  }
  if (StopOnSwipeLength <= 0) return;
  const glm::vec2 at = input.GetPointerPosition();
  if (!TouchDetected) {
    TouchDetected = true;
    TouchStartPosition = at;
    return;
  }
  // With a diagonal of 1000 pixels and a limit of 0.1, the pointer has to be more than 100 pixels
  // from the recorded start.
  if (glm::length(at - TouchStartPosition) * ScreenToViewport > StopOnSwipeLength) StopImmediate();
}

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

engine::Routine CTouchGestureUI::GestureRoutine() {
  using A = ETouchGestureActionType;
  engine::World& world = GetWorld();
  // With a LoopLimit of 0 or less, or an empty list, the script goes straight to hiding the title,
  // and neither CallMethods nor the callback runs.
  for (int loop = 0; loop < LoopLimit; ++loop) {
    if (GestureActions.empty()) break;
    // Each loop starts from the first action's own position and scale. A Move in that action
    // therefore has equal start and target, and places the hand there for its whole duration.
    glm::vec2 from = GestureActions[0].GetPosition(world);
    glm::vec2 from_scale = GestureActions[0].Scale;
    const glm::vec2 rest_scale = from_scale;
    for (size_t i = 0; i < GestureActions.size(); ++i) {
      // The reference is held across frames, so GestureActions must not be resized while the
      // script runs.
      const CTouchGestureAction& action = GestureActions[i];
      glm::vec2 to = from;
      glm::vec2 to_scale = from_scale;
      if (action.Has(A::ParticleOn)) TakeParticle();
      if (action.Has(A::Move)) to = action.GetPosition(world);
      if (action.Has(A::Scale)) to_scale = action.Scale;
      // This comes after TakeParticle because a held trail counts as pressed. With a first scale
      // of 1, a target of 0.7 presses the hand and a return to 1 releases it; the small margin
      // keeps rounding from counting as a press. The sprite changes as the action starts, not when
      // the scaling ends.
      SetHandPressed(CurrentParticle || to_scale.x < rest_scale.x - 1e-3f);
      if (action.Has(A::TextOn)) TitleOnOff(true);
      if (action.Has(A::OverrideText))
        if (engine::Text* title = Title.Get())
          title->SetText(CTextManager::GetText(action.OverrideText));
      if (action.Has(A::HoldEffect)) {
        // The ring and fill are shared, so an earlier hold is cancelled before a new one drives
        // them alongside this action.
        if (HoldEffectRoutine != 0) StopRoutine(HoldEffectRoutine);
        HoldEffectRoutine = StartRoutine(HoldRoutine(action.Duration));
      }
      const glm::vec2 from_screen = ViewportToScreen(world, from);
      const glm::vec2 to_screen = ViewportToScreen(world, to);
      // Alpha starts from the group's current value, while position and scale start from the
      // values carried over from the previous action.
      const float from_alpha = TouchAlpha ? TouchAlpha->GetAlpha() : 1;
      // An action of no duration is done in one step.
      const bool instant = !(action.Duration > 0);
      // The test includes equality, so a duration of 1 with frames of 0.25 draws five steps, the
      // last at 1.25 and clamped. An instant action sets t to 1 whatever the delta, so it ends
      // after one step even when the clock stands still.
      for (float t = 0; instant ? t == 0 : t <= action.Duration;) {
        t += Delta();
        if (instant) t = 1;
        const float d = instant ? 1 : Easing::InOutCubic(t / action.Duration);
        engine::RectTransform* hand = TouchTransform.Get();
        if (hand && action.Has(A::Move)) {
          hand->SetScreenPosition(from_screen + (to_screen - from_screen) * Clamp01(d));
          FollowHand();
        }
        if (hand && action.Has(A::Scale)) {
          const glm::vec2 s = from_scale + (to_scale - from_scale) * Clamp01(d);
          hand->SetLocalScale({s.x, s.y, 1});
        }
        if (TouchAlpha && action.Has(A::SetAlpha))
          TouchAlpha->SetAlpha(from_alpha + (action.Alpha - from_alpha) * Clamp01(d));
        co_await engine::NextFrame();
      }
      // An action without Move or Scale passes the old values on unchanged, so the next one
      // continues from where the hand really is.
      from = to;
      from_scale = to_scale;
      // The flash comes after the motion, at the place where the hand arrived.
      if (action.Has(A::TouchEffect)) {
        if (engine::SceneObject* effect = TouchEffect.Get()) {
          if (engine::RectTransform* rect = engine::RectTransform::Of(*effect))
            if (const engine::RectTransform* hand = TouchTransform.Get())
              rect->SetScreenPosition(hand->GetScreenPosition());
          effect->SetActive(true);
          if (CUIClipPlayer* clip = effect->GetComponent<CUIClipPlayer>()) clip->Play();
        }
      }
      // Releasing after the motion lets one action with both ParticleOn and ParticleOff draw a
      // trail along its own move.
      if (action.Has(A::ParticleOff)) ReleaseParticle();
      if (action.Has(A::TextOff)) TitleOnOff(false);
    }
    engine::InvokeBindings(CallMethods, *this, "CallMethods");
    if (OnTouchGestureMainLoopCompletedCallback) OnTouchGestureMainLoopCompletedCallback();
    // The count rises after the bindings and the callback, so during the first loop's callback
    // GetLoopsCompleted() still returns 0.
    ++LoopsCompleted;
  }
  TitleOnOff(false);
}

// Scale and fill are set to zero before the objects are switched on, so the end state of an
// earlier hold does not show. StopImmediate hides both itself, since cancelling this routine skips
// the lines after the loop.
engine::Routine CTouchGestureUI::HoldRoutine(float duration) {
  engine::Image* fill = HoldFill.Get();
  engine::RectTransform* ring = HoldDilate.Get();
  if (ring) {
    ring->SetLocalScale(glm::vec3(0));
    ring->GetSceneObject().SetActive(true);
  }
  if (fill) {
    fill->SetFillAmount(0);
    fill->GetSceneObject().SetActive(true);
  }
  for (float t = 0; t < duration;) {
    t += Delta();
    const float u = Clamp01(t / duration);
    if (ring) ring->SetLocalScale(glm::vec3(u));
    if (fill) fill->SetFillAmount(u);
    co_await engine::NextFrame();
  }
  if (ring) ring->GetSceneObject().SetActive(false);
  if (fill) fill->GetSceneObject().SetActive(false);
  HoldEffectRoutine = 0;
}

// Runs until TitleOnOff(false) cancels it. A speed of 2 completes a fade in half a second, and the
// interval is waited after both fades, at full alpha and at zero.
engine::Routine CTouchGestureUI::BlinkRoutine() {
  bool fading_in = true;
  while (true) {
    for (float t = 0; t < 1;) {
      t += Delta() * TitleBlinkSpeed;
      if (engine::CanvasGroup* group = TitleAlpha.Get())
        group->SetAlpha(fading_in ? Clamp01(t) : 1 - Clamp01(t));
      co_await engine::NextFrame();
    }
    if (TitleBlinkInterval > 0) co_await engine::Wait(TitleBlinkInterval);
    fading_in = !fading_in;
  }
}

}  // namespace entourage
