// How an object's mesh looks: colour, an optional texture, specular strength and shadows.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"

namespace rw {

class MeshRenderer : public Component {
 public:
  MeshRenderer() : instances_(this) {}

  RW_FIELDS(MeshRenderer);
  RW_FIELD(Color, color, {1, 1, 1, 1});
  // A file in content/textures; empty for none. An unreadable file is warned about and drawn untextured.
  RW_FIELD(std::string, texture);
  RW_FIELD(Vec2, textureScale, {1, 1});
  RW_FIELD(float, specular, 0.3f);  // 0 matte .. 1 shiny
  RW_FIELD(bool, castShadows, true);
  RW_FIELD(bool, receiveShadows, true);

  static const std::vector<MeshRenderer*>& All() { return InstanceList<MeshRenderer>::All(); }

 private:
  InstanceList<MeshRenderer> instances_;
};

}  // namespace rw
