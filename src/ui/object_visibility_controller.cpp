/*
 * Hides and shows a list of objects through two independent means, their active flags and their
 * local scale. The setters write the flags at once and store IsVisible, which the late tick turns
 * into scales. The scales recorded at creation are the only source for restoring a hidden object's
 * size.
 */
#include "ui/object_visibility_controller.h"

#include "platform/engine/input.h"
#include "platform/engine/world.h"

namespace entourage {

void CObjectVisibilityController::Describe(engine::Fields& f) {
  f("OverrideGamePlayVisibility", OverrideGamePlayVisibility);
  f("ProcessUserInput", ProcessUserInput);
  f("InitialVisibility", InitialVisibility);
  f("ObjectList", ObjectList);
  f("ObjectListInitialPositions", ObjectListInitialPositions);
  f("IsVisible", IsVisible);
}

void CObjectVisibilityController::OnCreate() {
  // Recording must come before the first ApplyScales, which may zero the scales; read later, a
  // hidden object would be stored as size 0.
  ObjectListInitialPositions.assign(ObjectList.size(), glm::vec3(1, 1, 1));
  for (size_t i = 0; i < ObjectList.size(); ++i)
    if (const engine::SceneObject* o = ObjectList[i].Get())
      ObjectListInitialPositions[i] = o->GetLocalScale();
  SetIsVisible(InitialVisibility);
}

void CObjectVisibilityController::OnFrameTick() {
  if (!ProcessUserInput) return;
  const engine::Input& input = GetWorld().GetInput();
  if (!input.IsHeld(engine::Key::RightShift) || !input.WasPressed(engine::Key::O)) return;
  // Only the scale changes here. The active flags stay as they were, so a second press brings back
  // the same picture.
  IsVisible = !IsVisible;
  ApplyScales();
}

// Reapplied each late tick, so a scale written to a listed object earlier in the frame does not
// last.
void CObjectVisibilityController::OnLateFrameTick() { ApplyScales(); }

void CObjectVisibilityController::SetIsVisible(bool val) {
  IsVisible = val;
  SetActiveFlags(val);
}

void CObjectVisibilityController::SetIsVisibleAtGamePlay(bool val) {
  // With the override set and val true, the objects become active but IsVisible is false, so they
  // stay at scale 0.
  IsVisible = val && !OverrideGamePlayVisibility;
  SetActiveFlags(val);
}

void CObjectVisibilityController::SetActiveFlags(bool val) {
  for (const auto& ref : ObjectList)
    if (engine::SceneObject* o = ref.Get()) o->SetActive(val);
}

void CObjectVisibilityController::ApplyScales() {
  // An object listed after creation has no recorded scale: shown, it keeps the one it has.
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    engine::SceneObject* o = ObjectList[i].Get();
    if (!o) continue;
    if (!IsVisible) {
      o->SetLocalScale({0, 0, 0});
    } else if (i < ObjectListInitialPositions.size()) {
      o->SetLocalScale(ObjectListInitialPositions[i]);
    }
  }
}

}  // namespace entourage
