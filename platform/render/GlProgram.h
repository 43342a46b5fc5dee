// A linked GLSL program built from vertex and fragment sources; compile and link errors are logged with the
// program's name and the driver's message. Shared by the 3D renderer and the interface drawing.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace rw {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Sources start after the #version line, which is added here ("#version 330 core"), followed by the defines
  // (lines such as "#define TEXTURED\n") that pick a variant of shared sources.
  bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, const char* defines = "");
  void Use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }
  bool valid() const { return id_ != 0; }
  // -1 (and nothing else) for a uniform the compiler removed.
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
  std::string name_;
};

// Uniform setters that take the engine's types.
void SetUniform(GLint location, float v);
void SetUniform(GLint location, int v);
void SetUniform(GLint location, const Vec2& v);
void SetUniform(GLint location, const Vec3& v);
void SetUniform(GLint location, const Vec4& v);
void SetUniform(GLint location, const Mat4& m);

}  // namespace rw
