/*
 * Plays a looping tap-and-drag demonstration by moving and scaling one UI element from a
 * coroutine. Points are kept as viewport fractions and drawn in pixels: UpdateScreenPoints
 * refreshes the pixel copies at creation, on activation, on late ticks and after SetDragPositions,
 * so a resized screen is followed. OnActivate starts the routine and OnDeactivate cancels it,
 * while Stop() only raises a flag that the routine reads at the end of a play. IsDragging, set by
 * the routine, is what UpdateTrail turns into emission on the trail copy made in OnFirstFrame.
 */
#include "ui/touch_drag_ui.h"

#include <algorithm>
#include <glm/common.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_service.h"
#include "ui/easing.h"
#include "ui/trail_copy.h"

namespace entourage {

engine::Ref<CTouchDragUI> CTouchDragUI::Instance;

// The UI service's size replaces the one from engine::Screen only when both sides are above zero.
// On a 1000 by 2000 screen (0.5, 0.4) gives (500, 800), and (1, 1) gives the screen size itself,
// which WorldToViewport relies on.
glm::vec2 ViewportToScreen(engine::World& world, glm::vec2 viewport) {
  glm::vec2 screen{static_cast<float>(engine::Screen::Get().GetWidth()),
                   static_cast<float>(engine::Screen::Get().GetHeight())};
  if (const engine::UiService* ui = world.GetService<engine::UiService>()) {
    const glm::vec2 size = ui->GetScreenSize();
    if (size.x > 0 && size.y > 0) screen = size;
  }
  return viewport * screen;
}

glm::vec2 WorldToViewport(engine::World& world, glm::vec3 world_point) {
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return {0.5f, 0.5f};
  const glm::vec2 screen = ViewportToScreen(world, {1, 1});
  // A zero height falls back to a square aspect instead of dividing by zero.
  const float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  return glm::vec2(camera->WorldToViewportPoint(world_point, aspect));
}

void CTouchDragUI::Describe(engine::Fields& f) {
  f("StartPosition", StartPosition);
  f("TouchPosition", TouchPosition);
  f("DragPosition", DragPosition);
  f("DragPositions", DragPositions);
  f("EndPosition", EndPosition);
  f("TouchDragTransform", TouchDragTransform);
  f("GrowTransform", GrowTransform);
  f("FillImage", FillImage);
  f("TapAndHold", TapAndHold);
  f("EnterDuration", EnterDuration);
  f("HoldDuration", HoldDuration);
  f("DragDuration", DragDuration);
  f("ReleaseDuration", ReleaseDuration);
  f("ExitDuration", ExitDuration);
  f("WaitDuration", WaitDuration);
  f("ScaleDuration", ScaleDuration);
  f("DragDurations", DragDurations);
  f("TouchScale", TouchScale);
  f("DragParticleEffect", DragParticleEffect);
  f("DragParticles", DragParticles);
  f("HandImage", HandImage);
  f("HandSprite", HandSprite);
  f("PressedSprite", PressedSprite);
}

void CTouchDragUI::Operations(engine::OpTable& ops) {
  ops("Play", &CTouchDragUI::Play);
  ops("Stop", &CTouchDragUI::Stop);
}

void CTouchDragUI::OnCreate() {
  Instance = this;
  // The routine later scales the hand down to 0, so its authored scale has to be read before that.
  // An authored 1 with a TouchScale of 0.7 gives a pressed size of 0.7.
  if (engine::RectTransform* hand = TouchDragTransform.Get()) StartSize = hand->GetLocalScale();
  TouchSize = StartSize * TouchScale;
  UpdateScreenPoints();
  SetHandPressed(false);
}

void CTouchDragUI::OnFirstFrame() {
  engine::SceneObject* original = DragParticles.Get();
  if (!DragParticleEffect || !original) return;
  engine::SceneObject* copy = MakeLiveTrail(GetWorld(), *original);
  if (!copy) return;
  // From here on DragParticles refers to the copy, not the template. If the copy carries no
  // ParticleEffect, DragEmitter stays empty and UpdateTrail does nothing.
  DragParticles = copy;
  DragEmitter = copy->GetComponent<engine::ParticleEffect>();
  UpdateTrail();
}

engine::ParticleEffect* CTouchDragUI::GetDragEmitter() const { return DragEmitter.Get(); }

// The flag changes even without a HandImage, so IsHandPressed() also reports the press for a hand
// that has no sprite to swap.
void CTouchDragUI::SetHandPressed(bool pressed) {
  HandPressed = pressed;
  if (engine::Image* image = HandImage.Get())
    image->SetSprite(pressed ? PressedSprite : HandSprite);
}

void CTouchDragUI::UpdateTrail() {
  engine::ParticleEffect* emitter = DragEmitter.Get();
  const engine::RectTransform* hand = TouchDragTransform.Get();
  if (!DragParticleEffect || !emitter || !hand) return;
  if (engine::RectTransform* rect = engine::RectTransform::Of(emitter->GetSceneObject()))
    rect->SetScreenPosition(hand->GetScreenPosition());
  emitter->SetEmissionEnabled(IsDragging);
}

void CTouchDragUI::OnDestroy() {
  // A newer instance may have taken over Instance in its OnCreate, and destroying the older one
  // must not clear it.
  if (Instance.Get() == this) Instance = nullptr;
}

void CTouchDragUI::OnActivate() {
  IsDragging = false;
  UpdateScreenPoints();
  PlayTouchDrag = StartRoutine(RepeatRoutine());
}

// Cancelling the routine skips its remaining steps, so the drag flag, the sprite and the emission
// that it would have reset are put back here.
void CTouchDragUI::OnDeactivate() {
  IsDragging = false;
  SetHandPressed(false);
  if (engine::ParticleEffect* emitter = DragEmitter.Get()) emitter->SetEmissionEnabled(false);
  if (PlayTouchDrag != 0) StopRoutine(PlayTouchDrag);
  PlayTouchDrag = 0;
}

void CTouchDragUI::OnLateFrameTick() {
  UpdateScreenPoints();
  UpdateTrail();
}

// Activation is what starts the routine, through OnActivate.
void CTouchDragUI::Play() { GetSceneObject().SetActive(true); }

void CTouchDragUI::Stop() { IsStopping = true; }

// The world points become viewport fractions once, at the call, so the hand does not follow a
// later camera move until this is called again. The results overwrite the configured touch, drag
// and end points.
void CTouchDragUI::SetDragPositions(glm::vec3 tap_pos_world_space,
                                    glm::vec3 drag_end_pos_world_space) {
  TouchPosition = WorldToViewport(GetWorld(), tap_pos_world_space);
  DragPosition = WorldToViewport(GetWorld(), drag_end_pos_world_space);
  // The hand leaves from where the drag ended, shrinking in place.
  EndPosition = DragPosition;
  UpdateScreenPoints();
}

void CTouchDragUI::UpdateScreenPoints() {
  engine::World& world = GetWorld();
  StartPositionScreen = ViewportToScreen(world, StartPosition);
  TouchPositionScreen = ViewportToScreen(world, TouchPosition);
  DragPositionScreen = ViewportToScreen(world, DragPosition);
  EndPositionScreen = ViewportToScreen(world, EndPosition);
}

// The hand is looked up at each call; without one the routine still keeps its timing and counts
// its plays.
void CTouchDragUI::PlaceHand(glm::vec2 screen, glm::vec3 scale) {
  engine::RectTransform* hand = TouchDragTransform.Get();
  if (!hand) return;
  hand->SetScreenPosition(screen);
  hand->SetLocalScale(scale);
}

namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * t; }
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * t; }
}  // namespace

