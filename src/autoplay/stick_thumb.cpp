/*
 * Writes one frame of pointer input per Push call, with Down and Frames as the state carried
 * between calls. A finger that is up asks FindJoystickPressPoint for a spot and presses there;
 * later calls hold it down, offset from that Origin by the stick's reach. Lift clears the state,
 * so the next press searches for a spot again.
 */
#include "autoplay/stick_thumb.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

#include "autoplay/ui_finder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/virtual_joystick.h"

namespace entourage {

namespace {
constexpr float kUnitsWithoutBackground = 100;
}  // namespace

float StickReachPixels(const engine::VirtualJoystick& joystick) {
  const engine::RectTransform* background = joystick.Background.Get();
  const engine::RectTransform* measured =
      background ? background : engine::RectTransform::Of(joystick.GetSceneObject());
  // A background 200 units wide with HandleRange 1 reaches 100 units; at 2 pixels per unit that is
  // 200 pixels, which Push stretches to 250.
  const float units = background ? background->GetSize().x * 0.5f * joystick.HandleRange
                                 : kUnitsWithoutBackground * joystick.HandleRange;
  const float pixels_per_unit =
      measured ? glm::length(glm::vec2(measured->ComputeFrame().World[0])) : 1.0f;
  const float reach = units * pixels_per_unit;
  // A NaN, infinite or near-zero reach would leave the pointer nowhere useful, so 100 pixels
  // stands in.
  return std::isfinite(reach) && reach > 1 ? reach : kUnitsWithoutBackground;
}

EThumb CStickThumb::Push(engine::World& world, const engine::VirtualJoystick& joystick,
                         glm::vec2 home, glm::vec2 direction, engine::InputFrame& frame) {
  // Frames is 0 at the press and grows with each push, so the third call after the press is the
  // first that can give up.
  if (Down && Frames >= 2 && !joystick.IsHeld()) {
    Lift(frame);
    return EThumb::NotTaken;
  }
  if (!Down && frame.PointerDown) {
    Lift(frame);  // a press only starts the joystick when the finger was up before
    return EThumb::Lifted;
  }
  if (!Down) {
    const std::optional<glm::vec2> press = FindJoystickPressPoint(world, joystick, home);
    if (!press) return EThumb::NoRoom;
    Down = true;
    Frames = 0;
    Origin = *press;
    frame.PointerDown = true;
    frame.PointerPosition = Origin;
    return EThumb::PressedDown;
  }
  ++Frames;
  frame.PointerDown = true;
  frame.PointerPosition = Origin + direction * StickReachPixels(joystick) * kOverreach;
  return EThumb::Pushing;
}

void CStickThumb::Lift(engine::InputFrame& frame) {
  frame.PointerDown = false;
  Down = false;
}

}  // namespace entourage
