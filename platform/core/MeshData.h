// Triangle meshes as plain data, shared by rendering and collision, and the component side that hands one out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace rw {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle

  size_t triangleCount() const { return indices.size() / 3; }
  bool empty() const { return indices.empty(); }
};

// A component that gives its object a mesh (the renderer's mesh filter), so that a mesh collider on the same
// object can collide with what is drawn without knowing where the triangles came from.
class MeshSource {
 public:
  virtual ~MeshSource() = default;
  virtual const std::shared_ptr<const MeshData>& SharedMesh() const = 0;
};

}  // namespace rw
