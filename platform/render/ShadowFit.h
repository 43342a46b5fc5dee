// Where the directional light's shadow map looks: up to two cascades, each an orthographic box around a slice of
// the view, sized by the slice alone and moved in whole texels, so its shadows neither swim nor shimmer.
#pragma once

#include <array>

#include "platform/core/Math.h"
#include "platform/render/RenderView.h"

namespace rw {

struct ShadowCascade {
  Mat4 lightViewProjection{1};  // world to the cascade's clip space (OpenGL depth range)
  float texel = 0;              // world size of one of its texels
  float farDepth = 0;           // view depth up to which it serves
};

// The near cascade serves the first part of the shadow distance, finely; the far one the rest.
inline constexpr int kShadowCascades = 2;
using ShadowFit = std::array<ShadowCascade, kShadowCascades>;

// Share of the shadow distance the near cascade covers.
inline constexpr float kNearCascadeShare = 0.25f;
// How far towards the light, beyond the shadowed region, casters still throw shadows into it.
inline constexpr float kCasterReach = 60;

// The cascades of a view for a light travelling along `lightDirection`, out to `shadowDistance` of view depth, for
// square maps of `mapSize` texels.
ShadowFit FitShadowCascades(const RenderView& view, const Vec3& lightDirection, float shadowDistance, int mapSize);

}  // namespace rw
