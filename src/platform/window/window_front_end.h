// The window front end: an SDL2 window with an OpenGL 3.3 core context, the world drawn
// through the main camera, Dear ImGui for canvases and the development overlay, window
// input, and screenshots of what the player sees.
//
// The game loop:
//   auto front = WindowFrontEnd::Open(options);     // null when no window can be made
//   world.GetInput().SetSource(&front->GetInput());
//   while (!world.IsQuitRequested()) { world.Step(real_dt); front->Render(world); front->Present();
//   }
// A frame is drawn into an offscreen buffer and copied to the window, so Screenshot and
// CaptureFrame read the last rendered frame whether or not it has been presented.
// One front end at a time (Dear ImGui has one context). Destroy it after the world stops
// sampling its input.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct SDL_Window;

namespace engine {

class Texture;
class WindowInput;
class World;
class WorldPainter;
class EffectsPainter;
class CanvasPainter;
class UiService;
class InputSource;

struct WindowOptions {
  std::string Title = "Entourage";
  int Width = 540;  // a phone held upright
  int Height = 960;
  // false: a hidden window (screenshots, tests); with no display the offscreen video driver
  // is used, so no X server is needed.
  bool Visible = true;
  bool VSync = true;
  bool ShowOverlay = false;  // the development overlay (frame time); F1 toggles it
  // false: canvases keep the text measure the world has without a window, so a run that is
  // shown lays out its text exactly as the same run headless does.
  bool MeasureText = true;
  std::string FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class WindowFrontEnd {
  struct PassKey {
    explicit PassKey() = default;
  };

 public:
  // Called between ImGui::NewFrame and ImGui::Render, after the world is drawn: canvases draw
  // with ImGui draw lists here.
  using Drawer = std::function<void(World&)>;
  using DrawerId = int;

  // Whether a real display exists (DISPLAY or WAYLAND_DISPLAY set and SDL can open it).
  static bool DisplayAvailable();
  // The window, or null (with the reason logged) when it cannot be made.
  static std::unique_ptr<WindowFrontEnd> Open(const WindowOptions& options = {});

  explicit WindowFrontEnd(PassKey);
  ~WindowFrontEnd();
  WindowFrontEnd(const WindowFrontEnd&) = delete;
  WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

  InputSource& GetInput();
  // The drawable size in pixels: the screen size the game sees.
  int GetWidth() const;
  int GetHeight() const;
  // Resizes the window (the game's "set resolution"); the next frame renders at the new size.
  void SetSize(int width, int height);

  // Draws the world, the overlay and every drawer into the frame.
  void Render(World& world);
  // Shows the frame in the window.
  void Present();
  // The last rendered frame as a PNG file. False (logged) without a frame or on a write error.
  bool Screenshot(const std::string& png_path);
  // The last rendered frame, rows from the bottom; null without a frame.
  std::unique_ptr<Texture> CaptureFrame();

  DrawerId AddOverlayDrawer(Drawer drawer);
  void RemoveOverlayDrawer(DrawerId id);
  void SetOverlayVisible(bool visible) { OverlayVisible = visible; }
  bool IsOverlayVisible() const { return OverlayVisible; }

  // DejaVu Sans at a large size, for canvas text (scale it down with the draw list's size).
  ImFont* GetTextFont() const { return TextFont; }
  static constexpr float kTextFontSize = 48;
  // Draws every frame at this size, whatever the window's, and scales it to the window
  // (0, 0: the window's own size). The canvases are laid out for the size drawn, so a run
  // shown this way is the same run as a headless one on a screen of that size.
  void SetRenderSize(int width, int height);
  // Mesh renderers drawn in the last frame.
  size_t GetDrawnCount() const;

 private:
  bool Init(const WindowOptions& options);
  bool InitImGui(const WindowOptions& options);
  bool EnsureFrameBuffer(int width, int height);
  void ReleaseFrameBuffer();
  void DrawOverlay(World& world);

  SDL_Window* Window = nullptr;
  void* GlContext = nullptr;
  bool VideoStarted = false;
  bool ImGuiStarted = false;
  std::unique_ptr<WorldPainter> Painter;
  std::unique_ptr<EffectsPainter> Effects;  // polylines and post-processing
  std::unique_ptr<CanvasPainter> Canvases;
  UiService* MeasuredUi = nullptr;  // the UI service whose text measurer is ours
  std::unique_ptr<WindowInput> InputState;
  unsigned FrameBuffer = 0, ColourBuffer = 0, DepthBuffer = 0;
  int FrameWidth = 0, FrameHeight = 0;
  int RenderWidth = 0, RenderHeight = 0;
  bool FrameRendered = false;
  struct DrawerEntry {
    DrawerId Id = 0;
    Drawer Draw;
    bool Removed = false;
  };
  // Entries stay put while Render calls them, so a drawer may add or remove drawers.
  std::vector<std::unique_ptr<DrawerEntry>> Drawers;
  bool CallingDrawers = false;
  DrawerId NextDrawerId = 1;
  bool OverlayVisible = true;
  bool MeasureText = true;
  ImFont* TextFont = nullptr;
  std::uint64_t LastRenderCounter = 0;
  double SmoothedFrameSeconds = 0;
};

}  // namespace engine
