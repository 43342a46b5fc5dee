// Bullet shapes from collider fields and the object's scale; meshes share one BVH per mesh.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

namespace rw {
namespace {

// Upper limit for a box's collision margin; thin boxes get less.
constexpr btScalar kBoxMargin = btScalar(0.04);

float LargestOf(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// Why the mesh cannot be used, or empty when it can.
std::string MeshProblem(const MeshData* mesh) {
  // The null test has to come first, as the checks after it read the mesh.
  if (mesh == nullptr) return "has no mesh (no MeshFilter and none set)";
  if (mesh->triangleCount() == 0) return "has a mesh with no triangles";
  if (mesh->indices.size() % 3 != 0) return "has a mesh whose index count is not a multiple of 3";
  // Bullet is given raw pointers to the arrays, so an index past the vertices would make it read
  // outside them.
  for (uint32_t i : mesh->indices) {
    if (i >= mesh->positions.size()) return Format("has a mesh index {} past its {} vertices", i, mesh->positions.size());
  }
  for (const Vec3& p : mesh->positions) {
    if (!IsFinite(p)) return "has a mesh with a non-finite vertex";
  }
  return {};
}

}  // namespace

// Gathers the fields that decide a collider's shape and kind, so that comparing two keys shows
// whether a rebuild is due. The mesh is compared by address, not by content. Friction and
// bounciness are left out because they can change without a new shape.
ShapeKey PhysicsWorldImpl::KeyOf(const Collider& c) const {
  ShapeKey k;
  k.shape = c.shape();
  k.center = c.center;
  k.trigger = c.isTrigger;
  switch (k.shape) {
    case ColliderShape::Box: k.size = static_cast<const BoxCollider&>(c).size; break;
    case ColliderShape::Sphere: k.radius = static_cast<const SphereCollider&>(c).radius; break;
    case ColliderShape::Capsule: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      k.radius = capsule.radius;
      k.height = capsule.height;
      k.direction = capsule.direction;
      break;
    }
    case ColliderShape::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      k.convex = mesh.convex;
      k.mesh = mesh.SharedMesh().get();
      break;
    }
  }
  return k;
}

// The cache holds weak references, so a mesh shape lives as long as some collider slot uses it. An
// expired entry fails to lock and is built anew, even if a new mesh now sits at the same address.
std::shared_ptr<MeshShapeData> PhysicsWorldImpl::SharedMeshShape(const std::shared_ptr<const MeshData>& mesh,
                                                                 const Collider& c) {
  (void)c;
  if (auto found = meshCache_.find(mesh.get()); found != meshCache_.end()) {
    if (auto shared = found->second.lock()) return shared;
  }
  // Dead entries are swept only when a new shape has to be built, which keeps lookups that succeed
  // cheap.
  std::erase_if(meshCache_, [](const auto& entry) { return entry.second.expired(); });
  auto data = std::make_shared<MeshShapeData>();
  // Bullet's arrays point into the mesh, so the shape data holds on to it.
  data->mesh = mesh;
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh->triangleCount());
  // Bullet reads the arrays in place and never writes them.
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  // Three 4-byte indices make 12 bytes from one triangle to the next.
  part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(uint32_t));
  part.m_numVertices = static_cast<int>(mesh->positions.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->positions.data());
  part.m_vertexStride = static_cast<int>(sizeof(Vec3));
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  data->triangles = std::make_unique<btTriangleIndexVertexArray>();
  data->triangles->addIndexedMesh(part, PHY_INTEGER);
  // The two flags ask for a quantized tree and for building it right away.
  data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->triangles.get(), true, true);
  meshCache_[mesh.get()] = data;
  return data;
}

