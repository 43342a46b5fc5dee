// What every pass needs to know about the camera it draws for, and frustum tests for culling.
#pragma once

#include <array>

#include "platform/core/Math.h"

namespace rw {

class Camera;

struct RenderView {
  const Camera* camera = nullptr;
  Mat4 view{1};
  Mat4 projection{1};
  Mat4 viewProjection{1};
  Vec3 position{0};
  Vec3 forward{0, 0, 1};
  Vec3 right{1, 0, 0};
  Vec3 up{0, 1, 0};
  float nearClip = 0.3f;
  float farClip = 1000;
  float fieldOfView = 60;  // vertical, degrees
  float aspect = 1;
  glm::ivec2 pixels{1, 1};

  static RenderView For(const Camera& camera, glm::ivec2 pixels);
};

// The six planes of a clip-space matrix (OpenGL depth range), pointing inwards.
class Frustum {
 public:
  explicit Frustum(const Mat4& clip);
  bool Intersects(const Vec3& center, float radius) const;

 private:
  std::array<Vec4, 6> planes_;
};

}  // namespace rw
