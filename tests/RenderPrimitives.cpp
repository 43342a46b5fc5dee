// Primitive meshes: triangle counts, outward-facing triangles with unit normals, bounds, closed surfaces, where an
// arc ends, and the shared cache.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/render/MeshFilter.h"
#include "platform/render/Primitives.h"
#include "tests/EngineFixture.h"

namespace {

using rw::MeshData;
using rw::PrimitiveParams;
using rw::PrimitiveShape;
using rw::Vec3;

// Builds primitive meshes from a table of shape parameters and compares each with a hand-worked
// triangle count and bounding box, then walks its triangles to check that they have area and face
// outwards. Params fills the parameter sets for that table, and the convex flag decides whether a
// triangle is also tested against the middle of the mesh. Further tests pass sizes and segment
// counts outside the usable range straight to the builders. The fixture tests go through
// MeshFilter components instead, where what matters is which mesh object comes back after fields
// change and what is logged.
struct ShapeCase {
  const char* name;
  PrimitiveParams params;
  size_t triangles;
  Vec3 boundsMin;
  Vec3 boundsMax;
  bool convex;  // every face looks away from the centre
};

// The defaults let a table row name only what its shape depends on. Round shapes pass {} for the
// size, since their expected bounds follow from radius and height.
PrimitiveParams Params(PrimitiveShape shape, Vec3 size = {1, 1, 1}, float radius = 0.5f, float height = 2,
                       float inner = 0.4f, int segments = 24) {
  PrimitiveParams p;
  p.shape = shape;
  p.size = size;
  p.radius = radius;
  p.height = height;
  p.innerRadius = inner;
  p.segments = segments;
  return p;
}

PrimitiveParams ArcParams(float radius, Vec3 size, float angle, float bank, int segments) {
  PrimitiveParams p = Params(PrimitiveShape::Arc, size, radius, 2, 0.4f, segments);
  p.angle = angle;
  p.bank = bank;
  return p;
}

PrimitiveParams HalfPipeParams(Vec3 size, float radius, float thickness, int segments) {
  PrimitiveParams p = Params(PrimitiveShape::HalfPipe, size, radius, 2, 0.4f, segments);
  p.thickness = thickness;
  return p;
}

const ShapeCase kShapes[] = {
    {"box", Params(PrimitiveShape::Box, {2, 1, 3}), 12, {-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}, true},
    {"plane", Params(PrimitiveShape::Plane, {10, 1, 4}), 2, {-5, 0, -2}, {5, 0, 2}, false},
    {"ramp", Params(PrimitiveShape::Ramp, {2, 1, 4}), 8, {-1, -0.5f, -2}, {1, 0.5f, 2}, true},
    // 24 around, 12 rings: the pole rows have one triangle per segment.
    {"sphere", Params(PrimitiveShape::Sphere, {}, 0.5f), 528, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsule", Params(PrimitiveShape::Capsule, {}, 0.5f, 3), 576, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, true},
    {"cylinder", Params(PrimitiveShape::Cylinder, {}, 0.5f, 2), 96, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {"pipe", Params(PrimitiveShape::Pipe, {}, 1, 4, 0.8f), 192, {-1, -2, -1}, {1, 2, 1}, false},
    {"rounded platform", Params(PrimitiveShape::RoundedPlatform, {4, 0.5f, 2}), 112, {-2, -0.25f, -1},
     {2, 0.25f, 1}, true},
    // 8 steps: top, bottom and both edges two triangles a step, and the two end faces. Turning right about (5, 0, 0),
    // its outer edge starts at x = -1 and its inner one ends at z = 4, the outer at z = 6.
    {"arc right", ArcParams(5, {2, 0.5f, 1}, 90, 0, 8), 68, {-1, -0.25f, 0}, {5, 0.25f, 6}, false},
    {"arc left", ArcParams(5, {2, 0.5f, 1}, -90, 0, 8), 68, {-5, -0.25f, 0}, {1, 0.25f, 6}, false},
    // Banked 30° about its centre line: through the middle the outer edge, 1 out, stands tan 30° higher and the inner
    // one as much lower.
    {"arc banked", ArcParams(5, {2, 0.5f, 1}, 90, 30, 8), 68, {-1, -0.25f - 0.57735f, 0}, {5, 0.25f + 0.57735f, 6},
     false},
    // 8 steps along the top, the bottom and both sides (each side's first step a triangle), and the back.
    {"smooth ramp", Params(PrimitiveShape::SmoothRamp, {2, 1, 4}, 0.5f, 2, 0.4f, 8), 64, {-1, -0.5f, -2},
     {1, 0.5f, 2}, false},
    // 4 steps a curve: 11 strips along the channel inside and out and across each end, and the two rims. The floor is
    // 0.2 thick about the origin; the rims stand 1 above its top.
    {"half pipe", HalfPipeParams({4, 1, 6}, 0.5f, 0.2f, 8), 92, {-2, -0.1f, -3}, {2, 1.1f, 3}, false},
};

TEST(RenderPrimitives, ShapesHaveTheirTrianglesOutwardFacesAndBounds) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    const MeshData mesh = rw::MakePrimitive(c.params);
    EXPECT_EQ(mesh.triangleCount(), c.triangles);
    // Fatal, because the loop below uses the same indices for normals as for positions.
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
    const rw::Bounds b = rw::MeshBounds(mesh);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(b.min[axis], c.boundsMin[axis], 1e-4f) << "axis " << axis;
      EXPECT_NEAR(b.max[axis], c.boundsMax[axis], 1e-4f) << "axis " << axis;
    }
    for (const Vec3& n : mesh.normals) ASSERT_NEAR(glm::length(n), 1, 1e-4f);
    Vec3 inside{0};
    // The average of the vertices lies inside a convex shape however often corners are repeated
    // for separate normals, so it can serve as the reference point for the outward test.
    for (const Vec3& p : mesh.positions) inside += p / static_cast<float>(mesh.positions.size());
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
      const Vec3 a = mesh.positions[mesh.indices[t]];
      const Vec3 bb = mesh.positions[mesh.indices[t + 1]];
      const Vec3 cc = mesh.positions[mesh.indices[t + 2]];
      const Vec3 face = glm::cross(bb - a, cc - a);
      ASSERT_GT(glm::length(face), 0) << "triangle " << t / 3 << " has no area";
      // The renderer's front face: the cross product of the first two edges points out of the surface.
      const Vec3 vertexNormals = mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] +
                                 mesh.normals[mesh.indices[t + 2]];
      // Only the sign matters, so neither vector is normalised. Summing the three normals suits
      // flat and smoothly shaded shapes alike.
      ASSERT_GT(glm::dot(face, vertexNormals), 0) << "triangle " << t / 3 << " winds the wrong way";
      if (c.convex) {
        const Vec3 centroid = (a + bb + cc) / 3.0f;
        ASSERT_GT(glm::dot(face, centroid - inside), 0) << "triangle " << t / 3 << " faces inwards";
      }
    }
  }
}

