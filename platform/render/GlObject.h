// Owning handles of GL objects (buffers, vertex arrays, textures, framebuffers), shared by the 3D renderer and the
// interface drawing. A handle frees its object only while a GL context is current, so a window closed first is safe.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace rw {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer };

class GlObject {
 public:
  explicit GlObject(GlKind kind) : kind_(kind) {}
  ~GlObject() { Reset(); }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;
  GlObject(GlObject&& other) noexcept : kind_(other.kind_), id_(std::exchange(other.id_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept;

  // Makes the object if there is none yet; returns its name.
  GLuint Create();
  void Reset();
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GlKind kind_;
  GLuint id_ = 0;
};

// Uploads a whole buffer, growing its store only when the data outgrows it (no reallocation per frame).
void UploadDynamic(GLenum target, GlObject& buffer, GLsizeiptr& capacity, const void* data, GLsizeiptr bytes);

// A one-channel, linearly filtered texture (the sky's noise lattice, the glyph atlas), made and filled at once.
void UploadR8Texture(GlObject& texture, int width, int height, const void* pixels, GLint wrap);
// Uploads RGBA8 pixels with their mipmaps to the bound 2D texture. The mipmaps are averaged here: the driver's
// own mipmap generation builds a drawing pipeline on first use, which cost the first frame tens of milliseconds.
void UploadMipmappedRgba(int width, int height, const unsigned char* rgba);

}  // namespace rw
