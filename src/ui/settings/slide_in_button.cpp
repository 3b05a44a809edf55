/*
 * Slides a widget between its resting place and a place outside it, switches a group of objects
 * with their owner, and binds a button to a component found at run time. The slide captures both
 * positions on creation, moves to the outer one on the first frame, and is then driven by routines
 * that advance once a frame and set ButtonState when they finish. The button binding searches on
 * each frame tick until a matching component appears, then disables itself.
 */
#include "ui/settings/slide_in_button.h"

#include <string>

#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "ui/easing.h"

namespace entourage {

void CSlideInButton::Describe(engine::Fields& f) {
  f("SlideVector", SlideVector);
  f("TestIn", TestIn);
  f("TestOut", TestOut);
  f("ButtonState", ButtonState);
}

void CSlideInButton::Operations(engine::OpTable& ops) {
  ops("SlideIn", &CSlideInButton::SlideIn);
  ops("SlideOut", &CSlideInButton::SlideOut);
}

void CSlideInButton::OnCreate() {
  SlideInTransform = engine::RectTransform::Of(GetSceneObject());
  InPosition = GetSceneObject().GetPosition();
  if (const engine::RectTransform* rect = SlideInTransform.Get()) Size = rect->GetSize();
  // SlideVector counts in widget sizes: with {1, 0}, a size of 200 by 80 and a resting place at x
  // 300, the outer place is at x 500 with the same y.
  OutPosition = {InPosition.x + SlideVector.x * Size.x, InPosition.y + SlideVector.y * Size.y, 0};
}

void CSlideInButton::OnFirstFrame() { GetSceneObject().SetPosition(OutPosition); }

void CSlideInButton::OnFrameTick() {
  if (TestIn) {
    TestIn = false;
    SlideIn();
  }
  if (TestOut) {
    TestOut = false;
    SlideOut();
  }
}

float CSlideInButton::Delta() const {
  return static_cast<float>(GetWorld().GetTime().GetDeltaTime());
}

void CSlideInButton::SlideIn() {
  if (ButtonState != ESlideInButtonState::Disabled) return;
  StartRoutine(SlideInRoutine());
}

// Accepted only in the Enabled state, which SlideInRoutine sets at its end, so a call during a
// slide in is ignored.
void CSlideInButton::SlideOut() {
  if (ButtonState != ESlideInButtonState::Enabled) return;
  StartRoutine(SlideOutRoutine());
}

// t grows by 2 per second, so the slide lasts about half a second. With frames of 0.25 s it runs
// 0.5, 1, and the next frame sets the exact resting position, whatever the ease last gave.
engine::Routine CSlideInButton::SlideInRoutine() {
  float t = 0;
  for (;;) {
    t += 2 * Delta();
    GetSceneObject().SetPosition(OutPosition +
                                 (InPosition - OutPosition) * Easing::ElasticOutSmall(t));
    co_await engine::NextFrame();
    if (t >= 1) {
      GetSceneObject().SetPosition(InPosition);
      ButtonState = ESlideInButtonState::Enabled;
      co_return;
    }
  }
}

engine::Routine CSlideInButton::SlideOutRoutine() {
  float t = 0;
  for (;;) {
    if (t >= 1) {
      GetSceneObject().SetPosition(OutPosition);
      ButtonState = ESlideInButtonState::Disabled;
      co_return;
    }
    // At 3 per second the way out takes about a third of a second.
    t += 3 * Delta();
    GetSceneObject().SetPosition(InPosition + (OutPosition - InPosition) * Easing::InCubic(t));
    co_await engine::NextFrame();
  }
}

// ---- enable together -----------------------------------------------------------------------

void CEnableDisableTogether::Describe(engine::Fields& f) { f("Objects", Objects); }

void CEnableDisableTogether::OnActivate() { SetAll(true); }

void CEnableDisableTogether::OnDeactivate() { SetAll(false); }

void CEnableDisableTogether::SetAll(bool active) {
  for (const engine::Ref<engine::SceneObject>& object : Objects)
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

// ---- run-time button binding ---------------------------------------------------------------

void CButtonAddListenerInstance::Describe(engine::Fields& f) {
  f("TargetButton", TargetButton);
  f("TemplateMethod", TemplateMethod);
}

void CButtonAddListenerInstance::OnFirstFrame() {
  if (TemplateMethod.empty()) SetEnabled(false);
}

void CButtonAddListenerInstance::OnFrameTick() {
  if (SceneInstance) {
    SetEnabled(false);
    return;
  }
  if (TemplateMethod.empty()) return;
  const engine::UiBinding& entry = TemplateMethod.front();
  const engine::Component* pattern = entry.Target.Get();
  if (!pattern) return;
  const std::string_view type = pattern->TypeName();
  engine::Component* live = nullptr;
  // Looks for another active component with the same type name; the pattern itself is skipped, as
  // it only tells which type is wanted.
  for (engine::Component* c : GetWorld().FindObjectsOfType<engine::Component>())
    if (c != pattern && c->TypeName() == type && c->IsActiveAndEnabled()) {
      live = c;
      break;
    }
  if (!live) return;
  SceneInstance = live;
  engine::Button* button = TargetButton.Get();
  if (!button) return;
  engine::Ref<engine::Component> target = live;
  // The listener owns copies of the operation and arguments, and its target reference is checked
  // at each click, so a component that has gone is skipped.
  std::string operation = entry.Operation;
  std::vector<engine::OpValue> arguments = entry.Arguments;
  button->AddListener([target, operation, arguments]() {
    if (engine::Component* c = target.Get()) engine::CallOperation(*c, operation, arguments);
  });
}

}  // namespace entourage
