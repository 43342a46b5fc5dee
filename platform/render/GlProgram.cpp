// Shader compilation and linking with logged errors.
#include "platform/render/GlProgram.h"

#include <SDL.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/core/Log.h"

namespace rw {
namespace {

// Turns a vertex and a fragment source into a linked program and sets uniforms on the program in
// use. Build compiles both stages, links them, and replaces the held program only once linking has
// succeeded. Each failure is logged and frees the GL objects made so far. Uniform locations belong
// to one linked program, so they must be fetched again after a rebuild.
constexpr const char* kVersionLine = "#version 330 core\n";

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The length counts the closing zero, so 1 also means an empty log.
  if (length <= 1) return "(no message)";
  std::vector<char> text(static_cast<size_t>(length));
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

// Returns 0 on failure, which is never a valid shader name.
GLuint Compile(std::string_view name, GLenum stage, const char* source, const char* defines) {
  const GLuint shader = glCreateShader(stage);
  // GLSL wants the version line before the defines and the code, so the order of these parts
  // matters.
  const char* parts[] = {kVersionLine, defines, source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("shader '{}': the {} stage does not compile: {}", name,
               stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ != 0 && SDL_GL_GetCurrentContext() != nullptr) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource,
                      const char* defines) {
  name_ = name;
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
  const GLuint fs = vs != 0 ? Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines) : 0;
  // Covers both failures, because the fragment stage is not compiled once the vertex stage has
  // failed.
  if (fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here and goes when its program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("shader '{}' does not link: {}", name, InfoLog(program, true));
    glDeleteProgram(program);
    return false;
  }
  if (id_ != 0) glDeleteProgram(id_);
  id_ = program;
  return true;
}

void SetUniform(GLint location, float v) { glUniform1f(location, v); }
void SetUniform(GLint location, int v) { glUniform1i(location, v); }
void SetUniform(GLint location, const Vec2& v) { glUniform2fv(location, 1, glm::value_ptr(v)); }
void SetUniform(GLint location, const Vec3& v) { glUniform3fv(location, 1, glm::value_ptr(v)); }
void SetUniform(GLint location, const Vec4& v) { glUniform4fv(location, 1, glm::value_ptr(v)); }
// GL_FALSE means no transposing: glm stores matrices by column, as GL expects.
void SetUniform(GLint location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace rw