TEST(RenderPrimitives, OutOfRangeSizesAndSegmentsStillMakeAValidMesh) {
  const MeshData flat = rw::MakeBox({0, -1, 2});
  EXPECT_EQ(flat.triangleCount(), 12u);
  // One segment is raised to kMinSegments, and each segment still costs four triangles.
  const MeshData few = rw::MakeCylinder(0.5f, 1, 1);
  EXPECT_EQ(few.triangleCount(), 4u * rw::kMinSegments);
  const MeshData pipe = rw::MakePipe(0.5f, 2, 1, 8);  // inner radius beyond the outer one
  EXPECT_EQ(pipe.triangleCount(), 64u);
  for (const Vec3& p : pipe.positions) EXPECT_TRUE(rw::IsFinite(p));
}

// A closed surface, every edge between two triangles that run along it opposite ways, and the volume it bounds:
// a face missing, doubled or turned inwards shows in one or the other, whatever the shape is.
struct Solid {
  bool closed = true;
  double volume = 0;
};

Solid SolidOf(const MeshData& mesh) {
  // Corners made separately for each face (for their own normals) are one point where they meet.
  std::map<std::tuple<long, long, long>, int> ids;
  const auto id = [&](uint32_t index) {
    const Vec3 p = mesh.positions[index] * 1e4f;
    const auto key = std::tuple{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
    return ids.emplace(key, static_cast<int>(ids.size())).first->second;
  };
  std::map<std::pair<int, int>, int> edges;  // each directed edge, counted
  Solid s;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const int corner[3] = {id(mesh.indices[t]), id(mesh.indices[t + 1]), id(mesh.indices[t + 2])};
    for (int e = 0; e < 3; ++e) ++edges[{corner[e], corner[(e + 1) % 3]}];
    const Vec3 a = mesh.positions[mesh.indices[t]];
    const Vec3 b = mesh.positions[mesh.indices[t + 1]];
    const Vec3 c = mesh.positions[mesh.indices[t + 2]];
    s.volume += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) s.closed = false;
  }
  return s;
}

