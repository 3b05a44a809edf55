/*
 * Holds the screen's size and mode and tells listeners when they change. The game's request and
 * the front end's report both go through Apply, which notifies only on a real difference. A
 * listener may add or remove listeners or change the size during its call, so removal then only
 * blanks an entry, and the outermost Notify compacts the list.
 */
#include "platform/engine/screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace engine {

Screen& Screen::Get() {
  static Screen screen;
  return screen;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
  if (width < 1 || height < 1) {
    Log::Error("Screen: SetResolution(" + std::to_string(width) + ", " + std::to_string(height) +
               ") is not a size; the screen stays " + std::to_string(Width) + " x " +
               std::to_string(Height));
    return;
  }
  // Stored before Apply, so listeners already see the new request; asking for the current size
  // still records it but notifies no one.
  Requested = Resolution{width, height, fullscreen};
  Apply(width, height, fullscreen);
}

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) return;  // a minimised window keeps its last size
  Apply(width, height, FullScreen);
}

void Screen::SetDpi(float dpi) {
  if (dpi > 0 && std::isfinite(dpi)) Dpi = dpi;
}

void Screen::Apply(int width, int height, bool fullscreen) {
  if (width == Width && height == Height && fullscreen == FullScreen) return;
  Width = width;
  Height = height;
  FullScreen = fullscreen;
  Notify();
}

int Screen::AddChangeListener(Listener listener, Object* owner) {
  const int id = NextListenerId++;
  Listeners.push_back({id, std::move(listener), Ref<Object>(owner), owner != nullptr});
  return id;
}

void Screen::RemoveChangeListener(int id) {
  for (Subscription& s : Listeners)
    if (s.Id == id) s.Call = nullptr;  // compacted after notifying, so a listener may remove itself
  if (NotifyDepth == 0) std::erase_if(Listeners, [](const Subscription& s) { return !s.Call; });
}

void Screen::Notify() {
  ++NotifyDepth;
  // Indexed, re-reading the size: a listener may add another while we walk.
  for (size_t i = 0; i < Listeners.size(); ++i) {
    // Owned tells a destroyed owner from a listener that never had one, as both read as null.
    if (Listeners[i].Owned && !Listeners[i].Owner) Listeners[i].Call = nullptr;
    if (!Listeners[i].Call) continue;
    Listener call = Listeners[i].Call;  // the entry may move if the listener adds one
    call(*this);
  }
  if (--NotifyDepth == 0) std::erase_if(Listeners, [](const Subscription& s) { return !s.Call; });
}

// Calls no listener. NextListenerId keeps counting, so an old id matches no later subscription.
void Screen::Reset() {
  Width = kDefaultWidth;
  Height = kDefaultHeight;
  Dpi = kDefaultDpi;
  FullScreen = true;
  Requested.reset();
  Listeners.clear();
}

}  // namespace engine
