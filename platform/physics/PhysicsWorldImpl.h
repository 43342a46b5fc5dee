// The physics world's inner workings over Bullet. Private: included only by platform/physics/*.cpp.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/core/MeshData.h"
#include "platform/core/Time.h"

namespace rw {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToRw(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToRw(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Collision filter groups: static and kinematic parts only meet dynamic bodies and their triggers, so a hundred
// moving level parts cost nothing among themselves.
enum FilterGroup : int {
  kGroupDynamic = 1,
  kGroupStatic = 2,
  kGroupKinematic = 4,
  kGroupStaticTrigger = 16,
  kGroupDynamicTrigger = 32,
  kGroupAll = -1,
};

// What a btCollisionObject's user index says its user pointer is.
enum ObjectKind : int { kObjectBody = 1, kObjectCollider = 2 };
// A btCollisionObject's second user index: its bounds wait for RefreshBounds.
inline constexpr int kBoundsPending = 1;
// A btCollisionObject's third user index: its material is slick (see PhysicMaterial).
inline constexpr int kSlickSurface = 1;

struct BodySlot;

// Triangles shared by every mesh collider of the same mesh, with their BVH.
struct MeshShapeData {
  std::shared_ptr<const MeshData> mesh;
  std::unique_ptr<btTriangleIndexVertexArray> triangles;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
};

// What a collider's shape was built from: a change rebuilds it.
struct ShapeKey {
  ColliderShape shape = ColliderShape::Box;
  Vec3 center{0};
  Vec3 size{0};
  float radius = 0;
  float height = 0;
  int direction = 0;
  bool convex = false;
  bool trigger = false;
  const MeshData* mesh = nullptr;
  bool operator==(const ShapeKey&) const = default;
};

struct ColliderSlot {
  Collider* collider = nullptr;
  BodySlot* body = nullptr;  // the owning Rigidbody's slot; null for a static collider
  bool dirty = true;
  ShapeKey key;
  Vec3 scale{1};
  bool solidOnBody = false;  // built for a dynamic body (a non-convex mesh becomes its hull)
  btCollisionShape* shape = nullptr;  // null while the collider is skipped
  std::unique_ptr<btCollisionShape> ownedShape;
  std::shared_ptr<MeshShapeData> mesh;
  // Static colliders (a btRigidBody) and triggers (a btCollisionObject) have objects of their own.
  std::unique_ptr<btCollisionObject> object;
  bool moving = false;  // a static collider that code has moved: kinematic from then on
  uint64_t syncedVersion = 0;
  std::vector<const Transform*> chain;  // its parents when the owner was found
  int childIndex = -1;                  // in the owning body's compound
  btTransform localInBody = btTransform::getIdentity();
  bool warned = false;  // the current skip has been reported

  bool isTrigger() const { return key.trigger; }
};

struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderSlot*> members;  // solid colliders; triggers keep objects of their own
  bool dirty = true;
  bool inWorld = false;
  // Settings as applied.
  float mass = 1;
  bool kinematic = false;
  bool gravity = true;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  btVector3 localInertia{1, 1, 1};
  // The transform as last written or read.
  uint64_t syncedVersion = 0;
  Vec3 syncedLocalPosition{0};
  Quat syncedLocalRotation{1, 0, 0, 0};
  const Transform* syncedParent = nullptr;
  // Motion of a moving parent this step, added for the solver and taken out before integration.
  btVector3 carryLinear{0, 0, 0};
  btVector3 carryAngular{0, 0, 0};
  bool carried = false;
  btVector3 stepVelocity{0, 0, 0};  // before the step: contacts report relative velocities from it
  btTransform lastGood = btTransform::getIdentity();

  bool dynamic() const { return !kinematic; }
};

struct JointSlot {
  HingeJoint* joint = nullptr;
  std::unique_ptr<btHingeConstraint> constraint;
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  bool dirty = true;
  bool warned = false;
  // As applied.
  bool useLimits = false;
  JointLimits limits;
  bool useMotor = false;
  JointMotor motor;
};

class PhysicsWorldImpl;

// Bullet's world, with a hook after the solver and before positions are integrated.
class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  SteppedWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
               btCollisionConfiguration* config, PhysicsWorldImpl& owner)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

 protected:
  void integrateTransforms(btScalar timeStep) override;

 public:
  void updateAabbs() override;

 private:
  PhysicsWorldImpl& owner_;
};

class PhysicsWorldImpl {
 public:
  // One world step is the loop's fixed step: the world never subdivides it.
  static constexpr float kStep = Time::kFixedDeltaTime;

