// Meshes made from primitive shapes, in the engine's axes (+y up, +z forward), centred on the origin except where a
// maker says otherwise: course pieces that chain with boxes are placed by the edge or floor the ball arrives on.
// Triangles face outwards: their corners run clockwise seen from the front, the front face of the LH projection.
#pragma once

#include <memory>

#include "platform/core/MeshData.h"

namespace rw {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Plane, Ramp, RoundedPlatform, Pipe, Arc, SmoothRamp, HalfPipe };

// Everything a shape may read; each shape uses only its own parameters (listed at its maker below).
struct PrimitiveParams {
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1, 1, 1};
  float radius = 0.5f;
  float innerRadius = 0.4f;
  float height = 2;
  float cornerRadius = 0.25f;
  float angle = 90;  // degrees
  float bank = 0;    // degrees
  float thickness = 0.25f;
  int segments = 24;

  // The same parameters with the ones the shape ignores set to their defaults, so equal meshes compare equal.
  PrimitiveParams Normalized() const;
  bool operator<(const PrimitiveParams& other) const;
};

inline constexpr int kMinSegments = 3;
inline constexpr int kMaxSegments = 128;
// An arc sweeps at most a full turn and banks at most this steeply; beyond it the ball could not hold the lane.
inline constexpr float kMaxArcAngle = 360;
inline constexpr float kMaxArcBank = 60;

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
// A curved lane: radius (of its centre line), size.x wide, size.y thick, angle (degrees swept: positive bends right,
// towards +x, negative left), bank (degrees: the outer edge raised and the inner lowered about the level centre
// line; it eases in over the first quarter of the sweep and out over the last, so both ends are flat), segments
// (along the whole sweep).
// Its start edge is centred on the origin heading +z, its top at +size.y / 2 like a box's; a width past twice the
// radius is narrowed to it.
MeshData MakeArc(float radius, const Vec3& size, float angle, float bank, int segments);
// size: a wedge like the ramp's, its top eased (two parabolas meeting mid-slope) so that it is level where it meets
// the floor below and the floor above; segments along z.
MeshData MakeSmoothRamp(const Vec3& size, int segments);
// A U channel along z: size.x wide outside, size.y deep (from the floor's top to the rims), size.z long; thickness
// of floor and walls; radius of the curves from the floor up into the walls; segments (for the two curves together).
// The floor is centred on the origin like a box of that thickness: its top, the channel's lowest point, is at
// +thickness / 2, so a half pipe and a box of its thickness placed alike meet level.
MeshData MakeHalfPipe(const Vec3& size, float radius, float thickness, int segments);

// Where an arc of this radius and angle ends, in its own space, and which way it then heads: the next piece goes at
// `position`, turned by `yaw` degrees about y. Its centre line turns about (±radius, 0, 0); for an angle a (sign s)
// the end is at (s·radius·(1 − cos a), 0, radius·sin |a|), heading (sin a, 0, cos a); so +90 ends at
// (radius, 0, radius) heading +x, and −90 at (−radius, 0, radius) heading −x.
struct ArcEnd {
  Vec3 position{0};
  Vec3 heading{0, 0, 1};
  float yaw = 0;  // degrees about y, the angle itself
};
ArcEnd ArcEndPoint(float radius, float angle);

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
