/*
 * Defines the OpenGL functions that the desktop build calls, as thin forwarders through a table of
 * function pointers filled at run time. One macro list is expanded three times: into the table's
 * slots, into the lookups through SDL, and into the extern "C" definitions that carry the GL
 * names. A call to glClear therefore lands in the definition at the end, which reads the slot of
 * the same name and calls the driver through it. The slots are null until LoadGlFunctions
 * succeeds, so it has to run once a context is current and before the first drawing call. Under
 * Emscripten only a stub remains.
 */
#include "platform/window/gl_api.h"

#ifndef __EMSCRIPTEN__
#include <SDL.h>

#include <type_traits>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

// Leaves the string as the caller passed it, while the desktop version clears it first, so the
// string says something only after a false result.
bool LoadGlFunctions(std::string&) { return true; }

#else

// Every OpenGL function the window front end calls: return type, name, parameters,
// arguments. The compiler checks each line against the GL headers' declaration.
#define ENTOURAGE_GL_FUNCTIONS(X)                                                                \
  X(void, glActiveTexture, (GLenum texture), (texture))                                          \
  X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                    \
  X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                        \
  X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))         \
  X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))      \
  X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                     \
  X(void, glBindVertexArray, (GLuint array), (array))                                            \
  X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                     \
  X(void, glBlitFramebuffer,                                                                     \
    (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,  \
     GLint dstY1, GLbitfield mask, GLenum filter),                                               \
    (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                      \
  X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),        \
    (target, size, data, usage))                                                                 \
  X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                 \
  X(void, glClear, (GLbitfield mask), (mask))                                                    \
  X(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),           \
    (red, green, blue, alpha))                                                                   \
  X(void, glCompileShader, (GLuint shader), (shader))                                            \
  X(GLuint, glCreateProgram, (void), ())                                                         \
  X(GLuint, glCreateShader, (GLenum type), (type))                                               \
  X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                     \
  X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))      \
  X(void, glDeleteProgram, (GLuint program), (program))                                          \
  X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))   \
  X(void, glDeleteShader, (GLuint shader), (shader))                                             \
  X(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                  \
  X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                  \
  X(void, glDepthFunc, (GLenum func), (func))                                                    \
  X(void, glDepthMask, (GLboolean flag), (flag))                                                 \
  X(void, glDisable, (GLenum cap), (cap))                                                        \
  X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))         \
  X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),      \
    (mode, count, type, indices))                                                                \
  X(void, glEnable, (GLenum cap), (cap))                                                         \
  X(void, glEnableVertexAttribArray, (GLuint index), (index))                                    \
  X(void, glFramebufferRenderbuffer,                                                             \
    (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer),          \
    (target, attachment, renderbuffertarget, renderbuffer))                                      \
  X(void, glFramebufferTexture2D,                                                                \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level),           \
    (target, attachment, textarget, texture, level))                                             \
  X(void, glGenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                             \
  X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers), (n, framebuffers))              \
  X(void, glGenRenderbuffers, (GLsizei n, GLuint * renderbuffers), (n, renderbuffers))           \
  X(void, glGenTextures, (GLsizei n, GLuint * textures), (n, textures))                          \
  X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays), (n, arrays))                          \
  X(void, glGetProgramInfoLog,                                                                   \
    (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                       \
    (program, bufSize, length, infoLog))                                                         \
  X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params),                        \
    (program, pname, params))                                                                    \
  X(void, glGetShaderInfoLog,                                                                    \
    (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                        \
    (shader, bufSize, length, infoLog))                                                          \
  X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params), (shader, pname, params)) \
  X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))          \
  X(void, glLinkProgram, (GLuint program), (program))                                            \
  X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                            \
  X(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                     \
  X(void, glReadPixels,                                                                          \
    (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,                \
     GLvoid * pixels),                                                                           \
    (x, y, width, height, format, type, pixels))                                                 \
  X(void, glRenderbufferStorage,                                                                 \
    (GLenum target, GLenum internalformat, GLsizei width, GLsizei height),                       \
    (target, internalformat, width, height))                                                     \
  X(void, glShaderSource,                                                                        \
    (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),            \
    (shader, count, string, length))                                                             \
  X(void, glTexImage2D,                                                                          \
    (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,            \
     GLint border, GLenum format, GLenum type, const GLvoid* pixels),                            \
    (target, level, internalFormat, width, height, border, format, type, pixels))                \
  X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))   \
  X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))                             \
  X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                               \
  X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))             \
  X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* value),                   \
    (location, count, value))                                                                    \
  X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value),                   \
    (location, count, value))                                                                    \
  X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),         \
    (location, v0, v1, v2, v3))                                                                  \
  X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value),                   \
    (location, count, value))                                                                    \
  X(void, glUniformMatrix3fv,                                                                    \
    (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),                  \
    (location, count, transpose, value))                                                         \
  X(void, glUniformMatrix4fv,                                                                    \
    (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),                  \
    (location, count, transpose, value))                                                         \
  X(void, glUseProgram, (GLuint program), (program))                                             \
  X(void, glVertexAttribPointer,                                                                 \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,                \
     const void* pointer),                                                                       \
    (index, size, type, normalized, stride, pointer))                                            \
  X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

