// Triangle meshes as plain data, shared by rendering and collision.
#pragma once

#include <cstdint>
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

}  // namespace rw
