/*
 * Turns SDL events into the input state the world samples. Handle folds each event, in queue
 * order, into running state for keys and the pointer, and latches new presses; Sample drains the
 * queue, copies that state out and clears the latches. Positions are in drawable pixels with the
 * origin at the bottom left. Application events, the F1 request and the sampled flag wait until
 * their Take method collects them.
 */
#include "platform/window/window_input.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>

namespace engine {
namespace {

Key KeyFromSdl(SDL_Keycode k) {
  // Letters and digits map by offset, so Key must keep A to Z and Alpha0 to Alpha9 in unbroken
  // runs: SDLK_c gives Key::A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    case SDLK_LGUI:
      return Key::LeftCommand;
    case SDLK_RGUI:
      return Key::RightCommand;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    default:
      return Key::None;
  }
}

}  // namespace

void WindowInput::Sample(std::uint64_t, const InputFrame&, InputFrame& out) {
  Pump();
  // A tap whose press and release are both drained by this Pump has left Held again, but its latch
  // reports it as down for this one sample.
  out.Held = Held | PressedSinceSample;
  out.PointerDown = PointerDown || PointerPressedSinceSample;
  out.PointerPosition = PointerPosition;
  out.QuitRequested = Quit;
  // Cleared only after the copy, so presses taken in by a Pump outside Sample also last until the
  // next sample. Quit has no such reset and stays set once raised.
  PressedSinceSample.reset();
  PointerPressedSinceSample = false;
  Sampled = true;
}

void WindowInput::TakeApplicationEvents(std::vector<ApplicationEvent>& out) {
  out.insert(out.end(), AppEvents.begin(), AppEvents.end());
  AppEvents.clear();
}

void WindowInput::Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
}

void WindowInput::Handle(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  switch (event.type) {
    case SDL_QUIT:
      Quit = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) Quit = true;
      // Keys let go while another window had focus would otherwise stay held.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      if (event.window.event == SDL_WINDOWEVENT_MINIMIZED)
        AppEvents.push_back(ApplicationEvent::Paused);
      if (event.window.event == SDL_WINDOWEVENT_RESTORED)
        AppEvents.push_back(ApplicationEvent::Resumed);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        AppEvents.push_back(ApplicationEvent::FocusGained);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        AppEvents.push_back(ApplicationEvent::FocusLost);
      break;
    case SDL_KEYDOWN: {
      // F1 has no entry in KeyFromSdl, so it never reaches Held. Ignoring repeats keeps a long
      // press to one request.
      if (event.key.keysym.sym == SDLK_F1 && !event.key.repeat) OverlayToggle = true;
      const Key key = KeyFromSdl(event.key.keysym.sym);
      // A repeat from a key still down after ReleaseAll would otherwise set Held again.
      if (key == Key::None || event.key.repeat) break;
      Held.set(static_cast<size_t>(key));
      PressedSinceSample.set(static_cast<size_t>(key));
      break;
    }
    case SDL_KEYUP: {
      const Key key = KeyFromSdl(event.key.keysym.sym);
      if (key != Key::None) Held.reset(static_cast<size_t>(key));
      break;
    }
    case SDL_MOUSEMOTION:
      // Touch is read from the finger events below; SDL's copies of them are skipped.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      PointerPosition = ToScreen(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      PointerPosition = ToScreen(event.button.x, event.button.y);
      PointerDown = true;
      PointerPressedSinceSample = true;
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
      PointerPosition = ToScreen(event.button.x, event.button.y);
      PointerDown = false;
      break;
    // The first finger down is the pointer until it lifts; other fingers meanwhile are ignored.
    case SDL_FINGERDOWN:
      if (HasFinger) break;
      HasFinger = true;
      Finger = event.tfinger.fingerId;
      PointerPosition = FingerToScreen(event.tfinger.x, event.tfinger.y);
      PointerDown = true;
      PointerPressedSinceSample = true;
      break;
    case SDL_FINGERMOTION:
      if (!HasFinger || event.tfinger.fingerId != Finger) break;
      PointerPosition = FingerToScreen(event.tfinger.x, event.tfinger.y);
      break;
    case SDL_FINGERUP:
      if (!HasFinger || event.tfinger.fingerId != Finger) break;
      PointerPosition = FingerToScreen(event.tfinger.x, event.tfinger.y);
      PointerDown = false;
      // Only a new SDL_FINGERDOWN sets HasFinger, so a finger already resting on the screen does
      // not take over as the pointer.
      HasFinger = false;
      break;
    default:
      break;
  }
}

bool WindowInput::TakeOverlayToggle() {
  const bool toggle = OverlayToggle;
  OverlayToggle = false;
  return toggle;
}

bool WindowInput::TakeSampled() {
  const bool sampled = Sampled;
  Sampled = false;
  return sampled;
}

// The since-sample latches are kept, so a press just before focus was lost still reaches the next
// sample. With HasFinger cleared, a finger still down is ignored until it touches again.
void WindowInput::ReleaseAll() {
  Held.reset();
  PointerDown = false;
  HasFinger = false;
}

glm::vec2 WindowInput::FingerToScreen(float x, float y) const {
  // Fingers arrive as fractions of the window, top left.
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(Window, &dw, &dh);
  // y is flipped: 0.25 from the top of a drawable 960 high gives 720.
  return {x * static_cast<float>(dw), (1.0f - y) * static_cast<float>(dh)};
}

glm::vec2 WindowInput::ToScreen(int x, int y) const {
  // Window coordinates (top left, in points) to screen pixels (bottom left); they differ on
  // high-density displays.
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(Window, &ww, &wh);
  SDL_GL_GetDrawableSize(Window, &dw, &dh);
  // A window without area gives no scale to divide by; the point is then returned unscaled and
  // unflipped.
  if (ww <= 0 || wh <= 0) return {static_cast<float>(x), static_cast<float>(y)};
  const float sx = static_cast<float>(dw) / ww, sy = static_cast<float>(dh) / wh;
  // With a 540 by 960 window and a 1080 by 1920 drawable, both scales are 2 and (100, 200) becomes
  // (200, 1520).
  return {x * sx, (wh - y) * sy};
}

}  // namespace engine
