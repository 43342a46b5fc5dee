// A perspective camera; several may be active, drawn by depth.
#pragma once

#include "platform/core/Component.h"

namespace rw {

enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
  ClearFlags clearFlags = ClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
};

template <>
struct EnumNames<ClearFlags> {
  static constexpr std::array<std::pair<ClearFlags, const char*>, 4> kNames{{{ClearFlags::Skybox, "Skybox"},
                                                                             {ClearFlags::SolidColor, "SolidColor"},
                                                                             {ClearFlags::Depth, "Depth"},
                                                                             {ClearFlags::Nothing, "Nothing"}}};
};

}  // namespace rw
