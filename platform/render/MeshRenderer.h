// How an object's mesh looks: colour, an optional texture, specular strength and shadows.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"

namespace rw {

class MeshRenderer : public Component {
 public:
  MeshRenderer() : instances_(this) {}

  Color color{1, 1, 1, 1};
  // A file in content/textures; empty for none. An unreadable file is warned about and drawn untextured.
  std::string texture;
  Vec2 textureScale{1, 1};
  float specular = 0.3f;  // 0 matte .. 1 shiny
  bool castShadows = true;
  bool receiveShadows = true;

  static const std::vector<MeshRenderer*>& All() { return InstanceList<MeshRenderer>::All(); }

 private:
  InstanceList<MeshRenderer> instances_;
};

}  // namespace rw
