// The shape of an object's mesh, made from a primitive; read by the renderer and by mesh colliders.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MeshData.h"
#include "platform/render/Primitives.h"

namespace rw {

template <>
struct EnumNames<PrimitiveShape> {
  static constexpr std::array<std::pair<PrimitiveShape, const char*>, 11> kNames{
      {{PrimitiveShape::Box, "Box"},
       {PrimitiveShape::Sphere, "Sphere"},
       {PrimitiveShape::Cylinder, "Cylinder"},
       {PrimitiveShape::Capsule, "Capsule"},
       {PrimitiveShape::Plane, "Plane"},
       {PrimitiveShape::Ramp, "Ramp"},
       {PrimitiveShape::RoundedPlatform, "RoundedPlatform"},
       {PrimitiveShape::Pipe, "Pipe"},
       {PrimitiveShape::Arc, "Arc"},
       {PrimitiveShape::SmoothRamp, "SmoothRamp"},
       {PrimitiveShape::HalfPipe, "HalfPipe"}}};
};

class MeshFilter : public Component, public MeshSource {
 public:
  RW_FIELDS(MeshFilter);
  RW_FIELD(PrimitiveShape, shape, PrimitiveShape::Box);
  RW_FIELD(Vec3, size, {1, 1, 1});       // box, plane (x, z), ramps, rounded platform, arc (x, y), half pipe
  RW_FIELD(float, radius, 0.5f);         // sphere, cylinder, capsule, pipe (outer), arc (centre line), half pipe
  RW_FIELD(float, innerRadius, 0.4f);    // pipe
  RW_FIELD(float, height, 2);            // cylinder, capsule, pipe
  RW_FIELD(float, cornerRadius, 0.25f);  // rounded platform
  RW_FIELD(float, angle, 90);            // arc: degrees swept, positive to the right
  RW_FIELD(float, bank, 0);              // arc: degrees the outer edge is raised
  RW_FIELD(float, thickness, 0.25f);     // half pipe: floor and walls
  RW_FIELD(int, segments, 24);           // round shapes, arc (along it), smooth ramp (along z)

  // Built on first use and again only when a parameter has changed; shared with every filter of the same shape.
  const MeshData& Mesh() const;
  const std::shared_ptr<const MeshData>& SharedMesh() const override;
  PrimitiveParams Params() const;

 private:
  void WarnAboutArc() const;

  mutable std::shared_ptr<const MeshData> mesh_;
  mutable PrimitiveParams builtFor_;
};

}  // namespace rw
