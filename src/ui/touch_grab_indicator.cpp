/*
 * Turns pointer gestures into an on-screen widget and drives two smaller hand helpers. Tap, Touch
 * and Grab place the widget and start a routine that animates its images over several frames.
 * Touch and Grab also raise flags that OnPhysicsTick reads to move or hide the widget, passes on
 * to the particle trail through IsDragging, and then clears, so a hold lasts only while it is
 * requested again before the next tick. A tap instead holds the widget up through IsTap, which
 * RingRoutine clears at its end.
 */
#include "ui/touch_grab_indicator.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/easing.h"
#include "ui/trail_copy.h"

namespace entourage {

engine::Ref<CTouchGrabIndicator> CTouchGrabIndicator::Instance;

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
void SetOn(const engine::Ref<engine::Image>& image, bool on) {
  if (engine::Image* i = image.Get()) i->GetSceneObject().SetActive(on);
}
void SetOn(const engine::Ref<engine::RectTransform>& rect, bool on) {
  if (engine::RectTransform* r = rect.Get()) r->GetSceneObject().SetActive(on);
}
}  // namespace

void CTouchGrabIndicator::Describe(engine::Fields& f) {
  f("TouchGrabUI", TouchGrabUI);
  f("FistImage", FistImage);
  f("HandImage", HandImage);
  f("FingerImage", FingerImage);
  f("Finger", Finger);
  f("Ring", Ring);
  f("RingImage", RingImage);
  f("DragParticleEffect", DragParticleEffect);
  f("DragParticles", DragParticles);
}

void CTouchGrabIndicator::Operations(engine::OpTable& ops) {
  // A lambda picks the overload without arguments; the address of an overloaded member alone would
  // be ambiguous.
  ops("Tap", [](CTouchGrabIndicator& self) { self.Tap(); });
  ops("Touch", &CTouchGrabIndicator::Touch);
  ops("Grab", &CTouchGrabIndicator::Grab);
}

void CTouchGrabIndicator::OnCreate() {
  Instance = this;
  SetOn(TouchGrabUI, false);
}

void CTouchGrabIndicator::OnFirstFrame() {
  // A gesture may arrive between OnCreate and the first frame; its widget must then stay visible.
  if (!IsTap && !IsTouch && !IsGrab) SetOn(TouchGrabUI, false);
  engine::SceneObject* original = DragParticles.Get();
  if (!DragParticleEffect || !original) return;
  engine::SceneObject* copy = MakeLiveTrail(GetWorld(), *original);
  if (!copy) return;
  // From here on the field leads to the copy, and the template is no longer reachable through it.
  DragParticles = copy;
  DragEmitter = copy->GetComponent<engine::ParticleEffect>();
  // The copy is already active, so its emission is set from IsDragging now instead of waiting for
  // the first physics tick.
  UpdateTrail();
}

engine::ParticleEffect* CTouchGrabIndicator::GetDragEmitter() const { return DragEmitter.Get(); }

void CTouchGrabIndicator::UpdateTrail() {
  engine::ParticleEffect* emitter = DragEmitter.Get();
  const engine::RectTransform* ui = TouchGrabUI.Get();
  if (!DragParticleEffect || !emitter || !ui) return;
  if (engine::RectTransform* rect = engine::RectTransform::Of(emitter->GetSceneObject()))
    rect->SetScreenPosition(ui->GetScreenPosition());
  emitter->SetEmissionEnabled(IsDragging);
}

void CTouchGrabIndicator::OnDestroy() {
  // A later indicator may have taken over Instance in OnCreate; destroying this one must not clear
  // that reference.
  if (Instance.Get() == this) Instance = nullptr;
}

float CTouchGrabIndicator::Delta() const {
  return static_cast<float>(GetWorld().GetTime().GetDeltaTime());
}

bool CTouchGrabIndicator::WidgetShown() const {
  const engine::RectTransform* ui = TouchGrabUI.Get();
  return ui && ui->GetSceneObject().IsActiveSelf();
}

void CTouchGrabIndicator::ShowAt(glm::vec2 screen) {
  engine::RectTransform* ui = TouchGrabUI.Get();
  if (!ui) return;
  ui->SetScreenPosition(screen);
  ui->GetSceneObject().SetActive(true);
}

void CTouchGrabIndicator::OnFrameTick() {
  if (GetWorld().GetInput().WasPressed(engine::Key::Y)) Tap();
}

void CTouchGrabIndicator::Tap() { Tap(GetWorld().GetInput().GetPointerPosition()); }

