// Camera matrices in the engine's convention (+z forward, +x right).
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

namespace rw {

RW_COMPONENT(Camera) { t.SinglePerObject(); }

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

}  // namespace rw