  PhysicsWorldImpl();
  ~PhysicsWorldImpl();
  // The running engine's physics world, or null (while shutting down, or before any physics exists).
  static PhysicsWorldImpl* IfRunning();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

  // ---- components joining and leaving (PhysicsWorld.cpp) ----
  void Add(Collider& c);
  // Delivers the exits of its contacts unless `quiet` (a component freed without OnDisable).
  void Remove(Collider& c, bool quiet);
  void MarkDirty(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Add(HingeJoint& j);
  void Remove(HingeJoint& j);
  static ColliderSlot* SlotOf(const Collider& c) { return c.slot_; }
  static BodySlot* SlotOf(const Rigidbody& rb) { return rb.slot_; }
  static JointSlot* SlotOf(const HingeJoint& j) { return j.slot_; }
  // The body with every pending change applied; null when the Rigidbody is not in the world.
  btRigidBody* BodyOf(const Rigidbody& rb);
  // Applies pending additions and removals (not inside a step).
  void Settle() {
    if (structureDirty_ && !stepping_) SyncStructure();
  }

  // ---- stepping (PhysicsSync.cpp) ----
  void Step();
  void BeforeIntegrate();
  void Sync();
  // Broadphase bounds of what was placed since the last refresh, and of the dynamic bodies after a step.
  void RefreshBounds(bool withBodies);
  void SetUnloading(bool unloading) { unloading_ = unloading; }
  void SetGravityOfBodies(const btVector3& g);
  uint64_t steps() const { return steps_; }
  SteppedWorld& world() { return *world_; }

  // ---- queries (PhysicsQueries.cpp) ----
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit, bool hitTriggers);
  std::vector<PhysicsDebugLine> DebugLines();
  // The collider a contact or ray hit on this object means (child index for compound bodies).
  ColliderSlot* ColliderAt(const btCollisionObject* object, int childIndex) const;
  static BodySlot* BodyOfObject(const btCollisionObject* object);

 private:
  // PhysicsSync.cpp
  void SyncStructure();
  void SyncColliderPoses();
  void SyncBodies();
  void ApplySettings(BodySlot& slot);
  void ResolveOwner(ColliderSlot& slot);
  void RebuildCollider(ColliderSlot& slot);
  void RebuildBody(BodySlot& slot);
  void RebuildJoint(JointSlot& slot);
  void PlaceOwnObject(ColliderSlot& slot);
  void SyncMembers(BodySlot& slot, const btTransform& pose);
  void SyncJoints();
  void WriteBack();
  void RemoveObject(btCollisionObject* object);
  void Moved(btCollisionObject* object);
  void WakeTouching(const btCollisionObject* object);
  bool ChainChanged(const ColliderSlot& slot) const;
  void MarkJointsOf(const BodySlot& slot);
  // PhysicsShapes.cpp
  ShapeKey KeyOf(const Collider& c) const;
  bool BuildShape(ColliderSlot& slot);
  std::shared_ptr<MeshShapeData> SharedMeshShape(const std::shared_ptr<const MeshData>& mesh, const Collider& c);
  // PhysicsContacts.cpp
  void GatherContacts();
  void DeliverContacts();
  void ExitAllOf(Collider& c, bool deliver);

  struct RawContact {
    ColliderSlot* a;
    ColliderSlot* b;
    ContactPoint point;  // as a sees it
  };
  struct Pair {
    Collider* a;  // the one that joined the world first
    Collider* b;
    bool trigger;
    size_t first = 0;  // its contacts in raw_
    size_t count = 0;
    Vec3 velocityA{0};
    Vec3 velocityB{0};
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    Pair pair;
  };
  void Deliver(const Event& e);
  void DeliverTo(Collider& self, Collider& other, const Event& e, bool selfIsA);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<SteppedWorld> world_;

  std::vector<std::unique_ptr<ColliderSlot>> colliders_;  // in the order they joined
  std::vector<std::unique_ptr<BodySlot>> bodies_;
  std::vector<std::unique_ptr<JointSlot>> joints_;
  std::vector<BodySlot*> writeOrder_;
  std::vector<btCollisionObject*> moved_;  // placed by us, bounds not yet refreshed
  bool bodiesMoved_ = false;                // a step has moved the dynamic bodies since their bounds were refreshed
  std::map<const MeshData*, std::weak_ptr<MeshShapeData>> meshCache_;
  bool structureDirty_ = false;
  bool unloading_ = false;
  bool stepping_ = false;
  uint64_t nextOrder_ = 1;
  uint64_t steps_ = 0;

  std::vector<RawContact> raw_;
  std::vector<Pair> current_;
  std::vector<Pair> previous_;
  std::vector<Event> events_;
};

}  // namespace rw
