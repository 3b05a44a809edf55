/*
 * Runs a window that shows the world: each frame is drawn into an offscreen frame buffer and then
 * copied to the window. Open makes the object and calls Init, which starts SDL video, the window,
 * the GL context, the function table, the painters, ImGui and the frame buffer, in an order where
 * later parts find the earlier ones they need. After that Render draws a frame into the back
 * buffer and Present shows it. CaptureFrame and Screenshot read the offscreen buffer, so they need
 * a Render but no Present. The destructor also clears up after an Init that stopped halfway.
 */
#include "platform/window/window_front_end.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/texture.h"
#include "platform/sdk/haptics_device.h"
#include "platform/ui/ui_service.h"
#include "platform/window/canvas_painter.h"
#include "platform/window/effects_painter.h"
#include "platform/window/gl_api.h"
#include "platform/window/window_input.h"
#include "platform/window/world_painter.h"

namespace engine {
namespace {

// A visible window keeps the phone's shape but is scaled down to fit the screen it opens on;
// a hidden one keeps its size, so screenshots do not depend on the machine.
void FitToDisplay(bool visible, int& width, int& height) {
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas.
  return;
#endif
  SDL_Rect usable;
  if (!visible || SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
  const float room = 0.92f;
  // The smaller ratio wins, so both sides fit and the shape is kept. With 1366x728 usable and a
  // 540x960 window, the height gives 0.92 * 728 / 960 = 0.698 and the width 2.33, so the window
  // opens at 376x669. The 1.0 keeps a small window from being enlarged.
  const float scale =
      std::min({1.0f, room * static_cast<float>(usable.w) / static_cast<float>(width),
                room * static_cast<float>(usable.h) / static_cast<float>(height)});
  if (scale >= 1.0f || scale <= 0.0f) return;
  width = std::max(1, static_cast<int>(static_cast<float>(width) * scale));
  height = std::max(1, static_cast<int>(static_cast<float>(height) * scale));
}

constexpr float kOverlayFontSize = 17;

// A variable that is set but empty counts as not set.
bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

bool IsVirtualDriver(const char* name) {
  return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0);
}

void LogSdlError(const std::string& what) {
  Log::Error("WindowFrontEnd: " + what + ": " + SDL_GetError());
}

}  // namespace

// Asks SDL to start and looks at the driver it chose, since a display variable can be set while no
// display answers. SDL counts the starts of a subsystem, so the quit undoes only this start and
// leaves video running if it already was.
bool WindowFrontEnd::DisplayAvailable() {
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) return false;
  if (IsVirtualDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool real = !IsVirtualDriver(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

// The ImGui context doubles as the mark of an open window: InitImGui creates it and the destructor
// destroys it. When Init fails, the half-built object is destroyed on return and gives back what
// it had acquired.
std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(const WindowOptions& options) {
  if (ImGui::GetCurrentContext()) {
    Log::Error("WindowFrontEnd: a window is already open; only one at a time");
    return nullptr;
  }
  auto front = std::make_unique<WindowFrontEnd>(PassKey{});
  if (!front->Init(options)) return nullptr;
  return front;
}

WindowFrontEnd::WindowFrontEnd(PassKey) {}

bool WindowFrontEnd::Init(const WindowOptions& options) {
  OverlayVisible = options.ShowOverlay;
  MeasureText = options.MeasureText;
#ifndef __EMSCRIPTEN__
  // With SDL_VIDEODRIVER set there is no probe, and starting SDL below decides. Without it, a
  // missing display stops a visible window but sends a hidden one to the offscreen driver.
  if (!IsSet("SDL_VIDEODRIVER") && !DisplayAvailable()) {
    if (options.Visible) {
      Log::Error(
          "WindowFrontEnd: no display (DISPLAY or WAYLAND_DISPLAY); a visible window cannot open");
      return false;
    }
    // The variable, when set, still wins over this hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogSdlError("video does not start");
    return false;
  }
  // Noted at once, so that the destructor pairs this start with one quit even if a later step
  // fails.
  VideoStarted = true;

  // SDL reads these attributes while it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
#ifdef __EMSCRIPTEN__
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
  int width = options.Width > 0 ? options.Width : 540;
  int height = options.Height > 0 ? options.Height : 960;
  FitToDisplay(options.Visible, width, height);
  Window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            width, height, flags);
  if (!Window) {
    LogSdlError("the window does not open");
    return false;
  }
  GlContext = SDL_GL_CreateContext(Window);
  if (!GlContext) {
#ifdef __EMSCRIPTEN__
    LogSdlError("no WebGL 2 context");
#else
    LogSdlError("no OpenGL 3.3 core context");
#endif
    return false;
  }
  SDL_GL_MakeCurrent(Window, GlContext);
  // Comes before the painters and the ImGui back end are made, because until the table is loaded
  // the desktop's GL calls do nothing.
  if (std::string missing; !LoadGlFunctions(missing)) {
    Log::Error("WindowFrontEnd: the OpenGL context has no " + missing);
    return false;
  }
  SDL_GL_SetSwapInterval(options.VSync ? 1 : 0);  // not every driver can; either way is fine

  Painter = std::make_unique<WorldPainter>();
  if (!Painter->IsReady()) return false;
  Effects = std::make_unique<EffectsPainter>();
  InputState = std::make_unique<WindowInput>(Window);
  if (!InitImGui(options)) return false;
  // Building the buffer now lets Open report a failure that would otherwise appear only at the
  // first frame.
  return EnsureFrameBuffer(GetWidth(), GetHeight());
}

bool WindowFrontEnd::InitImGui(const WindowOptions& options) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // ImGui stops the program on a font file it cannot read, so look first.
  std::error_code error;
  if (std::filesystem::exists(options.FontPath, error)) {
    // ImGui uses the first font added as its default, so the overlay's size goes in before the
    // size kept for canvas text.
    io.Fonts->AddFontFromFileTTF(options.FontPath.c_str(), kOverlayFontSize);
    TextFont = io.Fonts->AddFontFromFileTTF(options.FontPath.c_str(), kTextFontSize);
  } else {
    Log::Error("WindowFrontEnd: font \"" + options.FontPath +
               "\" not found; the built-in font is used");
    io.Fonts->AddFontDefault();
  }
  ImGui::StyleColorsDark();
  // Set before the back ends start, so the destructor destroys the context even when one of them
  // fails.
  ImGuiStarted = true;
  if (!ImGui_ImplSDL2_InitForOpenGL(Window, GlContext) ||
      !ImGui_ImplOpenGL3_Init(kImGuiGlslVersion)) {
    Log::Error("WindowFrontEnd: the ImGui back ends do not start");
    return false;
  }
  if (!TextFont) TextFont = io.Fonts->Fonts.empty() ? nullptr : io.Fonts->Fonts[0];
  Canvases = std::make_unique<CanvasPainter>(TextFont);
  return true;
}

// Undoes Init in an order that keeps the GL context alive until the GL objects are gone, testing
// each stage because Init may have stopped at any of them.
WindowFrontEnd::~WindowFrontEnd() {
  if (GlContext) SDL_GL_MakeCurrent(Window, GlContext);
  if (ImGuiStarted) {
    // A back end sets its user data when it starts. Shutting down one that never did would trip an
    // assertion in ImGui.
    if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
    if (ImGui::GetIO().BackendPlatformUserData) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  InputState.reset();
  if (GlContext) {
    ReleaseFrameBuffer();
    // The painters are reset by hand because members are destroyed only after this body, when the
    // context would already be deleted.
    Painter.reset();
    Effects.reset();
    Canvases.reset();
    SDL_GL_DeleteContext(GlContext);
  }
  if (Window) SDL_DestroyWindow(Window);
  if (VideoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

InputSource& WindowFrontEnd::GetInput() { return *InputState; }

// In pixels of the drawable, which on a high-density screen can be more than the window size that
// SetSize takes.
int WindowFrontEnd::GetWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Window, &w, &h);
  return w;
}

int WindowFrontEnd::GetHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Window, &w, &h);
  return h;
}

