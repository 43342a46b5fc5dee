// Rotation conversions in the engine's Euler convention.
#include "platform/core/Math.h"

#include <cmath>

namespace rw {

Quat EulerToQuat(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return qy * qx * qz;
}

float Repeat(float value, float length) {
  float r = std::fmod(value, length);
  if (r < 0) r += length;
  if (r >= length) r = 0;
  return r;
}

Vec3 QuatToEuler(const Quat& q) {
  // Rotation matrix of Ry * Rx * Rz; x comes from m[2][1] = -sin(x).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0;
  float z = 0;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold z into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {Repeat(glm::degrees(x), 360.0f), Repeat(glm::degrees(y), 360.0f), Repeat(glm::degrees(z), 360.0f)};
}

Vec3 SafeNormalize(const Vec3& v) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : Vec3(0);
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace rw