TEST(RenderPrimitives, SolidShapesAreClosedAndFaceOutwardsRoundTheirVolume) {
  constexpr float kPi = std::numbers::pi_v<float>;
  // A half pipe 4 wide and 1 deep inside 0.2 walls, its curves of radius 0.5: its section is the outer box with
  // rounded bottom corners (radius 0.7) less the channel with rounded ones (radius 0.5).
  const float corner = 1 - kPi / 4;
  const float halfPipeSection = 4 * 1.2f - 2 * 0.7f * 0.7f * corner - (3.6f * 1 - 2 * 0.5f * 0.5f * corner);
  struct Case {
    const char* name;
    PrimitiveParams params;
    float volume;
  };
  const Case cases[] = {
      {"box", Params(PrimitiveShape::Box, {2, 1, 3}), 6},
      {"ramp", Params(PrimitiveShape::Ramp, {2, 1, 4}), 4},
      {"rounded platform", Params(PrimitiveShape::RoundedPlatform, {4, 0.5f, 2}, 0.5f, 2, 0.4f, 64),
       0.5f * (8 - 0.25f * 0.25f * (4 - kPi))},
      // The lane's cross-section (2 by 0.5) swept round its centre line (radius 5) through a quarter turn; a bank
      // shears the section upwards and keeps its area.
      {"arc right", ArcParams(5, {2, 0.5f, 1}, 90, 0, 48), 2 * 0.5f * 5 * kPi / 2},
      {"arc left", ArcParams(5, {2, 0.5f, 1}, -90, 0, 48), 2 * 0.5f * 5 * kPi / 2},
      {"arc banked", ArcParams(5, {2, 0.5f, 1}, 90, 30, 48), 2 * 0.5f * 5 * kPi / 2},
      {"arc half turn banked left", ArcParams(8, {6, 0.5f, 1}, -180, 20, 96), 6 * 0.5f * 8 * kPi},
      {"arc three quarters", ArcParams(3, {1, 0.2f, 1}, 270, 10, 96), 1 * 0.2f * 3 * 1.5f * kPi},
      // The eased top rises as much past its middle as it falls short before: half the box.
      {"smooth ramp", Params(PrimitiveShape::SmoothRamp, {2, 1, 4}, 0.5f, 2, 0.4f, 16), 4},
      {"half pipe", HalfPipeParams({4, 1, 6}, 0.5f, 0.2f, 64), halfPipeSection * 6},
      // Square inside; outside its walls still turn round the corners at their own thickness.
      {"half pipe without curves", HalfPipeParams({4, 1, 6}, 0, 0.2f, 32),
       (4 * 1.2f - 2 * 0.2f * 0.2f * corner - 3.6f) * 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Solid s = SolidOf(rw::MakePrimitive(c.params));
    EXPECT_TRUE(s.closed) << "an edge without its opposite: a hole or a face turned the wrong way";
    EXPECT_NEAR(s.volume, c.volume, c.volume * 0.005f) << "a negative volume faces inwards";
  }
}

TEST(RenderPrimitives, AnArcEndsWhereItsEndPointSaysLevelWithItsStart) {
  struct Case {
    float radius;
    float angle;
    float bank;
  };
  const Vec3 size{3, 0.4f, 1};
  for (const Case c : {Case{5, 90, 0}, Case{5, -90, 0}, Case{8, 45, 20}, Case{6, 180, 15}, Case{4, -30, 0},
                       Case{10, -135, 25}}) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " angle " << c.angle << " bank " << c.bank);
    const MeshData mesh = rw::MakePrimitive(ArcParams(c.radius, size, c.angle, c.bank, 24));
    const rw::ArcEnd end = rw::ArcEndPoint(c.radius, c.angle);
    EXPECT_NEAR(glm::length(end.heading), 1, 1e-5f);
    EXPECT_FLOAT_EQ(end.yaw, c.angle);
    const auto has = [&](const Vec3& corner) {
      for (const Vec3& p : mesh.positions) {
        if (glm::length(p - corner) < 1e-4f * c.radius) return true;
      }
      return false;
    };
    // Heading +z, the right is +x; heading h it is (h.z, 0, -h.x).
    const Vec3 right{end.heading.z, 0, -end.heading.x};
    for (const float across : {-1.0f, 1.0f}) {
      for (const float up : {-1.0f, 1.0f}) {
        const Vec3 offset{0, up * size.y / 2, 0};
        EXPECT_TRUE(has(Vec3{across * size.x / 2, 0, 0} + offset)) << "start corner " << across << ", " << up;
        EXPECT_TRUE(has(end.position + right * (across * size.x / 2) + offset)) << "end corner " << across << ", " << up;
      }
    }
    for (const Vec3& p : mesh.positions) {
      ASSERT_GT(p.z, -1e-4f) << "nothing behind the start edge";
      ASSERT_LT(glm::dot(p - end.position, end.heading), 1e-4f * c.radius) << "nothing past the end edge";
    }
  }
  const rw::ArcEnd quarter = rw::ArcEndPoint(7, 90);
  EXPECT_NEAR(glm::length(quarter.position - Vec3{7, 0, 7}), 0, 1e-5f);
  EXPECT_NEAR(glm::length(quarter.heading - Vec3{1, 0, 0}), 0, 1e-6f);
}

