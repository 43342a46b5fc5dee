// Vector, rotation and colour types shared by the whole engine, with the engine's conventions:
// +x right, +y up, +z forward; Euler angles in degrees, applied about z, then x, then y.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

enum class Space { Self, World };

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};

Quat EulerToQuat(const Vec3& degrees);
// Angles in [0, 360).
Vec3 QuatToEuler(const Quat& rotation);
Vec3 SafeNormalize(const Vec3& v);
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);
float Repeat(float value, float length);

}  // namespace rw
