// The screen the game draws on: its size in pixels, the resolution the game asked for, its
// DPI, and what kind of platform the game runs on.
//
// Headless runs see a portrait phone, 1080 x 1920. The game's SetResolution is recorded and
// takes effect at once here; the window front end listens for changes, applies the request if
// it wants to, and reports the size it really has with SetSize. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;
  static constexpr float kDefaultDpi = 400;  // a 5.5 inch phone at 1080 x 1920

  struct Resolution {
    int Width = 0;
    int Height = 0;
    bool FullScreen = false;
    bool operator==(const Resolution&) const = default;
  };
  using Listener = std::function<void(const Screen&)>;

  // The one screen of the run.
  static Screen& Get();

  int GetWidth() const { return Width; }
  int GetHeight() const { return Height; }
  float GetDpi() const { return Dpi; }
  bool IsFullScreen() const { return FullScreen; }

  // The game asks for a resolution. Sizes below 1 are logged and ignored.
  void SetResolution(int width, int height, bool fullscreen);
  // The last resolution the game asked for, if any.
  std::optional<Resolution> GetRequestedResolution() const { return Requested; }

  // Front end side: the drawable area really is this big (a resized window, a rotated phone).
  void SetSize(int width, int height);
  void SetDpi(float dpi);

  // Called after every change of size or full-screen mode. A listener with an owner is
  // dropped, uncalled, once the owner is destroyed. Returns an id for RemoveChangeListener.
  int AddChangeListener(Listener listener, Object* owner = nullptr);
  void RemoveChangeListener(int id);

  // This build runs on desktops only: packaged files are plain files.
  static constexpr bool IsMobilePlatform() { return false; }
  // There is no editing preview: whenever code runs, the game runs.
  static constexpr bool IsRunningGame() { return true; }

  // Back to the headless defaults with no listeners and no request (tests, front end restarts).
  void Reset();

 private:
  struct Subscription {
    int Id = 0;
    Listener Call;
    Ref<Object> Owner;
    bool Owned = false;
  };
  void Apply(int width, int height, bool fullscreen);
  void Notify();

  int Width = kDefaultWidth;
  int Height = kDefaultHeight;
  float Dpi = kDefaultDpi;
  bool FullScreen = true;
  std::optional<Resolution> Requested;
  std::vector<Subscription> Listeners;
  int NextListenerId = 1;
  int NotifyDepth = 0;
};

}  // namespace engine
