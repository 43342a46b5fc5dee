// The mesh collider's triangles: set in code, or those of the mesh source (a MeshFilter) on the same object.
#include "platform/physics/MeshCollider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {

RW_COMPONENT(MeshCollider) {}

void MeshCollider::SetMesh(MeshData mesh) { SetMesh(std::make_shared<const MeshData>(std::move(mesh))); }

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  if (auto* world = PhysicsWorldImpl::IfRunning()) world->MarkDirty(*this);
}

std::shared_ptr<const MeshData> MeshCollider::SharedMesh() const {
  if (mesh_) return mesh_;
  if (const auto* source = GetComponent<MeshSource>()) return source->SharedMesh();
  return nullptr;
}

}  // namespace rw
