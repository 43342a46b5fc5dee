// Primitive meshes of scene objects.
#include "platform/render/MeshFilter.h"

#include "platform/core/Log.h"

namespace rw {

// Turns the shape fields into a shared primitive mesh, built when first asked for. The mesh is
// kept until the normalized parameters differ from those it was built for.
RW_COMPONENT(MeshFilter) { t.SinglePerObject(); }

PrimitiveParams MeshFilter::Params() const {
  PrimitiveParams p;
  p.shape = shape;
  p.size = size;
  p.radius = radius;
  p.innerRadius = innerRadius;
  p.height = height;
  p.cornerRadius = cornerRadius;
  p.segments = segments;
  return p.Normalized();
}

const std::shared_ptr<const MeshData>& MeshFilter::SharedMesh() const {
  const PrimitiveParams p = Params();
  const bool changed = p < builtFor_ || builtFor_ < p;
  if (mesh_ && !changed) return mesh_;
  // Checked only when a mesh is fetched, so a bad value is not logged on each call.
  if (segments < kMinSegments || segments > kMaxSegments) {
    Log::Warn("{}: MeshFilter segments {} is outside {}..{}; using {}", gameObject().Path(), segments, kMinSegments,
              kMaxSegments, p.segments);
  }
  mesh_ = SharedPrimitive(p);
  builtFor_ = p;
  return mesh_;
}

const MeshData& MeshFilter::Mesh() const { return *SharedMesh(); }

}  // namespace rw
