// Primitive shape generators and the shared mesh cache.
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

namespace rw {
namespace {

// Builds triangle meshes for the basic shapes and keeps one shared copy of each distinct mesh. A
// maker clamps its dimensions, fills a MeshBuilder with quads, grids, discs or walls, and empties
// it with Take. Winding is settled in one place, Triangle, from the vertex normals, so a maker has
// to supply correct normals but not a corner order. SharedPrimitive is the cached way in: it
// normalizes the parameters, looks them up and calls MakePrimitive only on a miss. Its static map
// is the only state that outlives a call.
constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kMinDimension = 1e-4f;

// Vertices are only ever appended, so an index handed out earlier stays valid while more parts are
// added to the same mesh.
class MeshBuilder {
 public:
  // The three arrays grow together, so one index addresses position, normal and texture coordinate
  // alike.
  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.uvs.push_back(uv);
    return static_cast<uint32_t>(mesh_.positions.size() - 1);
  }
  // Orients the triangle by its vertex normals, so the makers need not track winding; drops zero-area ones.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& p = mesh_.positions;
    const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
    // Slivers (a pole, a flat band) have an area tiny beside their own size: drop them, whatever the scale.
    const float longest = std::max({glm::dot(p[b] - p[a], p[b] - p[a]), glm::dot(p[c] - p[a], p[c] - p[a]),
                                    glm::dot(p[c] - p[b], p[c] - p[b])});
    // Both sides are a length to the fourth power, which makes the test independent of scale. It
    // drops a triangle whose height is at most about 1e-5 of its longest side. The vertices stay
    // in the mesh, merely unreferenced.
    if (glm::dot(face, face) <= 1e-10f * longest * longest) return;
    const Vec3 n = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
    // Swapping two corners reverses the cross product, so afterwards it points to the same side as
    // the summed normals.
    if (glm::dot(face, n) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }
  // Splits along the a-c diagonal, so the corners must go round the outline in order. Where two
  // neighbouring corners coincide, as at a pole, one half is dropped and the other still closes
  // the surface.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat quad centred at `center`, spanning ±u and ±v.
  void FlatQuad(const Vec3& center, const Vec3& u, const Vec3& v, const Vec3& normal) {
    // The quad gets four vertices of its own, so its normal is not shared with adjoining faces and
    // the edges stay sharp.
    const uint32_t a = Vertex(center - u - v, normal, {0, 0});
    const uint32_t b = Vertex(center + u - v, normal, {1, 0});
    const uint32_t c = Vertex(center + u + v, normal, {1, 1});
    const uint32_t d = Vertex(center - u + v, normal, {0, 1});
    Quad(a, b, c, d);
  }
  // A grid of (columns + 1) × (rows + 1) vertices made by `at(column, row)`, joined into quads.
  template <class Fn>
  void Grid(int columns, int rows, Fn&& at) {
    // Taken before any vertex is added, so a grid can follow other parts in the same mesh.
    const uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= columns; ++c) {
        const auto [p, n, uv] = at(c, r);
        Vertex(p, n, uv);
      }
    }
    const auto stride = static_cast<uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        // Vertices lie row by row. With 24 columns the stride is 25, so the cell at row 1, column
        // 2 starts at base + 27 and its upper neighbour is base + 52.
        const uint32_t i = base + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(c);
        Quad(i, i + 1, i + 1 + stride, i + stride);
      }
    }
  }
  // A disc of the given radius at height y, facing ±y.
  void Disc(float radius, float y, float facing, int segments) {
    const Vec3 n{0, facing, 0};
    const uint32_t center = Vertex({0, y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(mesh_.positions.size());
    // The rim has segments + 1 vertices, the last one back at the start angle, so the fan below
    // closes without wrapping its index.
    for (int i = 0; i <= segments; ++i) {
      const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
      Vertex({std::cos(a) * radius, y, std::sin(a) * radius}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) Triangle(center, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
  }
  // A ring between two radii at height y, facing ±y.
  void Annulus(float inner, float outer, float y, float facing, int segments) {
    const Vec3 n{0, facing, 0};
    // One column more than there are segments repeats the first position with u = 1, so the
    // texture does not run backwards across the seam.
    Grid(segments, 1, [&](int c, int r) {
      const float a = kTau * static_cast<float>(c) / static_cast<float>(segments);
      const float rad = r == 0 ? inner : outer;
      return std::tuple{Vec3{std::cos(a) * rad, y, std::sin(a) * rad}, n,
                        Vec2{static_cast<float>(c) / static_cast<float>(segments), static_cast<float>(r)}};
    });
  }
  // The side wall of a tube, normals outwards (facing 1) or inwards (facing -1).
  void Wall(float radius, float height, float facing, int segments) {
    Grid(segments, 1, [&](int c, int r) {
      const float a = kTau * static_cast<float>(c) / static_cast<float>(segments);
      const Vec3 radial{std::cos(a), 0, std::sin(a)};
      // Only the normal takes the facing; the position is the same for both. Triangle then turns
      // the winding of an inner wall to match.
      return std::tuple{radial * radius + Vec3{0, (static_cast<float>(r) - 0.5f) * height, 0}, radial * facing,
                        Vec2{static_cast<float>(c) / static_cast<float>(segments), static_cast<float>(r)}};
    });
  }
  // Moves the mesh out, so this is the last call on a builder.
  MeshData Take() { return std::move(mesh_); }

 private:
  MeshData mesh_;
};

int ClampSegments(int segments) { return std::clamp(segments, kMinSegments, kMaxSegments); }
// Zero and negative dimensions become a thin but real extent rather than a collapsed or mirrored
// shape.
float Positive(float v) { return std::max(v, kMinDimension); }
Vec3 Positive(const Vec3& v) { return glm::max(v, Vec3(kMinDimension)); }

// Rings of a round body from the top pole to the bottom one; `halfStraight` lifts the upper half and lowers the
// lower one (a capsule's straight part), zero for a sphere.
MeshData RoundBody(float radius, int segments, int ringsPerHalf, float halfStraight) {
  MeshBuilder b;
  const int rows = ringsPerHalf * 2 + 1;  // the extra row is the straight band between the halves
  b.Grid(segments, rows, [&](int c, int r) {
    // The equator is made twice, once for each half. With ringsPerHalf = 6 there are 14 vertex
    // rows, and rows 6 and 7 both give ring 6, one lifted and one lowered. For a sphere the two
    // coincide, and Triangle drops the empty band between them.
    const int ring = r <= ringsPerHalf ? r : r - 1;
    const float lat = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(ringsPerHalf * 2);
    const float lon = kTau * static_cast<float>(c) / static_cast<float>(segments);
    const Vec3 n{std::sin(lat) * std::cos(lon), std::cos(lat), std::sin(lat) * std::sin(lon)};
    const float lift = r <= ringsPerHalf ? halfStraight : -halfStraight;
    return std::tuple{n * radius + Vec3{0, lift, 0}, n,
                      Vec2{static_cast<float>(c) / static_cast<float>(segments),
                           1 - static_cast<float>(r) / static_cast<float>(rows)}};
  });
  return b.Take();
}

}  // namespace

MeshData MakeBox(const Vec3& size) {
  const Vec3 h = Positive(size) * 0.5f;
  MeshBuilder b;
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n{0};
      n[axis] = sign;
      Vec3 u{0};
      Vec3 v{0};
      // The other two axes follow by wrapping round: for axis 1 (y), u lies along z and v along x.
      // Opposite faces use the same u and v, which is fine because the normal decides the winding.
      u[(axis + 1) % 3] = h[(axis + 1) % 3];
      v[(axis + 2) % 3] = h[(axis + 2) % 3];
      b.FlatQuad(n * h[axis], u, v, n);
    }
  }
  return b.Take();
}

