/*
 * Plays a timeline of named animation operations on a CUIAnimations component. Loading the content
 * binds each step's operation and arguments. Play stops whatever runs, restarts the clock and
 * starts the steps due at once, and each later frame tick starts the ones that have come due.
 * Steps, clock and NextStep work as a queue read in list order. The clip is over when the queue is
 * used up and no animation channel still runs.
 */
#include "ui/ui_clip_player.h"

#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "ui/ui_animations.h"

namespace entourage {

void CUIClipStep::Describe(engine::Fields& f) {
  f("AtSec", AtSec);
  f("Operation", Operation);
  f("Arguments", Arguments);
}

std::string CUIClipStep::Bind(std::string_view type_name) {
  engine::BoundCall call;
  std::string error = engine::BindOperation(type_name, Operation, Arguments, call);
  Bound = call.Op;
  BoundValues = std::move(call.Values);
  return error;
}

void CUIClipPlayer::Describe(engine::Fields& f) {
  f("Steps", Steps);
  f("PlayOnActivate", PlayOnActivate);
  f("OnClipFinished", OnClipFinished);
  f("Animations", Animations);
  f.Check("Steps", [this] { return BindSteps(); });
}

std::string CUIClipPlayer::BindSteps() {
  const CUIAnimations* animations = Animations.Get();
  // At load the reference may still be unset, since OnCreate fills it later; the steps are then
  // checked against the base type, and RunDueSteps binds again if the real type differs.
  const std::string_view type = animations ? animations->TypeName() : CUIAnimations::kTypeName;
  std::string errors;
  for (size_t i = 0; i < Steps.size(); ++i)
    if (std::string error = Steps[i].Bind(type); !error.empty())
      errors += (errors.empty() ? "" : "; ") + ("[" + std::to_string(i) + "] " + error);
  return errors;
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
  // Cleared before the bindings run, so that one which calls Play on this same player keeps its
  // new clip running.
  Playing = false;
  engine::InvokeBindings(OnClipFinished, *this, "OnClipFinished");
}

void CUIClipPlayer::Operations(engine::OpTable& ops) {
  ops("Play", &CUIClipPlayer::Play);
  ops("Stop", &CUIClipPlayer::Stop);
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
  // Stops at the first step not yet due, so a step listed out of order waits: with times 1 and
  // 0.5, both start at 1 s.
  while (NextStep < Steps.size() && Steps[NextStep].AtSec <= t) {
    CUIClipStep& step = Steps[NextStep++];
    if (!animations) continue;
    std::string error;
    if (!step.Bound || step.Bound->OwnerType != animations->TypeName())
      error = step.Bind(animations->TypeName());
    if (error.empty())
      step.Bound->Call(*animations, step.BoundValues);
    else
      engine::Log::Error("CUIClipPlayer on \"" + GetSceneObject().GetPath() +
                         "\": Steps: " + error + "; skipped");
  }
}

bool CUIClipPlayer::AnyChannelRunning() const {
  const CUIAnimations* a = Animations.Get();
  return a && (a->IsScaleAnimating() || a->IsTextAnimating() || a->IsFillAnimating() ||
               a->IsColorAnimating() || a->IsGroupAlphaAnimating());
}

}  // namespace entourage
