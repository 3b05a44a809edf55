// The floating on-screen joystick. A press inside the joystick's own rect (its area) that
// does not land on other UI puts the background where the finger went down; while the finger
// stays down the handle follows the drag up to the background's radius (times HandleRange),
// and the axes read the drag over that radius: each -1..1, the direction's length at most 1,
// zero inside the dead zone. Releasing recentres the handle and zeroes the axes.
//
// The joystick's own graphics never stop a press (the UI service lets presses through them),
// so a full-screen joystick area does not count as UI for IsPointerOverUi.
// Switching the component off (SetEnabled(false)) or deactivating it releases it at once;
// while off it reads no input. A press that began while it was off is ignored.
// SetGraphicsVisible switches the background and handle images; with HideWhenReleased they
// also show only while the joystick is held. The background is drawn as a ring outline
// (BackgroundSprite) and the handle as a filled knob (HandleSprite), unless their images name
// sprites of their own.
// The UI service updates every joystick before the frame ticks, so readers see this frame's
// input whatever their tick order.
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/object.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class Input;
class UiService;

ENGINE_ENUM(EJoystickAxis, Both, Horizontal, Vertical)

class VirtualJoystick final : public Component {
  ENGINE_TYPE(VirtualJoystick)
 public:
  Ref<RectTransform> Background;
  Ref<RectTransform> Handle;
  float HandleRange = 1;
  float DeadZone = 0;
  EJoystickAxis AxisOptions = EJoystickAxis::Both;
  bool HideWhenReleased = true;
  std::string BackgroundSprite = "Ring";
  std::string HandleSprite = "Disc";

  void Describe(Fields& f) override;
  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;

  float Horizontal() const { return Value.x; }
  float Vertical() const { return Value.y; }
  glm::vec2 Direction() const { return Value; }
  bool IsHeld() const { return Held; }

  void SetGraphicsVisible(bool visible);
  bool AreGraphicsVisible() const { return GraphicsVisible; }

  // Engine side: the UI service calls this once per frame for an active, enabled joystick.
  void UpdateFromInput(const Input& input, const UiService& ui);

 private:
  void Begin(glm::vec2 screen_point);
  void Release();
  void Follow(glm::vec2 screen_point);
  void ShowGraphics();
  float RadiusUnits() const;  // in the background's own units

  glm::vec2 Value{0, 0};
  glm::vec2 Origin{0, 0};
  bool Held = false;
  bool GraphicsVisible = true;
};

}  // namespace engine