MeshData MakeSphere(float radius, int segments) {
  segments = ClampSegments(segments);
  // 24 segments give 6 rings per half. The floor of 2 keeps a ring between pole and equator even
  // at 3 segments.
  return RoundBody(Positive(radius), segments, std::max(2, segments / 4), 0.0f);
}

MeshData MakeCapsule(float radius, float height, int segments) {
  segments = ClampSegments(segments);
  radius = Positive(radius);
  // The two round ends take up 2 × radius of the height. Radius 0.5 and height 2 leave a straight
  // part of 1, or 0.5 each way; a height below the diameter leaves none, and the result is a
  // sphere.
  const float straight = std::max(0.0f, height - 2 * radius);
  return RoundBody(radius, segments, std::max(2, segments / 4), straight * 0.5f);
}

MeshData MakeCylinder(float radius, float height, int segments) {
  segments = ClampSegments(segments);
  radius = Positive(radius);
  height = Positive(height);
  MeshBuilder b;
  // Wall and caps meet at the same positions but have separate vertices, which keeps the rim a
  // hard edge.
  b.Wall(radius, height, 1, segments);
  b.Disc(radius, height * 0.5f, 1, segments);
  b.Disc(radius, -height * 0.5f, -1, segments);
  return b.Take();
}

MeshData MakePipe(float radius, float innerRadius, float height, int segments) {
  segments = ClampSegments(segments);
  radius = Positive(radius);
  // Leaves both a hole and a wall of at least half the minimum dimension. The radius must be
  // raised first: at its minimum of 1e-4 both limits are 5e-5, and std::clamp needs the lower one
  // not to exceed the upper.
  innerRadius = std::clamp(innerRadius, kMinDimension * 0.5f, radius - kMinDimension * 0.5f);
  height = Positive(height);
  MeshBuilder b;
  b.Wall(radius, height, 1, segments);
  b.Wall(innerRadius, height, -1, segments);
  b.Annulus(innerRadius, radius, height * 0.5f, 1, segments);
  b.Annulus(innerRadius, radius, -height * 0.5f, -1, segments);
  return b.Take();
}

