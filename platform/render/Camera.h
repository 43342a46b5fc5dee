// A perspective camera; several may be active, drawn by depth.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/InstanceList.h"

namespace rw {

enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

template <>
struct EnumNames<ClearFlags> {
  static constexpr std::array<std::pair<ClearFlags, const char*>, 4> kNames{{{ClearFlags::Skybox, "Skybox"},
                                                                             {ClearFlags::SolidColor, "SolidColor"},
                                                                             {ClearFlags::Depth, "Depth"},
                                                                             {ClearFlags::Nothing, "Nothing"}}};
};

class Camera : public Component {
 public:
  Camera() : instances_(this) {}

  RW_FIELDS(Camera);
  RW_FIELD(float, fieldOfView, 60);  // vertical, degrees
  RW_FIELD(float, nearClip, 0.3f);
  RW_FIELD(float, farClip, 1000);
  RW_FIELD(float, depth, 0);
  RW_FIELD(ClearFlags, clearFlags, ClearFlags::Skybox);
  RW_FIELD(Color, backgroundColor, {0.19f, 0.3f, 0.47f, 1});
  // False for a camera that only clears and carries an interface: it draws no meshes, sky or particles.
  RW_FIELD(bool, drawScene, true);

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // Clip space of this camera for a viewport of the given aspect (width / height).
  Mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * ViewMatrix(); }

  static const std::vector<Camera*>& All() { return InstanceList<Camera>::All(); }

 private:
  InstanceList<Camera> instances_;
};

}  // namespace rw
