// Creation and release of GL object names.
#include "platform/render/GlObject.h"

#include <algorithm>
#include <vector>

#include <SDL.h>

namespace rw {

// Manages the lifetime of GL names and fills buffers and textures through them. An id of 0 means
// no object: Create makes one on demand, Reset gives it up, and a move leaves 0 behind so that two
// handles do not delete the same name. Move assignment must reset before it copies the kind, since
// the kind picks the delete call. The upload functions need a current context and change its
// bindings.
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
  // Cleared even when nothing was deleted, so a later Create makes a new object instead of
  // returning a dead name.
  id_ = 0;
}

// The capacity must belong to this one buffer and start at 0, as it stands for the size of the
// store. The buffer stays bound on return.
void UploadDynamic(GLenum target, GlObject& buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes) {
  glBindBuffer(target, buffer.Create());
  if (bytes > capacity) {
    // Half as much again is reserved: 1000 bytes allocate 1500, so a later upload of 1400 fits
    // without a new store.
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
  // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void UploadMipmappedRgba(int width, int height, const unsigned char* rgba) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const auto bytes = [](int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; };
  std::vector<unsigned char> level(rgba, rgba + bytes(width, height));
  std::vector<unsigned char> next;
  // Runs down to 1x1, since a mipmapped texture needs the full chain: 4x1 gives 2x1, then 1x1. A
  // 1x1 picture skips the loop.
  for (int mip = 1; width > 1 || height > 1; ++mip) {
    const int w = std::max(1, width / 2);
    const int h = std::max(1, height / 2);
    next.assign(bytes(w, h), 0);
    // Reads the previous level, whose size width and height still hold; they may change only after
    // the new level is filled.
    const auto at = [&](int x, int y, int c) {
      const size_t pixel = static_cast<size_t>(std::min(y, height - 1)) * static_cast<size_t>(width) +
                           static_cast<size_t>(std::min(x, width - 1));
      return static_cast<int>(level[pixel * 4 + static_cast<size_t>(c)]);
    };
    // A 2x2 box, as the driver's own filter does; an edge of one pixel is counted twice.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        for (int c = 0; c < 4; ++c) {
          const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                          at(2 * x + 1, 2 * y + 1, c);
          // Adding 2 rounds to the nearest value: a sum of 6 gives 2, a sum of 5 gives 1.
          next[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
               static_cast<size_t>(c)] = static_cast<unsigned char>((sum + 2) / 4);
        }
      }
    }
    level.swap(next);
    width = w;
    height = h;
    glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
  }
  // Back to GL's default, which other uploads may rely on.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace rw
