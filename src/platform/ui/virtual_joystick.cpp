/*
 * Turns pointer input into a two-axis value while a press is held. Between OnActivate and
 * OnDeactivate the joystick is registered with the UI service, and UpdateFromInput moves it
 * between two states kept in Held: Begin fixes Origin, Follow turns the distance from Origin into
 * Value and a handle position, and Release clears both. ShowGraphics works out image visibility
 * from Held and GraphicsVisible, so it has to run after either changes.
 */
#include "platform/ui/virtual_joystick.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

#include "platform/engine/fields.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_service.h"

namespace engine {

namespace {
constexpr float kRadiusWithoutBackground = 100;  // canvas units
}

void VirtualJoystick::Describe(Fields& f) {
  f("Background", Background);
  f("Handle", Handle);
  f("HandleRange", HandleRange);
  f("DeadZone", DeadZone);
  f("AxisOptions", AxisOptions);
  f("HideWhenReleased", HideWhenReleased);
  f("BackgroundSprite", BackgroundSprite);
  f("HandleSprite", HandleSprite);
}

void VirtualJoystick::OnCreate() {
  // An image that already names a sprite keeps it; only an empty name takes the joystick's
  // default.
  for (auto [part, sprite] : {std::pair{&Background, &BackgroundSprite}, {&Handle, &HandleSprite}})
    if (RectTransform* rect = part->Get())
      if (Image* image = rect->GetComponent<Image>(); image && image->GetSprite().empty())
        image->SetSprite(*sprite);
  ShowGraphics();
}

void VirtualJoystick::OnActivate() {
  if (UiService* ui = GetWorld().GetService<UiService>()) ui->AddJoystick(*this);
}

void VirtualJoystick::OnDeactivate() {
  Release();
  if (UiService* ui = GetWorld().GetService<UiService>()) ui->RemoveJoystick(*this);
}

void VirtualJoystick::SetGraphicsVisible(bool visible) {
  GraphicsVisible = visible;
  ShowGraphics();
}

void VirtualJoystick::ShowGraphics() {
  const bool show = GraphicsVisible && (Held || !HideWhenReleased);
  for (const Ref<RectTransform>* part : {&Background, &Handle})
    if (RectTransform* rect = part->Get())
      if (Image* image = rect->GetComponent<Image>()) image->SetEnabled(show);
}

void VirtualJoystick::UpdateFromInput(const Input& input, const UiService& ui) {
  // A new press falls through to Follow in the same frame with the pointer still at Origin, so
  // Value starts at zero. If the pointer is already up again, Release ends the hold at once.
  if (!Held) {
    if (!input.WasPointerPressed()) return;
    const glm::vec2 p = input.GetPointerPosition();
    const RectTransform* area = GetComponent<RectTransform>();
    if (!area || !area->ContainsScreenPoint(p) || ui.IsPointerOverUi()) return;
    Begin(p);
  }
  if (!input.IsPointerHeld()) {
    Release();
    return;
  }
  Follow(input.GetPointerPosition());
}

void VirtualJoystick::Begin(glm::vec2 screen_point) {
  Held = true;
  Origin = screen_point;
  if (RectTransform* background = Background.Get()) background->SetScreenPosition(screen_point);
  ShowGraphics();
}

void VirtualJoystick::Release() {
  const bool was_held = Held;
  Held = false;
  Value = {0, 0};
  if (RectTransform* handle = Handle.Get()) handle->SetAnchoredPosition({0, 0});
  if (was_held) ShowGraphics();
}

float VirtualJoystick::RadiusUnits() const {
  if (const RectTransform* background = Background.Get())
    return background->GetSize().x * 0.5f * HandleRange;
  return kRadiusWithoutBackground * HandleRange;
}

// With a 200-unit-wide background, HandleRange 1 and 2 pixels per unit, the radius is 200 pixels:
// dragging 50 pixels right reads 0.25 and moves the handle 25 units, while 300 pixels gives 1.5,
// cut to 1.
void VirtualJoystick::Follow(glm::vec2 screen_point) {
  // Pixels per unit of the rect the radius is measured in.
  const RectTransform* measured = Background ? Background.Get() : GetComponent<RectTransform>();
  const RectFrame frame = measured ? measured->ComputeFrame() : RectFrame{};
  const float pixels_per_unit = glm::length(glm::vec2(frame.World[0]));
  const float radius_units = RadiusUnits();
  const float radius_pixels = radius_units * pixels_per_unit;
  glm::vec2 drag{0, 0};
  // A collapsed or non-finite radius leaves the drag at zero instead of dividing by it.
  if (radius_pixels > 1e-6f && std::isfinite(radius_pixels))
    drag = (screen_point - Origin) / radius_pixels;
  if (AxisOptions == EJoystickAxis::Horizontal) drag.y = 0;
  if (AxisOptions == EJoystickAxis::Vertical) drag.x = 0;
  const float length = glm::length(drag);
  if (length > 1) drag /= length;
  if (RectTransform* handle = Handle.Get()) handle->SetAnchoredPosition(drag * radius_units);
  // The dead zone cuts without rescaling: at DeadZone 0.2, a length of 0.25 still reads 0.25. The
  // handle moves even inside it.
  Value = length < DeadZone || length == 0 ? glm::vec2(0) : drag;
}

}  // namespace engine
