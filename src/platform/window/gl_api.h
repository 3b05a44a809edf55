// The OpenGL the window front end draws with: 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2)
// in the browser. Shaders are written once in the common subset of GLSL 3.30 and GLSL ES 3.00
// and start with kShaderPrefix, the version line (and default precision) of the build.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPrefix = "#version 300 es\nprecision highp float;\n";
inline constexpr const char* kImGuiGlslVersion = "#version 300 es";
#else
inline constexpr const char* kShaderPrefix = "#version 330 core\n";
inline constexpr const char* kImGuiGlslVersion = "#version 330 core";
#endif

}  // namespace engine
