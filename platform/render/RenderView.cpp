// Camera views and frustum planes.
#include "platform/render/RenderView.h"

#include "platform/render/Camera.h"

namespace rw {

// Gathers a camera's matrices, axes and clip distances into one value, and turns a clip-space
// matrix into planes that reject spheres outside it.
RenderView RenderView::For(const Camera& camera, glm::ivec2 pixels) {
  RenderView v;
  v.camera = &camera;
  // At least 1x1, so the aspect never divides by zero.
  v.pixels = glm::max(pixels, glm::ivec2(1));
  v.aspect = static_cast<float>(v.pixels.x) / static_cast<float>(v.pixels.y);
  v.view = camera.ViewMatrix();
  v.projection = camera.ProjectionMatrix(v.aspect);
  v.viewProjection = v.projection * v.view;
  const Transform& t = camera.transform();
  v.position = t.position();
  v.forward = t.forward();
  v.right = t.right();
  v.up = t.up();
  v.nearClip = camera.nearClip;
  v.farClip = camera.farClip;
  v.fieldOfView = camera.fieldOfView;
  return v;
}

Frustum::Frustum(const Mat4& m) {
  const Mat4 t = glm::transpose(m);
  planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the dot product in Intersects a distance comparable with the radius.
  for (Vec4& p : planes_) p /= glm::length(Vec3(p));
}

bool Frustum::Intersects(const Vec3& center, float radius) const {
  for (const Vec4& p : planes_) {
    // Wholly behind one plane is enough to reject.
    if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
  }
  return true;
}

}  // namespace rw
