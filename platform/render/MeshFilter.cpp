// Primitive meshes of scene objects.
#include "platform/render/MeshFilter.h"

#include <cmath>

#include "platform/core/Log.h"

namespace rw {

// Turns the filter's fields into a shared primitive mesh and holds it until a parameter changes.
// Params gathers and normalizes the fields, SharedMesh compares them with those of the last build,
// and Mesh hands out the same data. Range warnings read the raw fields and are logged only on a
// rebuild.
RW_COMPONENT(MeshFilter) { t.SinglePerObject(); }

PrimitiveParams MeshFilter::Params() const {
  PrimitiveParams p;
  p.shape = shape;
  p.size = size;
  p.radius = radius;
  p.innerRadius = innerRadius;
  p.height = height;
  p.cornerRadius = cornerRadius;
  p.angle = angle;
  p.bank = bank;
  p.thickness = thickness;
  p.segments = segments;
  return p.Normalized();
}

const std::shared_ptr<const MeshData>& MeshFilter::SharedMesh() const {
  const PrimitiveParams p = Params();
  // Neither set ordering before the other means they are equal; edits that normalize to the same
  // values keep the mesh.
  const bool changed = p < builtFor_ || builtFor_ < p;
  if (mesh_ && !changed) return mesh_;
  if (segments < kMinSegments || segments > kMaxSegments) {
    Log::Warn("{}: MeshFilter segments {} is outside {}..{}; using {}", gameObject().Path(), segments, kMinSegments,
              kMaxSegments, p.segments);
  }
  if (shape == PrimitiveShape::Arc) WarnAboutArc();
  mesh_ = SharedPrimitive(p);
  builtFor_ = p;
  return mesh_;
}

// An arc out of range is still built, clamped, but the level it sits in will not join up as its author wrote it.
void MeshFilter::WarnAboutArc() const {
  if (std::abs(angle) > kMaxArcAngle) {
    Log::Warn("{}: MeshFilter angle {} is outside -{}..{}; using {}", gameObject().Path(), angle, kMaxArcAngle,
              kMaxArcAngle, angle < 0 ? -kMaxArcAngle : kMaxArcAngle);
  }
  if (std::abs(bank) > kMaxArcBank) {
    Log::Warn("{}: MeshFilter bank {} is outside -{}..{}; using {}", gameObject().Path(), bank, kMaxArcBank,
              kMaxArcBank, bank < 0 ? -kMaxArcBank : kMaxArcBank);
  }
  // With radius 1 and width 3, the inner edge would lie 1.5 from the centre line, past the centre
  // of the turn.
  if (size.x > 2 * radius) {
    Log::Warn("{}: MeshFilter Arc of width {} is wider than twice its radius {}; narrowed to {}", gameObject().Path(),
              size.x, radius, 2 * radius);
  }
}

const MeshData& MeshFilter::Mesh() const { return *SharedMesh(); }

}  // namespace rw
