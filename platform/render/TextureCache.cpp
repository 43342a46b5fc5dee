// Loading of mesh textures.
#include "platform/render/TextureCache.h"


#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/GlObject.h"
#include "platform/render/ImageFile.h"

namespace rw {
namespace {

// Loads mesh textures on first request and keeps them by file name, with a single white pixel
// standing in where there is no image. Init has to run before Get, since Get falls back on that
// white texture.
void Upload(GLuint texture, int width, int height, const unsigned char* rgba) {
  glBindTexture(GL_TEXTURE_2D, texture);
  UploadMipmappedRgba(width, height, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

void TextureCache::Init() {
  const unsigned char white[4] = {255, 255, 255, 255};
  Upload(white_.Create(), 1, 1, white);
}

GLuint TextureCache::Get(const std::string& file, const GameObject& user) {
  if (file.empty()) return white_.id();
  auto it = textures_.find(file);
  if (it != textures_.end()) return it->second ? it->second.id() : white_.id();

  const std::filesystem::path path = directory_ / file;
  const ImagePixels image = ReadImageFile(path);
  GlObject texture(GlKind::Texture);
  // On failure the GlObject stays without a texture and is still stored below. That empty entry
  // marks the file as tried, so later calls return white without reading or warning again.
  if (!image) {
    Log::Warn("{}: cannot read texture {} ({}); drawing it untextured", user.Path(), path.string(), image.problem);
  } else {
    Upload(texture.Create(), image.width, image.height, image.rgba.data());
  }
  // The id is taken before the object is moved into the map.
  const GLuint id = texture ? texture.id() : white_.id();
  textures_.emplace(file, std::move(texture));
  return id;
}

}  // namespace rw
