#include "platform/anim/anim_service.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace engine {

void AnimService::OnAfterFrameTicks() { Step(static_cast<float>(Owner.GetTime().GetDeltaTime())); }

void AnimService::Add(Animator& animator) {
  if (animator.Registered) return;
  animator.Registered = true;
  animator.Service = this;
  animator.ServiceSlot = Animators.size();
  Animators.emplace_back(&animator);
  Sleepers.push_back(nullptr);
}

size_t AnimService::AnimatorCount() const {
  return static_cast<size_t>(std::count_if(Animators.begin(), Animators.end(),
                                           [](const Ref<Animator>& r) { return bool(r); }));
}

size_t AnimService::SleepingCount() const { return Asleep; }

std::uint64_t AnimService::SkippedSince(std::uint64_t since, size_t slot) const {
  // Inside a pass, the animators behind the one being evaluated have had this pass's turn.
  const std::uint64_t done = InPass && slot >= PassSlot ? Steps - 1 : Steps;
  return done - since;
}

void AnimService::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < Animators.size(); ++i) {
    Animator* a = Animators[i].Get();
    if (!a) continue;
    a->ServiceSlot = out;
    Sleepers[out] = Sleepers[i];
    Animators[out++] = std::move(Animators[i]);
  }
  Animators.resize(out);
  Sleepers.resize(out);
}

void AnimService::Step(float dt) {
  // Animators created by event or behaviour code during the pass start next frame.
  const size_t count = Animators.size();
  bool gone = false;
  if (Dts.size() >= kDtHistory) {
    // Every sleeper's clip times brought up to now, so the history can start again.
    for (Animator* sleeper : Sleepers)
      if (sleeper) sleeper->CatchUp();
    Dts.clear();
    DtBase = Steps;
  }
  if (Dts.capacity() < kDtHistory) Dts.reserve(kDtHistory);
  ++Steps;
  Dts.push_back(dt);
  InPass = true;
  // After a component was added or removed anywhere (before the pass or during it, by the
  // code an event runs), each sleeper looks again for an event receiver on its object that
  // hears its clips.
  const std::uint64_t structure = Owner.GetStructureVersion();
  // The animators a few places ahead are asked for (a live one's memory only; a prefetch
  // changes nothing but when memory arrives).
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < count; ++i) {
    PassSlot = i;
    if (i + kAhead < count) {
      if (const Animator* sleeper = Sleepers[i + kAhead]) {
        __builtin_prefetch(sleeper);
      } else if (const Animator* far = Animators[i + kAhead].Get()) {
        __builtin_prefetch(far);
        __builtin_prefetch(reinterpret_cast<const char*>(far) + 64);
      }
    }
    if (Animator* sleeper = Sleepers[i]) {
      const bool same_structure = Owner.GetStructureVersion() == SeenStructure;
      if (sleeper->StillAsleep() && (same_structure || sleeper->Unheard())) continue;
      sleeper->Wake();
    }
    if (i + kAhead / 2 < count && !Sleepers[i + kAhead / 2])
      if (const Animator* near = Animators[i + kAhead / 2].Get())
        __builtin_prefetch(&near->GetSceneObject());
    Animator* a = Animators[i].Get();
    if (!a) {
      gone = true;
    } else if (a->IsActiveAndEnabled() && !a->IsDestroyQueued()) {
      a->Evaluate(dt);
      if (SleepAllowed && a->Quiet()) a->Sleep();
    }
  }
  InPass = false;
  SeenStructure = structure;
  if (gone) Compact();
}

}  // namespace engine
