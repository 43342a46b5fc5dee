// The shadow cascades' fit: moving the view slides each map by whole texels only, turning it leaves their size
// alone, and every part of the view out to the shadow distance lies in the cascade that serves it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/ShadowFit.h"

namespace {

using rw::Vec3;

// Fits shadow cascades to hand-made views under one low sun and checks the resulting matrices,
// texel sizes and depths without drawing anything. View makes the camera, and Texels projects a
// world point into a cascade's map so that two fits can be compared in texel units. The tests
// cover a moved view, a turned view, and the coverage of the visible volume from the near clip out
// to the shadow distance.
constexpr int kMapSize = 1024;
constexpr float kDistance = 60;
// Points downwards at only about 12 degrees below the horizontal, so the light's axes are far from
// lined up with the world's.
const Vec3 kLowSun = rw::SafeNormalize(Vec3(0.5f, -0.21f, 0.85f));

// The forward direction must not be parallel to rw::kUp, or the cross product that gives the right
// vector vanishes. The far clip of 400 lies well beyond kDistance, so the shadow distance is what
// limits the cascades.
rw::RenderView View(const Vec3& position, const Vec3& forward) {
  rw::RenderView v;
  v.position = position;
  v.forward = rw::SafeNormalize(forward);
  v.right = rw::SafeNormalize(glm::cross(rw::kUp, v.forward));
  v.up = glm::cross(v.forward, v.right);
  v.nearClip = 0.2f;
  v.farClip = 400;
  v.fieldOfView = 60;
  v.aspect = 16.0f / 9;
  return v;
}

// Where a world point falls in a cascade's map, in texels.
glm::vec2 Texels(const rw::ShadowCascade& c, const Vec3& world) {
  // There is no division by w, as the projection for a directional light is orthographic. Clip
  // -1..1 becomes 0..1024 texels, so clip 0 lands on 512.
  const rw::Vec4 clip = c.lightViewProjection * rw::Vec4(world, 1);
  return (glm::vec2(clip) * 0.5f + 0.5f) * static_cast<float>(kMapSize);
}


}  // namespace

TEST(ShadowFit, MovingTheViewByLessThanATexelSlidesTheMapByWholeTexelsOnly) {
  const rw::RenderView start = View({0, 4.2f, -6.5f}, {0, -0.35f, 1});
  const rw::ShadowFit before = rw::FitShadowCascades(start, kLowSun, kDistance, kMapSize);
  // The moves run from a few thousandths of a unit to more than 40 units. One check serves them
  // all, since a shift of zero texels is a whole number too.
  const Vec3 moves[] = {{0.004f, 0, 0}, {0, 0.013f, 0}, {0, 0, 0.021f}, {0.37f, -0.05f, 1.9f}, {-12.3f, 0.4f, 40.7f}};
  const Vec3 probes[] = {{0, 0, 5}, {1.3f, 0.5f, 12.7f}, {-3, 2, 30}};
  for (const Vec3& move : moves) {
    const rw::ShadowFit after =
        rw::FitShadowCascades(View(start.position + move, start.forward), kLowSun, kDistance, kMapSize);
    for (size_t i = 0; i < before.size(); ++i) {
      // Equal texel sizes come first: if the scale changed, the shift would differ from point to
      // point and could not be whole across the map.
      EXPECT_FLOAT_EQ(after[i].texel, before[i].texel);
      for (const Vec3& p : probes) {
        const glm::vec2 a = Texels(before[i], p);
        const glm::vec2 b = Texels(after[i], p);
        // The same world point sits at the same place within its texel: the map moved by whole texels.
        const glm::vec2 shift = b - a;
        // A shift of 3.01 texels passes, being 0.01 from 3, while 3.4 fails by 0.4. The tolerance
        // of 0.02 leaves room for float rounding.
        EXPECT_NEAR(shift.x, std::round(shift.x), 0.02f) << "cascade " << i << ", move " << move.x << "," << move.z;
        EXPECT_NEAR(shift.y, std::round(shift.y), 0.02f) << "cascade " << i << ", move " << move.x << "," << move.z;
      }
    }
  }
}

TEST(ShadowFit, TurningTheViewKeepsTheCascadesSizesAndTheNearOneIsFiner) {
  const Vec3 at{2, 3, -4};
  const rw::ShadowFit ahead = rw::FitShadowCascades(View(at, {0, -0.3f, 1}), kLowSun, kDistance, kMapSize);
  const Vec3 turns[] = {{1, -0.3f, 0}, {-0.7f, -0.6f, -0.7f}, {0.2f, 0.1f, -1}};
  // The position stays the same, so any change in texel size could come only from the direction of
  // view.
  for (const Vec3& forward : turns) {
    const rw::ShadowFit turned = rw::FitShadowCascades(View(at, forward), kLowSun, kDistance, kMapSize);
    for (size_t i = 0; i < ahead.size(); ++i) EXPECT_FLOAT_EQ(turned[i].texel, ahead[i].texel) << "cascade " << i;
  }
  // The near cascade's texels must be less than a third as wide as the next one's, and its range
  // must end before 30, half the shadow distance.
  EXPECT_LT(ahead[0].texel * 3, ahead[1].texel);
  EXPECT_FLOAT_EQ(ahead[1].farDepth, kDistance);
  EXPECT_LT(ahead[0].farDepth, kDistance * 0.5f);
}

TEST(ShadowFit, EveryPointOfTheViewOutToTheShadowDistanceLiesInTheCascadeThatServesIt) {
  const rw::RenderView view = View({0, 4.2f, -6.5f}, {0.2f, -0.35f, 1});
  const rw::ShadowFit fit = rw::FitShadowCascades(view, kLowSun, kDistance, kMapSize);
  // The field of view is vertical: half of 60 degrees gives tanY of about 0.577, and the 16:9
  // aspect makes tanX about 1.026.
  const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float tanX = tanY * view.aspect;
  float nearDepth = view.nearClip;
  for (const rw::ShadowCascade& c : fit) {
    // Testing the eight corners of a slice is enough. The slice and the clip volume are both
    // convex and the projection is affine, so if the corners are inside, everything between them
    // is too.
    for (float depth : {nearDepth, c.farDepth}) {
      for (float sx : {-1.0f, 1.0f}) {
        for (float sy : {-1.0f, 1.0f}) {
          const Vec3 corner = view.position + view.forward * depth + view.right * (sx * tanX * depth) +
                              view.up * (sy * tanY * depth);
          const rw::Vec4 clip = c.lightViewProjection * rw::Vec4(corner, 1);
          EXPECT_LE(std::abs(clip.x), 1.0f) << "depth " << depth;
          EXPECT_LE(std::abs(clip.y), 1.0f) << "depth " << depth;
          EXPECT_LE(std::abs(clip.z), 1.0f) << "depth " << depth;
        }
      }
    }
    // The next slice starts exactly where this one ends, which leaves no untested gap between
    // cascades. This relies on the fit being ordered from near to far.
    nearDepth = c.farDepth;
  }
}
