// Meshes made from primitive shapes, centred on the origin, in the engine's axes (+y up, +z forward).
// Triangles face outwards: their corners run clockwise seen from the front, the front face of the LH projection.
#pragma once

#include <memory>

#include "platform/core/MeshData.h"

namespace rw {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane, Ramp, RoundedPlatform, Pipe };

// Everything a shape may read; each shape uses only its own parameters (listed at its maker below).
struct PrimitiveParams {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1, 1, 1};
  float radius = 0.5f;
  float innerRadius = 0.4f;
  float height = 2;
  float cornerRadius = 0.25f;
  int segments = 24;

  // The same parameters with the ones the shape ignores set to their defaults, so equal meshes compare equal.
  PrimitiveParams Normalized() const;
  bool operator<(const PrimitiveParams& other) const;
};

inline constexpr int kMinSegments = 3;
inline constexpr int kMaxSegments = 128;

// size
MeshData MakeBox(const Vec3& size);
// radius, segments (around; half as many rings)
MeshData MakeSphere(float radius, int segments);
// radius, height (along y), segments
MeshData MakeCylinder(float radius, float height, int segments);
// radius, height (overall, along y, at least 2 × radius), segments
MeshData MakeCapsule(float radius, float height, int segments);
// size.x by size.z, facing +y
MeshData MakePlane(const Vec3& size);
// size: a wedge rising from the bottom at -z to the top at +z
MeshData MakeRamp(const Vec3& size);
// size (x by z, size.y thick), cornerRadius, segments (for the four corners together)
MeshData MakeRoundedPlatform(const Vec3& size, float cornerRadius, int segments);
// radius (outer), innerRadius, height (along y), segments
MeshData MakePipe(float radius, float innerRadius, float height, int segments);

MeshData MakePrimitive(const PrimitiveParams& params);
// One shared mesh per distinct set of parameters, so renderers of the same shape can be drawn together.
std::shared_ptr<const MeshData> SharedPrimitive(const PrimitiveParams& params);

// Axis-aligned bounds of a mesh's positions.
struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
};
Bounds MeshBounds(const MeshData& mesh);

}  // namespace rw
