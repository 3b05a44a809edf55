// A thumb on the floating joystick, held the way a player holds it: it goes down on a free
// spot of the joystick's area near a home point and then pushes past the stick's reach in the
// direction asked, so the character walks at full speed. A press the joystick has not taken
// two frames later (it landed on the HUD, or the joystick was off) is lifted to be tried
// again, and a new press waits until the finger has been up for a frame.
#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/input.h"

namespace engine {
class VirtualJoystick;
class World;
}  // namespace engine

namespace entourage {

// What the thumb did this frame.
enum class EThumb { Pushing, PressedDown, Lifted, NotTaken, NoRoom };

class CStickThumb {
 public:
  static constexpr float kOverreach = 1.25f;  // of the stick's reach, so the push is full

  // Sets this frame's pointer in `frame`. `home` is in screen pixels; `direction` is in
  // screen axes (the stick's x walks the character along world x, its y along world z).
  EThumb Push(engine::World& world, const engine::VirtualJoystick& joystick, glm::vec2 home,
              glm::vec2 direction, engine::InputFrame& frame);
  void Lift(engine::InputFrame& frame);

  bool IsDown() const { return Down; }
  glm::vec2 GetOrigin() const { return Origin; }

 private:
  bool Down = false;
  int Frames = 0;
  glm::vec2 Origin{0, 0};
};

// The joystick's reach in screen pixels, measured as the joystick measures it.
float StickReachPixels(const engine::VirtualJoystick& joystick);

}  // namespace entourage
