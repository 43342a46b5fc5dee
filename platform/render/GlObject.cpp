// Creation and release of GL object names.
#include "platform/render/GlObject.h"

#include <SDL.h>

namespace rw {

GlObject& GlObject::operator=(GlObject&& other) noexcept {
  if (this != &other) {
    Reset();
    kind_ = other.kind_;
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

GLuint GlObject::Create() {
  if (id_ != 0) return id_;
  switch (kind_) {
    case GlKind::Buffer: glGenBuffers(1, &id_); break;
    case GlKind::VertexArray: glGenVertexArrays(1, &id_); break;
    case GlKind::Texture: glGenTextures(1, &id_); break;
    case GlKind::Framebuffer: glGenFramebuffers(1, &id_); break;
  }
  return id_;
}

void GlObject::Reset() {
  if (id_ == 0) return;
  // Objects die with their context; deleting after it is gone would call into no driver at all.
  if (SDL_GL_GetCurrentContext() != nullptr) {
    switch (kind_) {
      case GlKind::Buffer: glDeleteBuffers(1, &id_); break;
      case GlKind::VertexArray: glDeleteVertexArrays(1, &id_); break;
      case GlKind::Texture: glDeleteTextures(1, &id_); break;
      case GlKind::Framebuffer: glDeleteFramebuffers(1, &id_); break;
    }
  }
  id_ = 0;
}

void UploadDynamic(GLenum target, GlObject& buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
  glBindBuffer(target, buffer.Create());
  if (bytes > capacity) {
    capacity = bytes + bytes / 2;
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(target, 0, bytes, data);
}

void UploadR8Texture(GlObject& texture, int width, int height, const void* pixels, GLint wrap) {
  glBindTexture(GL_TEXTURE_2D, texture.Create());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of single bytes are not padded
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace rw