// Builds from slot.key and slot.scale, so both must be set before the call. On refusal it returns
// false with a null shape and warned set, which RebuildCollider takes as settled until the key or
// scale changes.
bool PhysicsWorldImpl::BuildShape(ColliderSlot& slot) {
  const Collider& c = *slot.collider;
  const ShapeKey& k = slot.key;
  const Vec3 scale = glm::abs(slot.scale);
  const std::string path = c.gameObject().Path();
  // Frees the old shape, so objects using it must already be out of the world.
  slot.ownedShape.reset();
  slot.mesh.reset();
  slot.shape = nullptr;
  auto skip = [&](const std::string& why) {
    Log::Warn("{}: {} {}; the collider is skipped", path, c.type().name, why);
    slot.warned = true;
    return false;
  };
  if (!IsFinite(k.center)) return skip("has a non-finite center");
  switch (k.shape) {
    case ColliderShape::Box: {
      // Bullet wants half edges. Size (2, 1, 1) at scale (1, -4, 1) gives (1, 2, 0.5), the sign of
      // the scale being dropped.
      const Vec3 half = glm::abs(k.size) * scale * 0.5f;
      if (!IsFinite(k.size) || k.size.x <= 0 || k.size.y <= 0 || k.size.z <= 0 || half.x <= 0 || half.y <= 0 ||
          half.z <= 0) {
        return skip(Format("has size ({}, {}, {}) at scale ({}, {}, {}): an edge is zero, negative or not finite",
                           k.size.x, k.size.y, k.size.z, slot.scale.x, slot.scale.y, slot.scale.z));
      }
      // The margin is at most half the smallest half edge: a box with a half thickness of 0.02
      // gets 0.01 instead of 0.04.
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // A thin box keeps a margin inside itself.
      box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * btScalar(0.5)));
      slot.ownedShape = std::move(box);
      break;
    }
    case ColliderShape::Sphere: {
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3)
      // becomes 1.5.
      const float r = k.radius * LargestOf(scale);
      if (!std::isfinite(r) || k.radius <= 0 || r <= 0) return skip(Format("has radius {}", k.radius));
      slot.ownedShape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ColliderShape::Capsule: {
      if (k.direction < 0 || k.direction > 2) return skip(Format("has direction {} (0, 1 or 2 expected)", k.direction));
      const int a = k.direction;
      // The round part takes the larger scale of the two axes across the capsule; the height takes
      // the scale along it.
      const float across = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      const float r = k.radius * across;
      const float h = k.height * scale[a];
      if (!std::isfinite(r) || !std::isfinite(h) || k.radius <= 0 || r <= 0) {
        return skip(Format("has radius {} and height {}", k.radius, k.height));
      }
      // The height includes both round ends, while Bullet wants only the straight part. Height 2
      // with radius 0.5 leaves 1; a height below twice the radius leaves 0, which is a sphere.
      const float straight = std::max(0.0f, h - 2 * r);
      if (a == 0) {
        slot.ownedShape = std::make_unique<btCapsuleShapeX>(r, straight);
      } else if (a == 1) {
        slot.ownedShape = std::make_unique<btCapsuleShape>(r, straight);
      } else {
        slot.ownedShape = std::make_unique<btCapsuleShapeZ>(r, straight);
      }
      break;
    }
    case ColliderShape::Mesh: {
      const auto& collider = static_cast<const MeshCollider&>(c);
      const std::shared_ptr<const MeshData> mesh = collider.SharedMesh();
      if (const std::string problem = MeshProblem(mesh.get()); !problem.empty()) return skip(problem);
      // The scale is already absolute here, so mirrored meshes pass and only a zero or non-finite
      // axis is refused.
      if (scale.x <= 0 || scale.y <= 0 || scale.z <= 0 || !IsFinite(scale)) {
        return skip(Format("has scale ({}, {}, {})", slot.scale.x, slot.scale.y, slot.scale.z));
      }
      // A triangle mesh cannot serve as a dynamic shape in Bullet, so on a body moved by forces
      // the convex hull takes its place.
      if (k.convex || slot.solidOnBody) {
        if (!k.convex) {
          Log::Warn("{}: a non-convex MeshCollider cannot move under forces; its convex hull is used", path);
        }
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which is done once after the last point.
        for (const Vec3& p : mesh->positions) hull->addPoint(ToBt(p * slot.scale), false);
        hull->recalcLocalAabb();
        slot.ownedShape = std::move(hull);
        break;
      }
      slot.mesh = SharedMeshShape(mesh, c);
      // At unit scale the shared tree is used directly and ownedShape stays empty, so this returns
      // before the last lines would set the shape to null.
      if (slot.scale == Vec3(1)) {
        slot.shape = slot.mesh->bvh.get();
        return true;
      }
      // The wrapper only adds a scale, so colliders of different sizes still share one tree;
      // slot.mesh keeps that tree alive.
      slot.ownedShape = std::make_unique<btScaledBvhTriangleMeshShape>(slot.mesh->bvh.get(), ToBt(slot.scale));
      break;
    }
  }
  slot.shape = slot.ownedShape.get();
  return true;
}

}  // namespace rw
