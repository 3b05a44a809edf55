#include "platform/sdl/sdl_library.h"

#include <SDL.h>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <type_traits>
#endif

#include "platform/engine/log.h"

namespace engine::sdl {

#ifdef __EMSCRIPTEN__

bool Load() { return true; }
const std::string& LoadError() {
  static const std::string none;
  return none;
}
bool IsLoaded() { return true; }

}  // namespace engine::sdl

#else

// Every SDL function the program calls: return type, name, parameters, arguments. The
// compiler checks each line against SDL's own declaration.
#define ENTOURAGE_SDL_FUNCTIONS(X)                                                                \
  X(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled))                                         \
  X(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))                                   \
  X(SDL_Cursor*, SDL_CreateSystemCursor, (SDL_SystemCursor id), (id))                             \
  X(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), \
    (title, x, y, w, h, flags))                                                                   \
  X(void, SDL_DestroyWindow, (SDL_Window * window), (window))                                     \
  X(void, SDL_FreeCursor, (SDL_Cursor * cursor), (cursor))                                        \
  X(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))                         \
  X(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))                               \
  X(void*, SDL_GL_GetProcAddress, (const char* proc), (proc))                                     \
  X(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))          \
  X(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))     \
  X(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))                        \
  X(int, SDL_GL_SetSwapInterval, (int interval), (interval))                                      \
  X(void, SDL_GL_SwapWindow, (SDL_Window * window), (window))                                     \
  X(Sint16, SDL_GameControllerGetAxis,                                                            \
    (SDL_GameController * gamecontroller, SDL_GameControllerAxis axis), (gamecontroller, axis))   \
  X(Uint8, SDL_GameControllerGetButton,                                                           \
    (SDL_GameController * gamecontroller, SDL_GameControllerButton button),                       \
    (gamecontroller, button))                                                                     \
  X(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index))          \
  X(char*, SDL_GetClipboardText, (void), ())                                                      \
  X(const char*, SDL_GetCurrentVideoDriver, (void), ())                                           \
  X(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))    \
  X(Uint32, SDL_GetGlobalMouseState, (int* x, int* y), (x, y))                                    \
  X(SDL_Window*, SDL_GetKeyboardFocus, (void), ())                                                \
  X(SDL_Keymod, SDL_GetModState, (void), ())                                                      \
  X(SDL_Window*, SDL_GetMouseFocus, (void), ())                                                   \
  X(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y))                                          \
  X(Uint64, SDL_GetPerformanceCounter, (void), ())                                                \
  X(Uint64, SDL_GetPerformanceFrequency, (void), ())                                              \
  X(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))                                  \
  X(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))           \
  X(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))               \
  X(void, SDL_LockAudioDevice, (SDL_AudioDeviceID dev), (dev))                                    \
  X(SDL_AudioDeviceID, SDL_OpenAudioDevice,                                                       \
    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,    \
     int allowed_changes),                                                                        \
    (device, iscapture, desired, obtained, allowed_changes))                                      \
  X(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))           \
  X(int, SDL_PollEvent, (SDL_Event * event), (event))                                             \
  X(int, SDL_PushEvent, (SDL_Event * event), (event))                                             \
  X(void, SDL_QuitSubSystem, (Uint32 flags), (flags))                                             \
  X(int, SDL_SetClipboardText, (const char* text), (text))                                        \
  X(void, SDL_SetCursor, (SDL_Cursor * cursor), (cursor))                                         \
  X(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))                 \
  X(int, SDL_ShowCursor, (int toggle), (toggle))                                                  \
  X(void, SDL_UnlockAudioDevice, (SDL_AudioDeviceID dev), (dev))                                  \
  X(void, SDL_WarpMouseInWindow, (SDL_Window * window, int x, int y), (window, x, y))             \
  X(void, SDL_free, (void* mem), (mem))

// These answer something other than "nothing" when the library is missing.
#define ENTOURAGE_SDL_SPECIAL_FUNCTIONS(X)           \
  X(int, SDL_InitSubSystem, (Uint32 flags), (flags)) \
  X(const char*, SDL_GetError, (void), ())           \
  X(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))

namespace {

struct Library {
#define ENTOURAGE_SDL_SLOT(ret, name, params, args) decltype(&::name) name = nullptr;
  ENTOURAGE_SDL_FUNCTIONS(ENTOURAGE_SDL_SLOT)
  ENTOURAGE_SDL_SPECIAL_FUNCTIONS(ENTOURAGE_SDL_SLOT)
#undef ENTOURAGE_SDL_SLOT
};

Library table;
std::string load_error;
std::once_flag load_once;
std::atomic<bool> loaded{false};

void Open() {
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    load_error = std::string(kLibraryName) + " cannot be opened (" + (why ? why : "?") + ")";
  } else {
    Library resolved;
    const char* missing = nullptr;
#define ENTOURAGE_SDL_RESOLVE(ret, name, params, args)                       \
  resolved.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!resolved.name && !missing) missing = #name;
    ENTOURAGE_SDL_FUNCTIONS(ENTOURAGE_SDL_RESOLVE)
    ENTOURAGE_SDL_SPECIAL_FUNCTIONS(ENTOURAGE_SDL_RESOLVE)
#undef ENTOURAGE_SDL_RESOLVE
    if (missing) {
      load_error = std::string(kLibraryName) + " has no " + missing + "; it is not a usable SDL 2";
      dlclose(handle);
    } else {
      table = resolved;  // the library stays open for the rest of the run
      loaded = true;
      return;
    }
  }
  Log::Error("SDL: " + load_error + "; the game runs without a window or sound");
}

// What a function answers when the library is missing: nothing, zero, null.
template <class T>
T Nothing() {
  if constexpr (!std::is_void_v<T>) return T{};
}

const Library* Table() {
  if (loaded.load(std::memory_order_acquire)) return &table;
  return Load() ? &table : nullptr;
}

}  // namespace

bool Load() {
  std::call_once(load_once, Open);
  return loaded.load(std::memory_order_acquire);
}

const std::string& LoadError() { return load_error; }

bool IsLoaded() { return loaded.load(std::memory_order_acquire); }

}  // namespace engine::sdl

// The forwarding definitions, with SDL's own names and signatures.
extern "C" {

#define ENTOURAGE_SDL_FORWARD(ret, name, params, args)      \
  ret SDLCALL name params {                                 \
    const engine::sdl::Library* lib = engine::sdl::Table(); \
    if (!lib) return engine::sdl::Nothing<ret>();           \
    return lib->name args;                                  \
  }
ENTOURAGE_SDL_FUNCTIONS(ENTOURAGE_SDL_FORWARD)
#undef ENTOURAGE_SDL_FORWARD

int SDLCALL SDL_InitSubSystem(Uint32 flags) {
  const engine::sdl::Library* lib = engine::sdl::Table();
  return lib ? lib->SDL_InitSubSystem(flags) : -1;
}

const char* SDLCALL SDL_GetError(void) {
  // Asking why something failed does not open the library.
  if (!engine::sdl::IsLoaded()) return engine::sdl::LoadError().c_str();
  return engine::sdl::table.SDL_GetError();
}

SDL_bool SDLCALL SDL_SetHint(const char* name, const char* value) {
  const engine::sdl::Library* lib = engine::sdl::Table();
  return lib ? lib->SDL_SetHint(name, value) : SDL_FALSE;
}

}  // extern "C"

#endif  // __EMSCRIPTEN__
