// Input from the window: SDL keyboard, mouse (the left button is the primary pointer), touch
// (the first finger down is the pointer; more fingers change nothing) and the close button. Events
// are drained whenever the world samples input (and by the front end when nothing sampled since the
// last frame, so the window stays responsive under a replay). A press and release that fall inside
// one frame still show as held for that frame, so quick taps are never lost.
#pragma once

#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>

#include "platform/engine/input.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class WindowInput final : public InputSource {
 public:
  explicit WindowInput(SDL_Window* window) : Window(window) {}

  void Sample(std::uint64_t frame, const InputFrame& previous, InputFrame& out) override;
  void TakeApplicationEvents(std::vector<ApplicationEvent>& out) override;

  // Drains the SDL event queue (ImGui sees every event too).
  void Pump();
  void Handle(const SDL_Event& event);

  // True once since the last call when the player asked for the development overlay (F1).
  bool TakeOverlayToggle();
  // True once since the last call when Sample ran.
  bool TakeSampled();

 private:
  glm::vec2 ToScreen(int x, int y) const;
  glm::vec2 FingerToScreen(float x, float y) const;
  void ReleaseAll();

  SDL_Window* Window;
  std::bitset<static_cast<size_t>(Key::Count)> Held;
  std::bitset<static_cast<size_t>(Key::Count)> PressedSinceSample;
  bool PointerDown = false;
  bool PointerPressedSinceSample = false;
  bool HasFinger = false;
  std::int64_t Finger = 0;  // SDL's finger id
  glm::vec2 PointerPosition{0, 0};
  bool Quit = false;
  bool OverlayToggle = false;
  bool Sampled = false;
  std::vector<ApplicationEvent> AppEvents;
};

}  // namespace engine
