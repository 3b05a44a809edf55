/*
 * Answers how opaque an object is and whether it takes input by walking from it up through its
 * parents and combining the enabled groups on the way.
 */
#include "platform/ui/canvas_group.h"

#include <cmath>

#include "platform/engine/fields.h"
#include "platform/engine/scene_object.h"

namespace engine {

void CanvasGroup::Describe(Fields& f) {
  f("Alpha", Alpha);
  f("Interactable", Interactable);
  f("BlocksRaycasts", BlocksRaycasts);
  f("IgnoreParentGroups", IgnoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) {
  Alpha = std::isnan(alpha) ? 0.0f : std::fmin(std::fmax(alpha, 0.0f), 1.0f);
}

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1;
  for (const SceneObject* o = &object; o; o = o->GetParent()) {
    const CanvasGroup* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->IsEnabled()) continue;
    // Nested groups multiply, so 0.5 inside 0.5 gives 0.25. A group that ignores its parents still
    // applies its own alpha before the walk stops.
    alpha *= group->Alpha;
    if (group->IgnoreParentGroups) break;
  }
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->GetParent()) {
    const CanvasGroup* group = o->GetComponent<CanvasGroup>();
    if (!group || !group->IsEnabled()) continue;
    // Tested before IgnoreParentGroups, so a group's own refusal holds either way.
    if (!group->Interactable) return false;
    if (group->IgnoreParentGroups) break;
  }
  return true;
}

}  // namespace engine