// Each phase steps once per frame tick: advance the timer, then draw at u = timer /
// duration; the phase ends on the first tick that finds its timer at the duration, and the
// next phase's first step follows in that same tick. A phase of no duration only snaps.
engine::Routine CTouchDragUI::RepeatRoutine() {
  const engine::Time& clock = GetWorld().GetTime();
  auto dt = [&clock] { return static_cast<float>(clock.GetDeltaTime()); };
  while (true) {
    // 1. Start.
    PlaceHand(StartPositionScreen, glm::vec3(0));
    // 2. Enter.
    for (float t = 0; t < EnterDuration;) {
      t += dt();
      const float e = Easing::InOutCubic(t / EnterDuration);
      // The position is clamped because the last step can pass the end: with a duration of 1 and
      // frames of 0.3 the timer reads 0.3, 0.6, 0.9 and then 1.2. The snap after the loop sets the
      // exact place and size.
      PlaceHand(Lerp(StartPositionScreen, TouchPositionScreen, Clamp01(e)), StartSize * e);
      co_await engine::NextFrame();
    }
    PlaceHand(TouchPositionScreen, StartSize);
    // 3. Press.
    SetHandPressed(true);
    for (float t = 0; t < ScaleDuration;) {
      t += dt();
      const float e = Clamp01(Easing::InCubic(t / ScaleDuration));
      glm::vec3 s = Lerp(StartSize, TouchSize, e);
      s.z = 0;
      PlaceHand(TouchPositionScreen, s);
      co_await engine::NextFrame();
    }
    PlaceHand(TouchPositionScreen, TouchSize);
    // 4. Hold.
    engine::RectTransform* ring = TapAndHold ? GrowTransform.Get() : nullptr;
    // Without TapAndHold both pointers are null, yet the loop below still runs, so the hand rests
    // pressed for HoldDuration either way.
    engine::Image* fill = TapAndHold ? FillImage.Get() : nullptr;
    if (ring) {
      ring->GetSceneObject().SetActive(true);
      ring->SetLocalScale(glm::vec3(0));
    }
    if (fill) {
      fill->GetSceneObject().SetActive(true);
      fill->SetFillAmount(0);
    }
    for (float t = 0; t < HoldDuration;) {
      t += dt();
      const float u = t / HoldDuration;
      PlaceHand(TouchPositionScreen, TouchSize);
      if (ring) ring->SetLocalScale(glm::vec3(u));
      if (fill) fill->SetFillAmount(u);
      co_await engine::NextFrame();
    }
    if (ring) ring->GetSceneObject().SetActive(false);
    if (fill) fill->GetSceneObject().SetActive(false);
    // This stays set through the extra legs too, so the trail emits without a break until the last
    // point is reached.
    IsDragging = true;
    // 5. Drag, then through the extra drag points.
    for (float t = 0; t < DragDuration;) {
      t += dt();
      // The target is converted anew at each step, so a SetDragPositions call in mid-drag bends
      // the path towards the new point.
      DragPositionScreen = ViewportToScreen(GetWorld(), DragPosition);
      const float e = Clamp01(Easing::InOutCubic(t / DragDuration));
      PlaceHand(Lerp(TouchPositionScreen, DragPositionScreen, e), TouchSize);
      co_await engine::NextFrame();
    }
    glm::vec2 at = DragPositionScreen;
    for (size_t i = 0; i < DragPositions.size(); ++i) {
      const glm::vec2 from = at;
      // With DragDurations {0.5}, DragDuration 1 and two extra points, the first leg takes 0.5 and
      // the second takes 1.
      const float duration = i < DragDurations.size() ? DragDurations[i] : DragDuration;
      for (float t = 0; t < duration;) {
        t += dt();
        const glm::vec2 to = ViewportToScreen(GetWorld(), DragPositions[i]);
        PlaceHand(Lerp(from, to, Clamp01(Easing::InOutCubic(t / duration))), TouchSize);
        co_await engine::NextFrame();
      }
      // The next leg starts from this leg's end point, even when a zero duration skipped the loop.
      at = ViewportToScreen(GetWorld(), DragPositions[i]);
    }
    PlaceHand(at, TouchSize);
    IsDragging = false;
    // 6. Release.
    SetHandPressed(false);
    for (float t = 0; t < ScaleDuration;) {
      t += dt();
      glm::vec3 s = Lerp(TouchSize, StartSize, Clamp01(Easing::InOutCubic(t / ScaleDuration)));
      s.z = 0;
      PlaceHand(at, s);
      co_await engine::NextFrame();
    }
    PlaceHand(at, StartSize);
    // 7. A short rest on the screen.
    if (ReleaseDuration > 0) co_await engine::Wait(ReleaseDuration);
    // 8. Exit: from where the drag ended to the end point (the same point after
    // SetDragPositions: the hand shrinks in place).
    const glm::vec2 leave_to = EndPositionScreen;
    // Both ends of the exit are local copies, so points given while the hand is leaving take
    // effect from the next play.
    for (float t = 0; t < ExitDuration;) {
      t += dt();
      const float e = Easing::InCubic(t / ExitDuration);
      PlaceHand(Lerp(at, leave_to, Clamp01(e)), StartSize * (1 - e));
      co_await engine::NextFrame();
    }
    PlaceHand(leave_to, glm::vec3(0));
    ++PlaysCompleted;
    // 9. A pending stop ends here.
    if (IsStopping) {
      // The handle is cleared before the object is switched off, because OnDeactivate stops the
      // routine behind a nonzero handle, and that is the one running here. Clearing the flag lets
      // a later Play() loop again.
      IsStopping = false;
      PlayTouchDrag = 0;
      GetSceneObject().SetActive(false);
      co_return;
    }
    // IsStopping is next read at the end of the following play, so a Stop() during this wait still
    // lets one more full play run.
    co_await engine::Wait(WaitDuration);
  }
}

}  // namespace entourage
