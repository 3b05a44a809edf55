// SDL on first use: nothing opens the library until a window or sound device needs it, and
// then the forwarding functions reach the real SDL (the offscreen video driver starts).
#include "platform/sdl/sdl_library.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/process_maps.h"

namespace engine {
namespace {

using test::Mapped;

TEST(SdlLibrary, OpensOnTheFirstCallAndForwardsToTheRealLibrary) {
  ASSERT_FALSE(sdl::IsLoaded());
  EXPECT_FALSE(Mapped("libSDL2"));
  // Asking for the last error does not open the library.
  EXPECT_STREQ(SDL_GetError(), "");
  EXPECT_FALSE(Mapped("libSDL2"));

  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  EXPECT_TRUE(sdl::IsLoaded());
  EXPECT_TRUE(sdl::LoadError().empty());
  EXPECT_TRUE(Mapped("libSDL2"));
  ASSERT_NE(SDL_GetCurrentVideoDriver(), nullptr);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  // An event pushed through one forwarder comes back through another.
  SDL_Event in{};
  in.type = SDL_USEREVENT;
  in.user.code = 42;
  ASSERT_EQ(SDL_PushEvent(&in), 1) << SDL_GetError();
  SDL_Event out{};
  bool seen = false;
  while (SDL_PollEvent(&out))
    if (out.type == SDL_USEREVENT && out.user.code == 42) seen = true;
  EXPECT_TRUE(seen);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_TRUE(sdl::Load());  // later calls answer the same
}

}  // namespace
}  // namespace engine
