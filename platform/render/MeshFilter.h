// The shape of an object's mesh, made from a primitive; read by the renderer and by mesh colliders.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/MeshData.h"
#include "platform/render/Primitives.h"

namespace rw {

class MeshFilter : public Component, public MeshSource {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1, 1, 1};        // box, plane (x, z), ramp, rounded platform
  float radius = 0.5f;       // sphere, cylinder, capsule, pipe (outer)
  float innerRadius = 0.4f;  // pipe
  float height = 2;          // cylinder, capsule, pipe
  float cornerRadius = 0.25f;  // rounded platform
  int segments = 24;         // round shapes

  // Built on first use and again only when a parameter has changed; shared with every filter of the same shape.
  const MeshData& Mesh() const;
  const std::shared_ptr<const MeshData>& SharedMesh() const override;
  PrimitiveParams Params() const;

 private:
  mutable std::shared_ptr<const MeshData> mesh_;
  mutable PrimitiveParams builtFor_;
};

template <>
struct EnumNames<PrimitiveShape> {
  static constexpr std::array<std::pair<PrimitiveShape, const char*>, 8> kNames{
      {{PrimitiveShape::Box, "Box"},
       {PrimitiveShape::Sphere, "Sphere"},
       {PrimitiveShape::Cylinder, "Cylinder"},
       {PrimitiveShape::Capsule, "Capsule"},
       {PrimitiveShape::Plane, "Plane"},
       {PrimitiveShape::Ramp, "Ramp"},
       {PrimitiveShape::RoundedPlatform, "RoundedPlatform"},
       {PrimitiveShape::Pipe, "Pipe"}}};
};

}  // namespace rw
