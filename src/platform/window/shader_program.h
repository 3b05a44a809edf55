// The one way the window front end builds a shader program: each source is compiled after
// kShaderPrefix (the build's GLSL version line), so the same sources serve the desktop and the
// browser. A failure is logged with `owner` and the compiler's or linker's message.
#pragma once

#include <string_view>

#include "platform/window/gl_api.h"

namespace engine {

// The linked program, or 0 when either source does not compile or the two do not link.
GLuint BuildShaderProgram(const char* vertex, const char* fragment, std::string_view owner);

}  // namespace engine