void CTouchGrabIndicator::Tap(glm::vec2 tab_screen_pos) {
  engine::Log::Debug("TAP");
  // A tap is dropped from a Grab call until the next physics tick clears the flag, so it does not
  // replace the fist images.
  if (IsGrab) return;
  ShowAt(tab_screen_pos);
  // The release phase runs beside a RingRoutine whose handle is not kept, so stopping TapAnimation
  // alone would leave that ring to switch the finger off and clear IsTap during the new tap.
  if (TapAnimation != 0 && IsRoutineRunning(TapAnimation)) StopAllRoutines();
  ++TapStarts;
  TapAnimation = StartRoutine(TapRoutine());
  IsTap = true;
}

void CTouchGrabIndicator::Touch() {
  engine::Log::Debug("TOUCH");
  // Repeated calls during a hold find the widget shown and only refresh the flags, so the opening
  // animation is not restarted.
  if (!IsTouch && !WidgetShown()) {
    ShowAt(GetWorld().GetInput().GetPointerPosition());
    StartRoutine(TouchRoutine());
  }
  IsDragging = true;
  IsTouch = true;
}

void CTouchGrabIndicator::Grab() {
  if (!IsGrab && !WidgetShown()) {
    ShowAt(GetWorld().GetInput().GetPointerPosition());
    StartRoutine(GrabRoutine());
  }
  IsDragging = true;
  IsGrab = true;
}

// Example: a Touch before tick 1 makes that tick follow the pointer and clear IsTouch. With no
// further call, tick 2 hides the widget and ends dragging, unless a tap is still animating.
void CTouchGrabIndicator::OnPhysicsTick() {
  const bool tapping = IsTap;  // until the ring has faded
  if (IsTouch || IsGrab) {
    if (engine::RectTransform* ui = TouchGrabUI.Get())
      ui->SetScreenPosition(GetWorld().GetInput().GetPointerPosition());
  } else if (!tapping) {
    SetOn(TouchGrabUI, false);
    IsDragging = false;
  }
  // Runs after the widget has moved and IsDragging is settled, so the trail gets this tick's
  // position and emission state.
  UpdateTrail();
  IsTouch = false;
  IsGrab = false;
}

engine::Routine CTouchGrabIndicator::TapRoutine() {
  SetOn(HandImage, false);
  SetOn(FistImage, false);
  SetOn(FingerImage, true);
  SetOn(Ring, false);
  // The release phase of an earlier tap lowers the alpha, so it has to be restored before the
  // finger is shown again.
  if (engine::Image* finger = FingerImage.Get()) finger->SetColor({1, 1, 1, 1});
  // Press.
  for (float t = 0; t < 1;) {
    // A rate of 8 makes the press last 1/8 s. At 60 frames a second t grows by about 0.133 and
    // reaches the clamp on the eighth step.
    t = std::min(1.0f, t + Delta() * 8);
    if (engine::RectTransform* f = Finger.Get())
      f->SetLocalScale(glm::vec3(Lerp(0.8f, 1, Easing::OutCubicSmall(1 - t))));
    co_await engine::NextFrame();
  }
  // The ring starts with the release but takes 1/2 s against 1/3 s, so it outlasts this routine;
  // that is why RingRoutine ends the tap.
  StartRoutine(RingRoutine());
  // Release.
  for (float t = 0; t < 1;) {
    t = std::min(1.0f, t + Delta() * 3);
    if (engine::RectTransform* f = Finger.Get())
      f->SetLocalScale(glm::vec3(Lerp(0.8f, 1, Easing::OutCubicSmall(t))));
    if (engine::Image* finger = FingerImage.Get())
      finger->SetColor({1, 1, 1, 1 - Easing::InQuintic(t)});
    co_await engine::NextFrame();
  }
  if (engine::RectTransform* f = Finger.Get()) f->SetLocalScale(glm::vec3(1));
}

engine::Routine CTouchGrabIndicator::RingRoutine() {
  SetOn(Ring, true);
  for (float t = 0; t < 1;) {
    t = std::min(1.0f, t + Delta() * 2);
    const float s = Easing::OutCubicSmall(t);
    if (engine::RectTransform* r = Ring.Get()) r->SetLocalScale(glm::vec3(s));
    if (engine::Image* ring = RingImage.Get()) ring->SetColor({1, 1, 1, Easing::InCubic(1 - t)});
    co_await engine::NextFrame();
  }
  SetOn(Ring, false);
  SetOn(FingerImage, false);
  // With IsTap clear, the next physics tick may hide the widget if neither a touch nor a grab was
  // requested.
  IsTap = false;
}

