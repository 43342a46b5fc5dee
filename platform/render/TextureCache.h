// Textures of meshes, read from content/textures with stb_image once each; an unreadable file is warned about
// once and stands in as plain white, so the mesh is drawn untextured.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <string>
#include <unordered_map>

#include "platform/render/GlObject.h"

namespace rw {

class GameObject;

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // Needs a current context.
  void Init();
  // The texture of the file, or the white one for an empty name or an unreadable file; `user` names the object
  // in the warning.
  GLuint Get(const std::string& file, const GameObject& user);
  GLuint white() const { return white_.id(); }

 private:
  std::filesystem::path directory_;
  GlObject white_{GlKind::Texture};
  std::unordered_map<std::string, GlObject> textures_;
};

}  // namespace rw