void WindowFrontEnd::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("WindowFrontEnd: window size " + std::to_string(width) + "x" +
               std::to_string(height) + " is not positive; size kept");
    return;
  }
  SDL_SetWindowSize(Window, width, height);
}

// Render uses the fixed size only when both values are above zero, so SetRenderSize(0, 0) goes
// back to following the window.
void WindowFrontEnd::SetRenderSize(int width, int height) {
  RenderWidth = std::max(0, width);
  RenderHeight = std::max(0, height);
}

size_t WindowFrontEnd::GetDrawnCount() const { return Painter ? Painter->GetDrawnCount() : 0; }

// Cheap to call every frame: an unchanged size returns at once. A new size rebuilds everything and
// clears FrameRendered, so CaptureFrame gives null until the next Render has filled the buffer. A
// size of zero returns false and leaves the old buffer alone.
bool WindowFrontEnd::EnsureFrameBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (FrameBuffer && width == FrameWidth && height == FrameHeight) return true;
  ReleaseFrameBuffer();
  glGenFramebuffers(1, &FrameBuffer);
  glGenRenderbuffers(1, &ColourBuffer);
  glGenRenderbuffers(1, &DepthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, ColourBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, DepthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, FrameBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ColourBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            DepthBuffer);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  if (!complete) {
    Log::Error("WindowFrontEnd: the frame buffer is incomplete");
    ReleaseFrameBuffer();
    return false;
  }
  FrameWidth = width;
  FrameHeight = height;
  FrameRendered = false;
  return true;
}

