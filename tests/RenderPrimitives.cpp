// Primitive meshes: triangle counts, outward-facing triangles with unit normals, bounds, and the shared cache.
#include <gtest/gtest.h>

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

// Counts follow from 24 segments: a cylinder has two side triangles and one per cap for each
// segment, 24 * 4 = 96, and a pipe has outer wall, inner wall and two end rings, 24 * 8 = 192. The
// capsule's height includes its round ends, so height 3 gives y from -1.5 to 1.5.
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
