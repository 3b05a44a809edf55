// The hidden window that screenshot tests draw into, with the screen size set to its frame.
// Null where the machine has no OpenGL context: such tests skip.
#pragma once

#include <cstdlib>
#include <memory>

#include "platform/engine/screen.h"
#include "platform/window/window_front_end.h"

namespace entourage::test {

// The phone's shape unless a size is given.
inline std::unique_ptr<engine::WindowFrontEnd> OpenOffscreenWindow(int width = 0, int height = 0) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowOptions options;
  if (width > 0 && height > 0) {
    options.Width = width;
    options.Height = height;
  }
  options.Visible = false;
  options.ShowOverlay = false;
  std::unique_ptr<engine::WindowFrontEnd> front = engine::WindowFrontEnd::Open(options);
  if (front) engine::Screen::Get().SetSize(front->GetWidth(), front->GetHeight());
  return front;
}

}  // namespace entourage::test
