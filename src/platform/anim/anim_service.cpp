#include "platform/anim/anim_service.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace engine {

void AnimService::OnAfterFrameTicks() { Step(static_cast<float>(Owner.GetTime().GetDeltaTime())); }

void AnimService::Add(Animator& animator) {
  if (animator.Registered) return;
  animator.Registered = true;
  Animators.emplace_back(&animator);
}

size_t AnimService::AnimatorCount() const {
  return static_cast<size_t>(std::count_if(Animators.begin(), Animators.end(),
                                           [](const Ref<Animator>& r) { return bool(r); }));
}

void AnimService::Step(float dt) {
  // Animators created by event or behaviour code during the pass start next frame.
  const size_t count = Animators.size();
  bool gone = false;
  // The animators a few places ahead are asked for (a live one's memory only; a prefetch
  // changes nothing but when memory arrives).
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < count; ++i) {
    if (i + kAhead < count)
      if (const Animator* far = Animators[i + kAhead].Get()) {
        __builtin_prefetch(far);
        __builtin_prefetch(reinterpret_cast<const char*>(far) + 64);
      }
    if (i + kAhead / 2 < count)
      if (const Animator* near = Animators[i + kAhead / 2].Get())
        __builtin_prefetch(&near->GetSceneObject());
    Animator* a = Animators[i].Get();
    if (!a)
      gone = true;
    else if (a->IsActiveAndEnabled() && !a->IsDestroyQueued())
      a->Evaluate(dt);
  }
  if (gone)
    Animators.erase(std::remove_if(Animators.begin(), Animators.end(),
                                   [](const Ref<Animator>& r) { return !r; }),
                    Animators.end());
}

}  // namespace engine
