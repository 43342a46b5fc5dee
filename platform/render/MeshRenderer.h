// How an object's mesh looks: colour, an optional texture, specular strength and shadows.
#pragma once

#include <algorithm>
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
  // The share of the colour drawn unlit, 0..1: a glowing edge on a night level, lava that reads as hot.
  RW_FIELD(float, emission, 0);
  RW_FIELD(bool, castShadows, true);
  RW_FIELD(bool, receiveShadows, true);

  // How much of it shows, on top of its colour's alpha: set while the game runs (the follow camera thins what
  // stands between it and the ball), never saved.
  void SetFade(float fade) { fade_ = std::clamp(fade, 0.0f, 1.0f); }
  float fade() const { return fade_; }

  static const std::vector<MeshRenderer*>& All() { return InstanceList<MeshRenderer>::All(); }

 private:
  float fade_ = 1;
  InstanceList<MeshRenderer> instances_;
};

}  // namespace rw