namespace {

// One pointer for each listed function, null until loaded. A slot has the same name as the GL
// function it stands for, which lets a single macro argument serve as member name, lookup string
// and forwarder name.
struct GlFunctions {
// The type is taken from the GL header's own declaration, so a slot has the right parameters and
// calling convention without repeating them; ret, params and args are not used here. The leading
// :: is needed because the member being declared has the same name. For glClear the line becomes
// decltype(&::glClear) glClear = nullptr.
#define ENTOURAGE_GL_SLOT(ret, name, params, args) decltype(&::name) name = nullptr;
  // A line added to the list gets its slot here and its lookup and forwarder below with no other
  // edit. A GL function that is called somewhere but not listed gets no definition from this list,
  // and on the desktop that shows up as a link error.
  ENTOURAGE_GL_FUNCTIONS(ENTOURAGE_GL_SLOT)
#undef ENTOURAGE_GL_SLOT
};

// One table for the process, reachable only from this source file and written only by
// LoadGlFunctions. Its initial nulls are constants, so a forwarder called while other globals are
// still being constructed finds null and not an unset pointer. There is no lock: loading must not
// overlap with GL calls on another thread.
GlFunctions gl;

// The result of a forwarder whose slot is still null: zero for a function that returns a value,
// nothing for a void one. For glCreateShader and glCreateProgram that zero is also GL's own
// failure value, and for glCheckFramebufferStatus it differs from GL_FRAMEBUFFER_COMPLETE.
template <class T>
T Nothing() {
  // With T = GLuint the statement stays and returns 0; with T = void it is discarded at compile
  // time and the body is empty. The forwarding macro can then write the same return for both
  // kinds, since a void function may return a void expression.
  if constexpr (!std::is_void_v<T>) return T{};
}

}  // namespace

// Looks up every listed name and installs the table only when all of them were found. After a
// failure the previous table, null or loaded, is still in place. The context must be current
// first, because the addresses SDL gives belong to that context's driver; WindowFrontEnd::Init
// makes it current just before the call.
bool LoadGlFunctions(std::string& missing) {
  // Filled apart from the shared table, so that a lookup that fails halfway cannot leave the
  // forwarders with a mix of old and new pointers.
  GlFunctions resolved;
  // An empty string is the sign of success below. Text left in it by the caller would keep the
  // first missing name from being stored and would make a complete load return false.
  missing.clear();
// #name turns the list entry into the string SDL looks up, and the cast gives the untyped address
// its header type back. Only the first failure in list order is kept: if glBlendFunc and glClear
// were both absent, missing would stay "glBlendFunc". The remaining lookups still run, but their
// results are dropped with the local table.
#define ENTOURAGE_GL_RESOLVE(ret, name, params, args)                                \
  resolved.name = reinterpret_cast<decltype(&::name)>(SDL_GL_GetProcAddress(#name)); \
  if (!resolved.name && missing.empty()) missing = #name;
  // Expands to two statements per function, one pair after another, so it has to stand directly in
  // a block and not as the body of an unbraced if or loop.
  ENTOURAGE_GL_FUNCTIONS(ENTOURAGE_GL_RESOLVE)
#undef ENTOURAGE_GL_RESOLVE
  if (!missing.empty()) return false;
  // Copies all the pointers at once. From here on the forwarders reach the driver, and a later
  // successful load, for a new context, replaces every slot.
  gl = resolved;
  return true;
}

#endif

}  // namespace engine

#ifndef __EMSCRIPTEN__
// The forwarding definitions, with OpenGL's own names and signatures. Before a context has
// given the functions, a call does nothing.
extern "C" {
// params declares the function and args hands the same names on, so glBindBuffer(target, buffer)
// calls engine::gl.glBindBuffer(target, buffer). A mismatch in order between the two would compile
// when the types agree, so check both when adding a line. APIENTRY repeats the calling convention
// of the header's declaration. The table lies in an unnamed namespace, yet engine::gl finds it
// because such a namespace's names are visible in the one around it.
#define ENTOURAGE_GL_FORWARD(ret, name, params, args)    \
  ret APIENTRY name params {                             \
    if (!engine::gl.name) return engine::Nothing<ret>(); \
    return engine::gl.name args;                         \
  }
// Expanded at global scope, where the GL header declares these functions. Other source files see
// only those declarations, and the linker binds their calls to the definitions made here.
ENTOURAGE_GL_FUNCTIONS(ENTOURAGE_GL_FORWARD)
#undef ENTOURAGE_GL_FORWARD
}
#endif
