// The cascades' boxes: a sphere around each slice of the view, so turning the view leaves its size alone, with its
// centre moved to whole texels in the light's frame, so moving the view slides the map by whole texels only.
#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace rw {
namespace {

// The smallest sphere holding the part of the view between two depths: its centre's depth and its radius.
std::pair<float, float> SliceSphere(const RenderView& view, float nearD, float farD) {
  const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float tanX = tanY * view.aspect;
  const float k2 = tanX * tanX + tanY * tanY;
  const float zc = std::min(farD, 0.5f * (farD + nearD) * (1 + k2));
  const float radius = std::max(std::sqrt((farD - zc) * (farD - zc) + farD * farD * k2),
                                std::sqrt((zc - nearD) * (zc - nearD) + nearD * nearD * k2));
  return {zc, radius};
}

ShadowCascade FitSlice(const RenderView& view, const Mat4& turn, const Vec3& dir, const Vec3& up, float nearD,
                       float farD, int mapSize) {
  const auto [zc, radius] = SliceSphere(view, nearD, farD);
  ShadowCascade cascade;
  cascade.farDepth = farD;
  cascade.texel = 2 * radius / static_cast<float>(mapSize);
  Vec3 c = Vec3(turn * Vec4(view.position + view.forward * zc, 1));
  c.x = std::floor(c.x / cascade.texel) * cascade.texel;
  c.y = std::floor(c.y / cascade.texel) * cascade.texel;
  const Vec3 center = Vec3(glm::inverse(turn) * Vec4(c, 1));
  const Mat4 lightView = glm::lookAtLH(center - dir * (radius + kCasterReach), center, up);
  const Mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + kCasterReach);
  cascade.lightViewProjection = projection * lightView;
  return cascade;
}

}  // namespace

ShadowFit FitShadowCascades(const RenderView& view, const Vec3& lightDirection, float shadowDistance, int mapSize) {
  const Vec3 dir = SafeNormalize(lightDirection);
  const Vec3 up = std::abs(dir.y) > 0.99f ? kForward : kUp;
  const Mat4 turn = glm::lookAtLH(Vec3(0), dir, up);
  const float nearD = view.nearClip;
  const float farD = std::max(nearD + 1, std::min(shadowDistance, view.farClip));
  const float split = nearD + (farD - nearD) * kNearCascadeShare;
  return {FitSlice(view, turn, dir, up, nearD, split, mapSize), FitSlice(view, turn, dir, up, split, farD, mapSize)};
}

}  // namespace rw
