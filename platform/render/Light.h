// The directional light of a scene: it shines along its object's forward axis and casts the shadows.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"

namespace rw {

class Light : public Component {
 public:
  Light() : instances_(this) {}

  RW_FIELDS(Light);
  RW_FIELD(Color, color, {1, 0.96f, 0.88f, 1});
  RW_FIELD(float, intensity, 1);
  RW_FIELD(bool, shadows, true);
  RW_FIELD(float, shadowStrength, 0.8f);  // 0 no darkening .. 1 only ambient in shadow

  // The direction the light travels, in world space.
  Vec3 Direction() const { return transform().forward(); }

  static const std::vector<Light*>& All() { return InstanceList<Light>::All(); }

 private:
  InstanceList<Light> instances_;
};

}  // namespace rw
