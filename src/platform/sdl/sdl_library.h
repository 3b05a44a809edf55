// SDL on first use: the desktop game does not link libSDL2. The first SDL call (a window or a
// sound device being opened) opens "libSDL2-2.0.so.0" and resolves every SDL function the
// program calls, the SDL back end of Dear ImGui included; those functions are defined in
// sdl_library.cpp with SDL's own signatures and forward to the library. A run that opens
// neither, such as a headless autoplay, never loads SDL or what it pulls in (sound servers,
// display protocols). When the library is missing, one log line says so and every SDL call
// fails as SDL does without a device: SDL_InitSubSystem answers -1 and SDL_GetError says why.
// The browser build links SDL directly; there Load() is always true.
#pragma once

#include <string>

namespace engine::sdl {

inline constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// Opens the library on the first call (later calls answer the same); true when SDL is usable.
bool Load();
// Why Load() failed (empty when it did not).
const std::string& LoadError();
// True once the library has been opened (for tests and the memory figures).
bool IsLoaded();

}  // namespace engine::sdl