MeshData MakePlane(const Vec3& size) {
  const Vec3 h = Positive(size) * 0.5f;
  MeshBuilder b;
  // A single face, so there is nothing to see from below; size.y is not used.
  b.FlatQuad({0, 0, 0}, {h.x, 0, 0}, {0, 0, h.z}, kUp);
  return b.Take();
}

MeshData MakeRamp(const Vec3& size) {
  const Vec3 h = Positive(size) * 0.5f;
  MeshBuilder b;
  b.FlatQuad({0, -h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, -kUp);
  b.FlatQuad({0, 0, h.z}, {h.x, 0, 0}, {0, h.y, 0}, kForward);
  const Vec3 slopeNormal = glm::normalize(Vec3{0, size.z, -size.y});
  // The v vector is diagonal, taking the quad from the low edge at -y, -z to the high edge at +y,
  // +z.
  b.FlatQuad({0, 0, 0}, {h.x, 0, 0}, {0, h.y, h.z}, slopeNormal);
  // The sides are triangles with their own vertices, since their normals point along x.
  for (float sign : {-1.0f, 1.0f}) {
    const Vec3 n{sign, 0, 0};
    const uint32_t low = b.Vertex({sign * h.x, -h.y, -h.z}, n, {0, 0});
    const uint32_t back = b.Vertex({sign * h.x, -h.y, h.z}, n, {1, 0});
    const uint32_t top = b.Vertex({sign * h.x, h.y, h.z}, n, {1, 1});
    b.Triangle(low, back, top);
  }
  return b.Take();
}

MeshData MakeRoundedPlatform(const Vec3& size, float cornerRadius, int segments) {
  const Vec3 h = Positive(size) * 0.5f;
  // A corner can be no rounder than half the shorter side; at that limit the straight part along
  // that side shrinks to nothing.
  const float r = std::clamp(cornerRadius, 0.0f, std::min(h.x, h.z));
  // A quarter of the segments goes to each corner: 24 give 6 steps, and the minimum of 3 would
  // give 0 without the floor of 1.
  const int perCorner = std::max(1, ClampSegments(segments) / 4);
  // The outline, counter-clockwise seen from above, with its outward normals.
  struct OutlinePoint {
    Vec3 p;
    Vec3 n;
  };
  std::vector<OutlinePoint> outline;
  const Vec2 centres[4] = {{h.x - r, h.z - r}, {-(h.x - r), h.z - r}, {-(h.x - r), -(h.z - r)}, {h.x - r, -(h.z - r)}};
  for (int corner = 0; corner < 4; ++corner) {
    // Both ends of the arc are included. The last normal of one corner equals the first of the
    // next, so the straight side between them is shaded flat.
    for (int i = 0; i <= perCorner; ++i) {
      const float a = kTau * 0.25f * (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(perCorner));
      const Vec3 n{std::cos(a), 0, std::sin(a)};
      outline.push_back({Vec3{centres[corner].x, 0, centres[corner].y} + n * r, n});
    }
  }
  MeshBuilder b;
  const auto count = static_cast<int>(outline.size());
  for (float facing : {1.0f, -1.0f}) {
    const Vec3 n{0, facing, 0};
    const uint32_t center = b.Vertex({0, facing * h.y, 0}, n, {0.5f, 0.5f});
    const uint32_t first = center + 1;
    for (const auto& o : outline) {
      // Texture coordinates follow the position across the size, so x = -h.x maps to 0 and x = h.x
      // to 1.
      b.Vertex(o.p + Vec3{0, facing * h.y, 0}, n, {0.5f + o.p.x / (2 * h.x), 0.5f + o.p.z / (2 * h.z)});
    }
    for (int i = 0; i < count; ++i) {
      // The modulo joins the last outline point to the first. A fan from the centre works because
      // the outline is convex.
      b.Triangle(center, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>((i + 1) % count));
    }
  }
  // Column `count` wraps to point 0 but keeps u = 1. Since u counts points rather than distance, a
  // straight side takes as much of the texture as one step of an arc.
  b.Grid(count, 1, [&](int c, int row) {
    const auto& o = outline[static_cast<size_t>(c % count)];
    return std::tuple{o.p + Vec3{0, row == 0 ? -h.y : h.y, 0}, o.n,
                      Vec2{static_cast<float>(c) / static_cast<float>(count), static_cast<float>(row)}};
  });
  return b.Take();
}

MeshData MakePrimitive(const PrimitiveParams& p) {
  switch (p.shape) {
    case PrimitiveShape::Box: return MakeBox(p.size);
    case PrimitiveShape::Sphere: return MakeSphere(p.radius, p.segments);
    case PrimitiveShape::Cylinder: return MakeCylinder(p.radius, p.height, p.segments);
    case PrimitiveShape::Capsule: return MakeCapsule(p.radius, p.height, p.segments);
    case PrimitiveShape::Plane: return MakePlane(p.size);
    case PrimitiveShape::Ramp: return MakeRamp(p.size);
    case PrimitiveShape::RoundedPlatform: return MakeRoundedPlatform(p.size, p.cornerRadius, p.segments);
    case PrimitiveShape::Pipe: return MakePipe(p.radius, p.innerRadius, p.height, p.segments);
  }
  // Reached only by a value outside the enum.
  return MakeBox(p.size);
}

// Starts from the defaults and copies in just what the shape's maker reads. A maker that begins to
// read another parameter needs it copied here too, because SharedPrimitive builds from the
// normalized set and would otherwise give it the default.
PrimitiveParams PrimitiveParams::Normalized() const {
  const PrimitiveParams d;
  PrimitiveParams n = d;
  n.shape = shape;
  const bool usesSize = shape == PrimitiveShape::Box || shape == PrimitiveShape::Plane ||
                        shape == PrimitiveShape::Ramp || shape == PrimitiveShape::RoundedPlatform;
  const bool round = !usesSize || shape == PrimitiveShape::RoundedPlatform;
  if (usesSize) n.size = size;
  if (shape == PrimitiveShape::Plane) n.size.y = d.size.y;
  // Clamped as the makers do it, so 128 and 200 segments share one mesh.
  if (round) n.segments = ClampSegments(segments);
  if (shape == PrimitiveShape::RoundedPlatform) n.cornerRadius = cornerRadius;
  if (!usesSize) n.radius = radius;
  if (shape == PrimitiveShape::Cylinder || shape == PrimitiveShape::Capsule || shape == PrimitiveShape::Pipe) {
    n.height = height;
  }
  if (shape == PrimitiveShape::Pipe) n.innerRadius = innerRadius;
  return n;
}

// Compares all fields in order, as the cache's map needs. A field left out would make two
// different shapes count as the same key.
bool PrimitiveParams::operator<(const PrimitiveParams& o) const {
  auto key = [](const PrimitiveParams& p) {
    return std::tuple{p.shape, p.size.x, p.size.y, p.size.z, p.radius, p.innerRadius, p.height, p.cornerRadius,
                      p.segments};
  };
  return key(*this) < key(o);
}

std::shared_ptr<const MeshData> SharedPrimitive(const PrimitiveParams& params) {
  static std::map<PrimitiveParams, std::shared_ptr<const MeshData>> cache;
  const PrimitiveParams key = params.Normalized();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto mesh = std::make_shared<const MeshData>(MakePrimitive(key));
  // The map holds its own reference and never drops an entry, so a mesh lives on after its last
  // user has let go.
  cache.emplace(key, mesh);
  return mesh;
}

Bounds MeshBounds(const MeshData& mesh) {
  if (mesh.positions.empty()) return {};
  // Starts from a real vertex, not from zero, which would stretch the box to the origin for a mesh
  // lying away from it.
  Bounds b{mesh.positions.front(), mesh.positions.front()};
  for (const Vec3& p : mesh.positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

}  // namespace rw