// Skips names that are zero and zeroes them all afterwards, so a second call does nothing.
void WindowFrontEnd::ReleaseFrameBuffer() {
  if (FrameBuffer) glDeleteFramebuffers(1, &FrameBuffer);
  if (ColourBuffer) glDeleteRenderbuffers(1, &ColourBuffer);
  if (DepthBuffer) glDeleteRenderbuffers(1, &DepthBuffer);
  FrameBuffer = ColourBuffer = DepthBuffer = 0;
  FrameWidth = FrameHeight = 0;
  FrameRendered = false;
}

void WindowFrontEnd::Render(World& world) {
  // Under a replay the world samples another source; keep the window answering anyway.
  if (!InputState->TakeSampled()) InputState->Pump();
  if (InputState->TakeOverlayToggle()) OverlayVisible = !OverlayVisible;

  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (LastRenderCounter) {
    const double seconds =
        static_cast<double>(now - LastRenderCounter) / SDL_GetPerformanceFrequency();
    // A running average that steadies the overlay's figure: after 16 ms, one frame of 26 ms gives
    // 16 * 0.9 + 26 * 0.1 = 17 ms. The first measured frame is taken as it is.
    SmoothedFrameSeconds =
        SmoothedFrameSeconds > 0 ? SmoothedFrameSeconds * 0.9 + seconds * 0.1 : seconds;
  }
  LastRenderCounter = now;

  SDL_GL_MakeCurrent(Window, GlContext);
  const int window_width = GetWidth(), window_height = GetHeight();
  const bool fixed = RenderWidth > 0 && RenderHeight > 0;
  const int width = fixed ? RenderWidth : window_width;
  const int height = fixed ? RenderHeight : window_height;
  // Leaves before any ImGui frame is begun, so a window without area skips the frame with no
  // NewFrame left open.
  if (!EnsureFrameBuffer(width, height)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, FrameBuffer);
  glViewport(0, 0, width, height);

  const Camera* camera = Camera::Main(world);
  const glm::vec4 clear = camera ? camera->ClearColor : glm::vec4(0, 0, 0, 1);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) Painter->Draw(world, *camera, width, height);
  if (camera && Effects) Effects->Draw(world, *camera, width, height, FrameBuffer);

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The SDL back end has just put the window's size into ImGui. With a fixed render size the
  // layout must use that size instead, so the override has to stand between the back end's call
  // and ImGui::NewFrame.
  if (fixed) {
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    ImGui::GetIO().DisplayFramebufferScale = ImVec2(1, 1);
  }
  ImGui::NewFrame();
  if (UiService* ui = world.GetService<UiService>();
      MeasureText && ui && ui != MeasuredUi && Canvases) {
    // The measurer holds a plain pointer to this window's painter, so it is usable only while the
    // window lives. MeasuredUi keeps it from being set again each frame for the same service.
    CanvasPainter* painter = Canvases.get();
    ui->SetTextMeasurer(
        [painter](std::string_view text, float size) { return painter->MeasureText(text, size); });
    MeasuredUi = ui;
  }
  if (Canvases) Canvases->Draw(world, width, height);
  if (OverlayVisible) DrawOverlay(world);
  CallingDrawers = true;
  // Goes by index and reads the size each turn, because a drawer may add another and move the
  // vector's storage; the new one then runs in this same frame. The entry itself stays put on the
  // heap, and removals are only marked until the loop ends.
  for (size_t i = 0; i < Drawers.size(); ++i) {
    DrawerEntry* entry = Drawers[i].get();
    if (!entry->Removed && entry->Draw) entry->Draw(world);
  }
  CallingDrawers = false;
  std::erase_if(Drawers, [](const auto& d) { return d->Removed; });
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

  glBindFramebuffer(GL_READ_FRAMEBUFFER, FrameBuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A haptic pulse nudges the picture on the screen for a moment (never the captured frame),
  // so the pulses a phone would play can be seen at the desk.
  const double time = world.GetTime().GetTime();
  const float nudge = HapticsDevice::Global().GetNudge(time);
  // The shift is at most 8 pixels either way for a nudge of 1. A nudge of 0.5 with a sine of 0.9
  // gives 3.6, rounded to 4.
  const int dx = static_cast<int>(std::lround(nudge * 8 * std::sin(time * 120)));
  if (dx != 0) {
    // The shifted copy leaves a strip at one side unwritten, which would otherwise show old
    // contents of the back buffer.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool same = width == window_width && height == window_height;
  // A fixed render size is stretched over the whole window, even if the shapes differ. At equal
  // sizes nearest filtering copies the pixels unchanged.
  glBlitFramebuffer(0, 0, width, height, dx, 0, window_width + dx, window_height,
                    GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  FrameRendered = true;
}

void WindowFrontEnd::DrawOverlay(World& world) {
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.55f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("##development", nullptr, flags)) {
    const double ms = SmoothedFrameSeconds * 1000.0;
    // The test for zero covers the time before a frame has been measured; 16.7 ms shows as 60 fps.
    ImGui::Text("%.1f ms  %.0f fps", ms, ms > 0 ? 1000.0 / ms : 0.0);
    ImGui::Text("objects %zu  drawn %zu", world.ObjectCount(), GetDrawnCount());
    ImGui::Text("%s  frame %llu", world.GetActiveSceneName().c_str(),
                static_cast<unsigned long long>(world.GetTime().GetFrameCount()));
    ImGui::TextDisabled("F1 toggles this");
  }
  // ImGui wants End for every Begin, even one that returned false.
  ImGui::End();
}

void WindowFrontEnd::Present() { SDL_GL_SwapWindow(Window); }

// Reads the picture with its overlays but without the haptic shift, which is applied only in the
// copy to the window. Rows come bottom first, as glReadPixels delivers them.
std::unique_ptr<Texture> WindowFrontEnd::CaptureFrame() {
  if (!FrameRendered || !FrameBuffer) return nullptr;
  SDL_GL_MakeCurrent(Window, GlContext);
  auto frame = std::make_unique<Texture>(FrameWidth, FrameHeight);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FrameBuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, FrameWidth, FrameHeight, GL_RGBA, GL_UNSIGNED_BYTE,
               frame->GetRawData().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return frame;
}

bool WindowFrontEnd::Screenshot(const std::string& png_path) {
  const std::unique_ptr<Texture> frame = CaptureFrame();
  if (!frame) {
    Log::Error("WindowFrontEnd: no rendered frame to write to \"" + png_path + "\"");
    return false;
  }
  const int w = frame->GetWidth(), h = frame->GetHeight();
  const size_t row = static_cast<size_t>(w) * 4;
  std::vector<std::uint8_t> image(row * static_cast<size_t>(h));
  const auto pixels = frame->GetRawData();
  // PNG rows run from the top; the frame's from the bottom. The clear alpha is not the
  // player's view: every pixel is written opaque.
  for (int y = 0; y < h; ++y) {
    // In a frame 960 rows high, row 0 goes to image row 959 and row 959 to image row 0.
    std::memcpy(&image[static_cast<size_t>(h - 1 - y) * row], &pixels[static_cast<size_t>(y) * row],
                row);
  }
  for (size_t i = 3; i < image.size(); i += 4) image[i] = 255;
  if (!stbi_write_png(png_path.c_str(), w, h, 4, image.data(), static_cast<int>(row))) {
    Log::Error("WindowFrontEnd: cannot write the screenshot \"" + png_path + "\"");
    return false;
  }
  return true;
}

// Ids count upwards and are not handed out again after a removal, so an old id cannot hit a newer
// drawer.
WindowFrontEnd::DrawerId WindowFrontEnd::AddOverlayDrawer(Drawer drawer) {
  const DrawerId id = NextDrawerId++;
  auto entry = std::make_unique<DrawerEntry>();
  entry->Id = id;
  entry->Draw = std::move(drawer);
  Drawers.push_back(std::move(entry));
  return id;
}

// An unknown id changes nothing. While Render is calling the drawers the entry is only marked,
// since erasing it could destroy the function that is running; Render erases it after the loop.
void WindowFrontEnd::RemoveOverlayDrawer(DrawerId id) {
  for (auto& d : Drawers)
    if (d->Id == id) d->Removed = true;
  if (!CallingDrawers) std::erase_if(Drawers, [](const auto& d) { return d->Removed; });
}

}  // namespace engine
