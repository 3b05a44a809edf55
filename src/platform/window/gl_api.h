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

#include <string>

namespace engine {

// The desktop game does not link an OpenGL library: the functions above are defined in
// gl_functions.cpp and forward to the context's own, which SDL gives once a window has made
// its context current. False (and the first missing function named) when the context lacks
// one. The browser build links WebGL directly; there this is always true.
bool LoadGlFunctions(std::string& missing);

#ifdef __EMSCRIPTEN__
inline constexpr const char* kShaderPrefix = "#version 300 es\nprecision highp float;\n";
inline constexpr const char* kImGuiGlslVersion = "#version 300 es";
#else
inline constexpr const char* kShaderPrefix = "#version 330 core\n";
inline constexpr const char* kImGuiGlslVersion = "#version 330 core";
#endif

}  // namespace engine