engine::Routine CTouchGrabIndicator::TouchRoutine() {
  SetOn(HandImage, true);
  SetOn(FistImage, false);
  SetOn(FingerImage, false);
  engine::RectTransform* hand =
      HandImage ? engine::RectTransform::Of(HandImage->GetSceneObject()) : nullptr;
  for (float t = 0; t < 1;) {
    t = std::min(1.0f, t + Delta() * 12);
    // Only the height changes, from 0.6 towards full, over 1/12 s.
    if (hand) hand->SetLocalScale({1, Lerp(0.6f, 1, Easing::OutCubicSmall(t)), 1});
    co_await engine::NextFrame();
  }
  if (hand) hand->SetLocalScale(glm::vec3(1));
}

engine::Routine CTouchGrabIndicator::GrabRoutine() {
  co_await engine::NextFrame();
  SetOn(HandImage, true);
  SetOn(FistImage, false);
  SetOn(FingerImage, false);
  engine::RectTransform* hand =
      HandImage ? engine::RectTransform::Of(HandImage->GetSceneObject()) : nullptr;
  for (float t = 0; t < 1;) {
    t = std::min(1.0f, t + Delta() * 10);
    if (hand) hand->SetLocalScale({1, Lerp(1, 0.6f, Easing::InOutCubic(t)), 1});
    co_await engine::NextFrame();
  }
  // The hand squashes for 1/10 s and only then gives way to the fist. Its scale is left as it is,
  // because both hand routines write their own from their first step.
  SetOn(HandImage, false);
  SetOn(FistImage, true);
}

// ---- the way-point hand ----------------------------------------------------------------------

void CInputIndicatorController::Describe(engine::Fields& f) {
  f("WayPoints", WayPoints);
  f("TotalAnimTimeSec", TotalAnimTimeSec);
  f("HandIndicator", HandIndicator);
}

// Checked again on each frame tick, since a reference can become empty after the start. Two points
// are the minimum because the walk needs a start and a target.
bool CInputIndicatorController::Usable() const {
  if (WayPoints.size() < 2 || !HandIndicator) return false;
  return std::all_of(WayPoints.begin(), WayPoints.end(),
                     [](const engine::Ref<engine::SceneObject>& p) { return bool(p); });
}

// Does no bounds or null check; callers pass Usable() first.
glm::vec3 CInputIndicatorController::WayPoint(int index) const {
  return WayPoints[static_cast<size_t>(index)]->GetPosition();
}

void CInputIndicatorController::OnFirstFrame() {
  if (!Usable()) {
    engine::Log::Warning(GetSceneObject().GetPath() +
                         ": CInputIndicatorController: WayPoints needs two or more points and "
                         "HandIndicator a hand; it stays still");
    return;
  }
  LerpTimer.UseClock(GetWorld().GetTime());
  LerpTimer.Tick();
  TargetWayPointIndex = 1;
  HandIndicator->SetPosition(WayPoint(0));
  TargetPos = WayPoint(1);
  Started = true;
}

void CInputIndicatorController::OnFrameTick() {
  if (!Started || !Usable()) return;
  const int count = static_cast<int>(WayPoints.size());
  // Each leg gets the total divided by the number of points: 1.5 s with 3 points gives 0.5 s.
  LerpTimeSec = TotalAnimTimeSec / static_cast<float>(count);
  // A leg ends by distance, not by time. With 3 points the target index runs 1, 2, then reaches 3
  // and wraps to 1.
  if (glm::distance(HandIndicator->GetPosition(), TargetPos) < 0.1f) {
    LerpTimer.UseClock(GetWorld().GetTime());
    LerpTimer.Tick();
    ++TargetWayPointIndex;
    if (TargetWayPointIndex >= count) {
      // After the last point the hand jumps back to the first and starts again.
      TargetWayPointIndex = 1;
      HandIndicator->SetPosition(WayPoint(0));
    }
    TargetPos = WayPoint(TargetWayPointIndex);
  }
  // A leg time of zero or less would make the division meaningless, so the hand goes straight to
  // its target.
  const float u = LerpTimeSec > 0 ? std::clamp(LerpTimer.Tock() / LerpTimeSec, 0.0f, 1.0f) : 1;
  const glm::vec3 from = WayPoint(TargetWayPointIndex - 1);
  HandIndicator->SetPosition(from + (TargetPos - from) * u);
}

// ---- the constant-size hand ------------------------------------------------------------------

void CHandIndicator::Describe(engine::Fields& f) { f("SizePerMeter", SizePerMeter); }

void CHandIndicator::Resize() {
  const engine::Camera* camera = engine::Camera::Main(GetWorld());
  engine::ParticleEffect* emitter = GetComponent<engine::ParticleEffect>();
  if (!camera || !emitter) return;
  // At the default 0.15, a camera 4 units away gives a start size of 0.6. Without a camera or an
  // emitter the previous size stays.
  emitter->StartSize = SizePerMeter * glm::distance(GetSceneObject().GetPosition(),
                                                    camera->GetSceneObject().GetPosition());
}

}  // namespace entourage
