/*
 * SwitchOn and SwitchOff set IsOn before they call Paint, which picks the colour from it; code
 * that writes IsOn directly must repaint itself.
 */
#include "kit/lamp.h"

#include "platform/engine/fields.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"

namespace entourage {

void CLamp::Describe(engine::Fields& f) {
  f("OnColor", OnColor);
  f("OffColor", OffColor);
  f("IsOn", IsOn);
}

void CLamp::Operations(engine::OpTable& ops) {
  ops("SwitchOn", &CLamp::SwitchOn);
  ops("SwitchOff", &CLamp::SwitchOff);
  ops("Toggle", &CLamp::Toggle);
}

void CLamp::OnCreate() { Paint(); }

// Counts calls, not changes: lighting a lit lamp raises TimesLit again, while one created lit
// starts at zero.
void CLamp::SwitchOn() {
  IsOn = true;
  ++TimesLit;
  Paint();
}

void CLamp::SwitchOff() {
  IsOn = false;
  Paint();
}

void CLamp::Toggle() {
  if (IsOn)
    SwitchOff();
  else
    SwitchOn();
}

void CLamp::Paint() {
  if (engine::Renderer* renderer = GetSceneObject().GetComponent<engine::Renderer>())
    renderer->Color = IsOn ? OnColor : OffColor;
}

}  // namespace entourage
