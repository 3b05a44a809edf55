/*
 * Compiles a vertex and a fragment source and links them into a program, logging the driver's
 * message and deleting what was made when a step fails.
 */
#include "platform/window/shader_program.h"

#include <string>

#include "platform/engine/log.h"

namespace engine {

namespace {

GLuint Compile(GLenum kind, const char* source, std::string_view owner) {
  GLuint shader = glCreateShader(kind);
  // GL joins the two strings. The prefix leads because the version line must come before any other
  // code.
  const char* parts[] = {kShaderPrefix, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  Log::Error(std::string(owner) + ": shader does not compile: " + log);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint BuildShaderProgram(const char* vertex, const char* fragment, std::string_view owner) {
  // Both sources are compiled before either result is checked, so one run reports the errors of
  // both.
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, owner);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, owner);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only flagged here; GL frees it along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  Log::Error(std::string(owner) + ": shader does not link: " + log);
  glDeleteProgram(program);
  return 0;
}

}  // namespace engine