class RenderMeshFilter : public EngineTest {};

TEST_F(RenderMeshFilter, FiltersOfTheSameShapeShareOneMeshAndRebuildWhenChanged) {
  auto* a = Make("A")->AddComponent<rw::MeshFilter>();
  auto* b = Make("B")->AddComponent<rw::MeshFilter>();
  a->shape = b->shape = PrimitiveShape::Box;
  // The radius differs on purpose: a parameter the shape does not use must not split the shared
  // mesh in two.
  b->radius = 7;  // a box ignores the radius
  EXPECT_EQ(&a->Mesh(), &b->Mesh());
  EXPECT_EQ(a->Mesh().triangleCount(), 12u);

  a->shape = PrimitiveShape::Sphere;
  a->segments = 8;
  // No rebuild call is needed after changing the fields: the next Mesh() call notices them, while
  // b keeps the box.
  EXPECT_NE(&a->Mesh(), &b->Mesh());
  EXPECT_EQ(a->Mesh().triangleCount(), rw::MakeSphere(0.5f, 8).triangleCount());
}

TEST_F(RenderMeshFilter, AnArcsAngleAndBankMakeItsOwnMeshWhileOtherShapesIgnoreThem) {
  auto* lane = Make("Lane")->AddComponent<rw::MeshFilter>();
  auto* same = Make("Same")->AddComponent<rw::MeshFilter>();
  lane->shape = same->shape = PrimitiveShape::Arc;
  lane->radius = same->radius = 8;
  lane->size = same->size = {6, 0.5f, 1};
  same->size.z = 40;     // an arc's length comes from its radius and angle
  same->thickness = 3;   // a half pipe's
  EXPECT_EQ(&lane->Mesh(), &same->Mesh());

  auto* turned = Make("Turned")->AddComponent<rw::MeshFilter>();
  auto* banked = Make("Banked")->AddComponent<rw::MeshFilter>();
  for (auto* f : {turned, banked}) {
    f->shape = PrimitiveShape::Arc;
    f->radius = 8;
    f->size = {6, 0.5f, 1};
  }
  turned->angle = -90;
  banked->bank = 20;
  EXPECT_NE(&turned->Mesh(), &lane->Mesh());
  EXPECT_NE(&banked->Mesh(), &lane->Mesh());
  EXPECT_NE(&banked->Mesh(), &turned->Mesh());

  auto* box = Make("Box")->AddComponent<rw::MeshFilter>();
  auto* boxTurned = Make("BoxTurned")->AddComponent<rw::MeshFilter>();
  boxTurned->angle = 45;
  boxTurned->bank = 10;
  boxTurned->thickness = 2;
  EXPECT_EQ(&box->Mesh(), &boxTurned->Mesh());
}

TEST_F(RenderMeshFilter, AnArcOutOfRangeIsBuiltClampedAndWarnedAboutWithTheObject) {
  rw::LogCapture log;
  auto* f = Make("Bend")->AddComponent<rw::MeshFilter>();
  f->shape = PrimitiveShape::Arc;
  f->radius = 2;
  f->size = {6, 0.5f, 1};
  f->angle = 400;
  f->bank = -80;
  const MeshData& mesh = f->Mesh();
  EXPECT_FALSE(mesh.empty());
  for (const Vec3& p : mesh.positions) ASSERT_TRUE(rw::IsFinite(p));
  EXPECT_TRUE(log.Contains("/Bend: MeshFilter angle 400 is outside -360..360; using 360"));
  EXPECT_TRUE(log.Contains("/Bend: MeshFilter bank -80 is outside -60..60; using -60"));
  EXPECT_TRUE(log.Contains("/Bend: MeshFilter Arc of width 6 is wider than twice its radius 2; narrowed to 4"));
}

TEST_F(RenderMeshFilter, SegmentsOutOfRangeAreWarnedAboutWithTheObject) {
  // Capturing starts before Mesh() is called, so that the warning is caught. The mesh is still
  // built, with the segments limited to kMaxSegments.
  rw::LogCapture log;
  auto* f = Make("Wheel")->AddComponent<rw::MeshFilter>();
  f->shape = PrimitiveShape::Cylinder;
  f->segments = 1000;
  EXPECT_EQ(f->Mesh().triangleCount(), 4u * rw::kMaxSegments);
  EXPECT_TRUE(log.Contains("/Wheel: MeshFilter segments 1000 is outside 3..128"));
}

}  // namespace
