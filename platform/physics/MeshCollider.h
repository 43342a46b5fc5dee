// A triangle-mesh collision volume for static and kinematic level parts.
#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/core/MeshData.h"

namespace rw {

// Its triangles come from the MeshFilter on the same object; SetMesh gives them in code instead and wins over the
// filter. A non-convex mesh cannot move under forces: on a dynamic body it is replaced by its convex hull.
class MeshCollider : public Collider {
 public:
  RW_FIELDS(MeshCollider, Collider);
  RW_FIELD(bool, convex, false);  // collide as the convex hull of the vertices

  ColliderShape shape() const override { return ColliderShape::Mesh; }

  void SetMesh(MeshData mesh);
  void SetMesh(std::shared_ptr<const MeshData> mesh);
  // The triangles in use: the mesh set in code, else the MeshFilter's, else null.
  std::shared_ptr<const MeshData> SharedMesh() const;

 private:
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace rw
