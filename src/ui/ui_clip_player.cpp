#include "ui/ui_clip_player.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "ui/ui_animations.h"

namespace entourage {

void CUIClipStep::Describe(engine::Fields& f) {
  f("AtSec", AtSec);
  f("Operation", Operation);
}

void CUIClipPlayer::Describe(engine::Fields& f) {
  f("Steps", Steps);
  f("PlayOnActivate", PlayOnActivate);
  f("OnClipFinished", OnClipFinished);
  f("Animations", Animations);
}

void CUIClipPlayer::OnCreate() {
  if (!Animations) Animations = GetComponent<CUIAnimations>();
}

void CUIClipPlayer::OnActivate() {
  if (PlayOnActivate) Play();
}

void CUIClipPlayer::OnDeactivate() { Playing = false; }

void CUIClipPlayer::OnFrameTick() {
  if (!Playing) return;
  RunDueSteps();
  if (NextStep < Steps.size() || AnyChannelRunning()) return;
  Playing = false;
  engine::InvokeBindings(OnClipFinished, *this, "OnClipFinished");
}

bool CUIClipPlayer::Invoke(std::string_view operation) {
  if (operation == "Play") {
    Play();
  } else if (operation == "Stop") {
    Stop();
  } else {
    return engine::Component::Invoke(operation);
  }
  return true;
}

void CUIClipPlayer::Play() {
  ++PlayCount;
  Stop();
  if (!GetSceneObject().IsActiveInHierarchy()) return;
  CUIAnimations* animations = Animations.Get();
  if (!animations && !Steps.empty()) {
    if (!ReportedMissing) {
      ReportedMissing = true;
      engine::Log::Error("CUIClipPlayer on \"" + GetSceneObject().GetPath() +
                         "\": Animations: no CUIAnimations to play the clip with; nothing plays");
    }
    return;
  }
  Clock.Start(GetWorld().GetTime());
  NextStep = 0;
  Playing = true;
  RunDueSteps();
}

void CUIClipPlayer::Stop() {
  Playing = false;
  NextStep = 0;
  if (CUIAnimations* animations = Animations.Get()) animations->StopAllRoutines();
}

void CUIClipPlayer::RunDueSteps() {
  CUIAnimations* animations = Animations.Get();
  const float t = Clock.Tock();
  while (NextStep < Steps.size() && Steps[NextStep].AtSec <= t) {
    const CUIClipStep& step = Steps[NextStep++];
    if (animations && !animations->Invoke(step.Operation))
      engine::Log::Error("CUIClipPlayer on \"" + GetSceneObject().GetPath() + "\": Steps: \"" +
                         step.Operation + "\" is not an operation of CUIAnimations; skipped");
  }
}

bool CUIClipPlayer::AnyChannelRunning() const {
  const CUIAnimations* a = Animations.Get();
  return a && (a->IsScaleAnimating() || a->IsTextAnimating() || a->IsFillAnimating() ||
               a->IsColorAnimating() || a->IsGroupAlphaAnimating());
}

}  // namespace entourage
