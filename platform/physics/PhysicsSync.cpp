// Keeping the Bullet world and the scene one truth: building bodies from components, reading moved transforms
// before a step, writing dynamic bodies back after it.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {
namespace {

// A kinematic part that moves further than this in one step has been put somewhere, not driven there.
constexpr btScalar kTeleportDistance = 2;
constexpr btScalar kTeleportAngle = 1;  // radians
constexpr btScalar kSleepLinear = btScalar(0.1);
constexpr btScalar kSleepAngular = btScalar(0.1);
constexpr btScalar kIdentityTolerance = btScalar(1e-5);
// Inertia per unit mass of a body without colliders (a unit sphere).
constexpr btScalar kEmptyInertia = btScalar(0.4);

// The pose holds position and rotation only. Scale belongs to the collision shape, so a changed
// scale has to go through RebuildCollider. An offset centre goes through TransformPoint, which
// turns it with the object.
btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  const Vec3 p = c.center == Vec3(0) ? t.position() : t.TransformPoint(c.center);
  return ToBt(p, t.rotation());
}

btTransform TransformPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// Squared lengths are compared, so the limit is 4: a move of exactly 2 units still counts as
// driven, and 2.1 units is a jump.
bool IsJump(const btTransform& from, const btTransform& to) {
  if ((to.getOrigin() - from.getOrigin()).length2() > kTeleportDistance * kTeleportDistance) return true;
  // The rotation between them turns by more than kTeleportAngle when |dot| of the quaternions is below cos(angle/2).
  static const btScalar kCosHalf = std::cos(kTeleportAngle / 2);
  // The absolute value is needed because q and -q stand for the same rotation. cos(0.5) is about
  // 0.878, so a dot of 0.95 is ordinary motion and one of 0.8 is a jump.
  return std::abs(from.getRotation().dot(to.getRotation())) < kCosHalf;
}

bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length() < kIdentityTolerance &&
         t.getRotation().angleShortestPath(btQuaternion::getIdentity()) < kIdentityTolerance;
}

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

bool Finite(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return Finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

// Bullet multiplies motion by these factors axis by axis, so a frozen axis gets 0 and a free one
// 1. Freezing only the y position gives (1, 0, 1).
btVector3 Factor(RigidbodyConstraints set, RigidbodyConstraints x, RigidbodyConstraints y, RigidbodyConstraints z) {
  return {HasAny(set, x) ? btScalar(0) : btScalar(1), HasAny(set, y) ? btScalar(0) : btScalar(1),
          HasAny(set, z) ? btScalar(0) : btScalar(1)};
}

void ApplyConstraints(btRigidBody& b, RigidbodyConstraints set) {
  using C = RigidbodyConstraints;
  b.setLinearFactor(Factor(set, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ));
  b.setAngularFactor(Factor(set, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ));
}

// The flag has to go along with the zero vector: without it Bullet would give the body the world's
// gravity again when it is added or when the world's gravity is set.
void ApplyGravity(btRigidBody& b, bool on, const btVector3& gravity) {
  b.setFlags(on ? b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.setGravity(on ? gravity : btVector3(0, 0, 0));
}

// A drag, spin cap or material value that cannot be used is clamped in the field itself, so it is reported once.
void ClampReport(float& value, float low, float high, const char* what, const GameObject& owner) {
  // A value that is not finite falls to the low end, even positive infinity. For friction, 150
  // becomes 100 while infinity becomes 0.
  const float clamped = std::isfinite(value) ? std::clamp(value, low, high) : low;
  Log::Warn("{}: {} {} is out of range; using {}", owner.Path(), what, value, clamped);
  value = clamped;
}

inline void ClampSetting(float& value, float low, float high, const char* what, const GameObject& owner) {
  // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
  if (!(value >= low && value <= high)) ClampReport(value, low, high, what, owner);
}

void ApplyMaterial(btCollisionObject& object, Collider& c) {
  ClampSetting(c.material.friction, 0, 100, "friction", c.gameObject());
  ClampSetting(c.material.bounciness, 0, 1, "bounciness", c.gameObject());
  if (object.getFriction() != c.material.friction) object.setFriction(c.material.friction);
  if (object.getRestitution() != c.material.bounciness) object.setRestitution(c.material.bounciness);
  // CombinedFriction reads this index to see whether either of two touching surfaces is slick.
  object.setUserIndex3(c.material.slick ? kSlickSurface : 0);
}

}  // namespace

// ---- the step ----

void PhysicsWorldImpl::Step() {
  // Scene changes must reach Bullet before velocities are damped and the world steps. Sync may
  // also lend bodies their parent's motion, which the damping below has to know about.
  Sync();
  for (auto& s : bodies_) {
    if (!s->inWorld || s->kinematic) continue;
    btRigidBody& b = *s->body;
    if (b.isActive()) {
      const Rigidbody& rb = *s->rigidbody;
      // Damping acts on the body's own motion, not on what a moving parent lends it.
      const btScalar linear = btScalar(1) / (btScalar(1) + rb.drag * kStep);
      // Dividing by 1 + drag * step keeps the factor between 0 and 1 for any drag from 0 up, so
      // strong drag slows a body without reversing it. With a drag of 2 and a step of 0.02 the
      // factor would be 1 / 1.04, about 0.96.
      const btScalar angular = btScalar(1) / (btScalar(1) + rb.angularDrag * kStep);
      b.setLinearVelocity((b.getLinearVelocity() - s->carryLinear) * linear + s->carryLinear);
      b.setAngularVelocity((b.getAngularVelocity() - s->carryAngular) * angular + s->carryAngular);
    }
    // Taken before the solver runs, with any carried motion included, and recorded for sleeping
    // bodies as well.
    s->stepVelocity = b.getLinearVelocity();
  }
  stepping_ = true;
  // With zero substeps Bullet advances once by exactly the time given and keeps no remainder for
  // the next call.
  world_->stepSimulation(kStep, 0, kStep);
  stepping_ = false;
  // Integration moves the bodies after their bounds were refreshed within the step, so the next
  // RefreshBounds has to visit them again.
  bodiesMoved_ = true;
  ++steps_;
  // Transforms are written before contacts are delivered, so whatever reacts to a contact finds
  // the scene at its new poses.
  WriteBack();
  GatherContacts();
  DeliverContacts();
}

// Called by SteppedWorld between the solver and the integration of poses. SyncBodies has already
// moved a carried body along with its parent, so the lent velocity must come off here or the body
// would travel that distance twice. A body doing 1 on a parent doing 3 is solved at 4 and
// integrated at 1, if no contact changes it.
void PhysicsWorldImpl::BeforeIntegrate() {
  for (auto& s : bodies_) {
    if (!s->inWorld || s->kinematic) continue;
    btRigidBody& b = *s->body;
    if (s->carried) {
      b.setLinearVelocity(b.getLinearVelocity() - s->carryLinear);
      b.setAngularVelocity(b.getAngularVelocity() - s->carryAngular);
      s->carryLinear.setZero();
      s->carryAngular.setZero();
      s->carried = false;
    }
    const btScalar cap = s->rigidbody->maxAngularVelocity;
    const btScalar spin = b.getAngularVelocity().length();
    // Scaling the whole vector keeps the spin axis: with a cap of 7, a spin of 14 is halved. A cap
    // of 0 stops rotation altogether.
    if (spin > cap) b.setAngularVelocity(cap > 0 ? b.getAngularVelocity() * (cap / spin) : btVector3(0, 0, 0));
  }
}

// The mark in user index 2 keeps an object from being queued twice. The queue holds raw pointers,
// so RemoveObject must take out an object that is still pending.
void PhysicsWorldImpl::Moved(btCollisionObject* object) {
  if (object->getUserIndex2() == kBoundsPending) return;
  object->setUserIndex2(kBoundsPending);
  moved_.push_back(object);
}

// The step passes true and refreshes active dynamic bodies every time. With false they are visited
// only if a step has moved them since the last refresh, so repeated calls between steps cost
// little more than the queue.
void PhysicsWorldImpl::RefreshBounds(bool withBodies) {
  for (btCollisionObject* object : moved_) {
    object->setUserIndex2(0);
    world_->updateSingleAabb(object);
  }
  moved_.clear();
  if (!withBodies && !bodiesMoved_) return;
  bodiesMoved_ = false;
  for (auto& s : bodies_) {
    if (s->inWorld && !s->kinematic && s->body->isActive() && s->body->getUserIndex2() != kBoundsPending) {
      world_->updateSingleAabb(s->body.get());
    }
  }
}

// The order matters. The first structure pass makes slots and bodies current, the two pose passes
// may then find changes that need a rebuild, and the second structure pass carries those out
// before joints are set. When nothing is dirty a structure pass returns at once, so calling this
// more than once between steps is cheap.
void PhysicsWorldImpl::Sync() {
  SyncStructure();
  SyncColliderPoses();
  SyncBodies();
  SyncStructure();
  SyncJoints();
}

// ---- structure ----

void PhysicsWorldImpl::SyncStructure() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  // Colliders come before bodies because RebuildBody gathers the shapes built here, and
  // ResolveOwner marks the bodies that need it. Joints come last because they need both bodies in
  // the world.
  for (auto& c : colliders_) {
    if (c->collider == nullptr || !c->dirty) continue;
    ResolveOwner(*c);
    RebuildCollider(*c);
  }
  for (auto& b : bodies_) {
    if (b->dirty) RebuildBody(*b);
  }
  // Slots of removed colliders can go only now: the bodies that listed them as members have just
  // been rebuilt without them.
  std::erase_if(colliders_, [](const auto& c) { return c->collider == nullptr; });
  for (auto& j : joints_) {
    if (j->dirty) RebuildJoint(*j);
  }
}

// The owner is the nearest Rigidbody at or above the collider that has joined this world. One
// without a slot is passed over and the search goes on upwards.
void PhysicsWorldImpl::ResolveOwner(ColliderSlot& slot) {
  const Collider& c = *slot.collider;
  Rigidbody* owner = nullptr;
  for (const Transform* t = &c.transform(); t != nullptr && owner == nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject().components()) {
      auto* rb = dynamic_cast<Rigidbody*>(component.get());
      if (rb != nullptr && rb->slot_ != nullptr) {
        owner = rb;
        break;
      }
    }
  }
  BodySlot* body = owner != nullptr ? owner->slot_ : nullptr;
  if (slot.body != body && slot.body != nullptr) {
    slot.body->dirty = true;
    // The old body's shape still contains this collider, so the body leaves the world now and
    // returns when RebuildBody runs later in the same pass.
    if (slot.body->inWorld) {
      WakeTouching(slot.body->body.get());
      RemoveObject(slot.body->body.get());
      slot.body->inWorld = false;
    }
  }
  slot.body = body;
  // Marked even when the owner is unchanged, since the collider's shape may be about to be
  // replaced.
  if (body != nullptr) body->dirty = true;
  slot.chain.clear();
  const Transform* end = owner != nullptr ? &owner->transform() : nullptr;
  // Records each parent from the collider up to its body, so ChainChanged can notice reparenting.
  // For a Wheel under a Car the chain is [Car] if the body sits on Car, and [Car, null] if there
  // is no body. It stays empty when collider and body share an object.
  for (const Transform* t = &c.transform(); t != end;) {
    const Transform* parent = t->parent();
    slot.chain.push_back(parent);
    if (parent == nullptr) break;
    t = parent;
  }
}

// Only links below the owning body are compared, so moving the body itself to another parent does
// not count as a change for its colliders.
bool PhysicsWorldImpl::ChainChanged(const ColliderSlot& slot) const {
  const Transform* t = &slot.collider->transform();
  for (const Transform* parent : slot.chain) {
    if (t->parent() != parent) return true;
    if (parent == nullptr) break;
    t = parent;
  }
  return false;
}

void PhysicsWorldImpl::RebuildCollider(ColliderSlot& slot) {
  Collider& c = *slot.collider;
  slot.dirty = false;
  const ShapeKey key = KeyOf(c);
  const Vec3 scale = c.transform().lossyScale();
  const bool solidOnBody = slot.body != nullptr && !slot.body->rigidbody->isKinematic && !key.trigger;
  // The shape is kept while its settings and scale are the same. A mesh also depends on whether it
  // is a solid part of a dynamic body. A slot without a shape that is marked as warned counts as
  // current too, so a failed build is not repeated until something changes.
  const bool shapeCurrent = key == slot.key && scale == slot.scale &&
                            (key.shape != ColliderShape::Mesh || solidOnBody == slot.solidOnBody) &&
                            (slot.shape != nullptr || slot.warned);
  if (!shapeCurrent) {
    if (slot.object) {
      RemoveObject(slot.object.get());
      slot.object.reset();
    }
    // The body still refers to the old shape and must be out of the world before BuildShape
    // replaces it. ResolveOwner has already marked the body dirty, so it will be put back.
    if (slot.body != nullptr && slot.body->inWorld) {
      RemoveObject(slot.body->body.get());
      slot.body->inWorld = false;
    }
    slot.key = key;
    slot.scale = scale;
    slot.solidOnBody = solidOnBody;
    slot.warned = false;
    BuildShape(slot);
  }
  slot.syncedVersion = c.transform().version();
  // A solid collider with a body becomes part of that body's shape and needs no object of its own.
  // Triggers keep their own object even below a body.
  const bool ownObject = slot.shape != nullptr && (key.trigger || slot.body == nullptr);
  if (slot.object) RemoveObject(slot.object.get());
  if (!ownObject) {
    slot.object.reset();
    return;
  }
  const bool onBody = slot.body != nullptr && !slot.body->rigidbody->isKinematic;
  if (key.trigger) {
    // Triggers are plain collision objects and solid colliders are rigid bodies, so the object is
    // reused only if it is already of the right class.
    if (!slot.object || btRigidBody::upcast(slot.object.get()) != nullptr) {
      slot.object = std::make_unique<btCollisionObject>();
    }
    slot.object->setCollisionShape(slot.shape);
    slot.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                   (onBody ? btCollisionObject::CF_KINEMATIC_OBJECT
                                           : btCollisionObject::CF_STATIC_OBJECT));
  } else {
    if (!slot.object || btRigidBody::upcast(slot.object.get()) == nullptr) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, slot.shape);
      slot.object = std::make_unique<btRigidBody>(info);
    }
    slot.object->setCollisionShape(slot.shape);
    slot.object->setCollisionFlags(slot.moving ? btCollisionObject::CF_KINEMATIC_OBJECT
                                               : btCollisionObject::CF_STATIC_OBJECT);
  }
  btCollisionObject& object = *slot.object;
  // The slot is held by a unique_ptr, so this address stays valid when the list of colliders
  // grows. The user index tells readers that the pointer is a ColliderSlot and not a BodySlot.
  object.setUserPointer(&slot);
  object.setUserIndex(kObjectCollider);
  ApplyMaterial(object, c);
  const btTransform pose = ColliderPose(c);
  object.setWorldTransform(pose);
  // Bullet derives a kinematic object's velocity from the difference between these two transforms.
  // Setting both alike means that being placed here lends no motion to what it touches.
  object.setInterpolationWorldTransform(pose);
  if (auto* body = btRigidBody::upcast(&object)) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    const int group = slot.moving ? kGroupKinematic : kGroupStatic;
    // Static and kinematic parts are paired only with dynamic bodies and their triggers, never
    // with each other.
    world_->addRigidBody(body, group, kGroupDynamic | kGroupDynamicTrigger);
    if (slot.moving) body->activate(true);
  } else if (onBody) {
    world_->addCollisionObject(&object, kGroupDynamicTrigger, kGroupAll);
    // A trigger on a dynamic body is kept awake, since it travels with the body and may meet
    // things that are asleep.
    object.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    world_->addCollisionObject(&object, kGroupStaticTrigger, kGroupDynamic | kGroupDynamicTrigger);
    // Bullet skips a pair when both objects are inactive, so a sleeping trigger costs nothing for
    // bodies that have come to rest inside it, while an awake body is still noticed.
    object.forceActivationState(ISLAND_SLEEPING);
  }
}

void PhysicsWorldImpl::RebuildBody(BodySlot& slot) {
  btRigidBody& b = *slot.body;
  Rigidbody& rb = *slot.rigidbody;
  // Neighbours have to be woken before the removal, because WakeTouching finds them through
  // contact manifolds that removal discards.
  if (slot.inWorld) {
    WakeTouching(&b);
    RemoveObject(&b);
    slot.inWorld = false;
  }
  slot.dirty = false;
  slot.kinematic = rb.isKinematic;
  // A mass that is not finite or not above zero is replaced in the component by the last accepted
  // one, so the warning is not repeated.
  if (!std::isfinite(rb.mass) || rb.mass <= 0) {
    Log::Warn("{}: Rigidbody mass {} refused; keeping {}", rb.gameObject().Path(), rb.mass, slot.mass);
    rb.mass = slot.mass;
  }
  slot.mass = rb.mass;
  slot.members.clear();
  // Triggers and colliders without a shape are left out. Members keep the order of the collider
  // list, and the first of them gives the whole body its material.
  for (auto& c : colliders_) {
    if (c->collider != nullptr && c->body == &slot && !c->isTrigger() && c->shape != nullptr) {
      slot.members.push_back(c.get());
    }
  }
  const Transform& t = rb.transform();
  const btTransform pose = TransformPose(t);
  // The old compound is kept alive until the function returns, because the body points at it until
  // setCollisionShape is called.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(slot.compound);
  btCollisionShape* shape = slot.empty.get();
  // A single collider lying exactly on the body's pose can lend its shape directly, which spares
  // the compound.
  if (slot.members.size() == 1 && IsIdentity(pose.inverse() * ColliderPose(*slot.members[0]->collider))) {
    shape = slot.members[0]->shape;
    slot.members[0]->childIndex = 0;
    slot.members[0]->localInBody = btTransform::getIdentity();
  } else if (!slot.members.empty()) {
    slot.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(slot.members.size()));
    for (size_t i = 0; i < slot.members.size(); ++i) {
      ColliderSlot& m = *slot.members[i];
      m.childIndex = static_cast<int>(i);
      // The collider's pose is expressed relative to the body: with the body at x = 10, unrotated,
      // and the collider at x = 12, the offset is (2, 0, 0).
      m.localInBody = pose.inverse() * ColliderPose(*m.collider);
      m.syncedVersion = m.collider->transform().version();
      slot.compound->addChildShape(m.localInBody, m.shape);
    }
    shape = slot.compound.get();
  }
  b.setCollisionShape(shape);
  // Kept per unit of mass, so a later mass change only has to multiply it. A body without
  // colliders and with mass 5 gets 2 on each axis.
  slot.localInertia = btVector3(kEmptyInertia, kEmptyInertia, kEmptyInertia);
  if (shape != slot.empty.get()) shape->calculateLocalInertia(1, slot.localInertia);
  int flags = b.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (shape == slot.empty.get()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (slot.kinematic) {
    b.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    b.setMassProps(slot.mass, slot.localInertia * slot.mass);
  }
  b.setCollisionFlags(flags);
  // The object's own position serves as the centre of mass, whatever the layout of its colliders.
  // That is why WriteBack can copy the pose back without an offset.
  b.setCenterOfMassTransform(pose);
  slot.lastGood = pose;
  // Only kinematic bodies lose their velocity here; a dynamic body keeps its motion through a
  // rebuild.
  if (slot.kinematic) {
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
  }
  b.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  b.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  if (!slot.members.empty()) ApplyMaterial(b, *slot.members[0]->collider);
  // Bullet's own damping stays off because Step applies drag itself, leaving out carried motion.
  b.setDamping(0, 0);
  b.setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (!slot.kinematic && shape != slot.empty.get()) {
    btVector3 low;
    btVector3 high;
    shape->getAabb(btTransform::getIdentity(), low, high);
    const btVector3 half = (high - low) * btScalar(0.5);
    // Half the thinnest side sets when Bullet sweeps the body along its path instead of testing
    // only its end pose. A box of 1 x 0.4 x 2 has a smallest half of 0.2, so sweeping starts at
    // 0.1 of motion in a step, with a sphere of radius 0.08.
    const btScalar smallest = std::min({half.x(), half.y(), half.z()});
    b.setCcdMotionThreshold(smallest * btScalar(0.5));
    b.setCcdSweptSphereRadius(smallest * btScalar(0.4));
  }
  slot.constraints = rb.constraints;
  ApplyConstraints(b, slot.constraints);
  if (slot.kinematic) {
    world_->addRigidBody(&b, kGroupKinematic, kGroupDynamic | kGroupDynamicTrigger);
  } else {
    world_->addRigidBody(&b, kGroupDynamic, kGroupAll);
  }
  slot.inWorld = true;
  slot.gravity = rb.useGravity;
  ApplyGravity(b, slot.gravity, world_->getGravity());
  b.activate(true);
  // These record the state the body was built from, so SyncBodies does not mistake it for a move
  // made by game code.
  slot.syncedVersion = t.version();
  slot.syncedLocalPosition = t.localPosition();
  slot.syncedLocalRotation = t.localRotation();
  slot.syncedParent = t.parent();
}

void PhysicsWorldImpl::RebuildJoint(JointSlot& slot) {
  slot.dirty = false;
  if (slot.constraint) {
    world_->removeConstraint(slot.constraint.get());
    slot.constraint.reset();
  }
  slot.a = nullptr;
  slot.b = nullptr;
  HingeJoint& j = *slot.joint;
  const Rigidbody* own = j.GetComponent<Rigidbody>();
  // The joint is left without a constraint when either body is not in the world. The warned flag
  // holds the message to one until a build succeeds.
  if (own == nullptr || own->slot_ == nullptr || !own->slot_->inWorld) {
    if (!slot.warned) Log::Warn("{}: HingeJoint needs an active Rigidbody on the same object", j.gameObject().Path());
    slot.warned = true;
    return;
  }
  const Rigidbody* other = j.connectedBody.get();
  if (other != nullptr && (other->slot_ == nullptr || !other->slot_->inWorld)) {
    if (!slot.warned) Log::Warn("{}: HingeJoint's connected body is not active", j.gameObject().Path());
    slot.warned = true;
    return;
  }
  slot.warned = false;
  Vec3 axis = j.axis;
  // A near-zero axis cannot be normalized. The replacement is written into the component, so the
  // field shows the axis really used.
  if (!IsFinite(axis) || glm::length(axis) < 1e-6f) {
    Log::Warn("{}: HingeJoint axis ({}, {}, {}) is unusable; using (1, 0, 0)", j.gameObject().Path(), axis.x, axis.y,
              axis.z);
    axis = Vec3(1, 0, 0);
    j.axis = axis;
  }
  // The hinge turns about the z axis of its frame; the frames agree now, so the angle starts at zero.
  btVector3 z = ToBt(glm::normalize(axis));
  btVector3 x;
  btVector3 y;
  btPlaneSpace1(z, x, y);
  // The matrix takes its values row by row, so x, y and z end up as its columns.
  const btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  // The body's frame has no scale, so the anchor is scaled here: (0, 1, 0) on an object of scale 2
  // becomes (0, 2, 0).
  const btTransform frameA(basis, ToBt(j.anchor * j.transform().lossyScale()));
  slot.a = own->slot_->body.get();
  if (other != nullptr) {
    slot.b = other->slot_->body.get();
    // Takes the hinge frame from the first body to world space and on into the second body's
    // space, so both frames coincide at the moment of building.
    const btTransform frameB = slot.b->getCenterOfMassTransform().inverse() * slot.a->getCenterOfMassTransform() * frameA;
    slot.constraint = std::make_unique<btHingeConstraint>(*slot.a, *slot.b, frameA, frameB);
  } else {
    slot.constraint = std::make_unique<btHingeConstraint>(*slot.a, frameA);
  }
  slot.useLimits = !j.useLimits;  // forces the settings below to apply
  slot.useMotor = !j.useMotor;
  // The second argument turns off collisions between the two linked bodies.
  world_->addConstraint(slot.constraint.get(), true);
  slot.a->activate(true);
}

void PhysicsWorldImpl::SyncJoints() {
  for (auto& s : joints_) {
    if (!s->constraint) continue;
    HingeJoint& j = *s->joint;
    btHingeConstraint& h = *s->constraint;
    if (j.useLimits != s->useLimits || j.limits.min != s->limits.min || j.limits.max != s->limits.max) {
      s->useLimits = j.useLimits;
      s->limits = j.limits;
      if (j.useLimits) {
        h.setLimit(glm::radians(j.limits.min), glm::radians(j.limits.max));
      } else {
        h.setLimit(1, -1);  // a lower bound above the upper one: free
      }
      s->a->activate(true);
    }
    if (j.useMotor != s->useMotor || j.motor.targetVelocity != s->motor.targetVelocity ||
        j.motor.force != s->motor.force) {
      s->useMotor = j.useMotor;
      s->motor = j.motor;
      ClampSetting(j.motor.force, 0, 1e9f, "HingeJoint motor force", j.gameObject());
      // Bullet expects the largest impulse per step, not a force: 100 over a step of 0.02 would be
      // 2. The target velocity is converted from degrees to radians.
      h.enableAngularMotor(j.useMotor, glm::radians(j.motor.targetVelocity), j.motor.force * kStep);
      s->a->activate(true);
    }
    // A running motor keeps its body awake; otherwise the body could fall asleep, for instance
    // while held still against a limit, and stop responding.
    if (j.useMotor) s->a->activate(true);
  }
}

// ---- poses and settings before a step ----

void PhysicsWorldImpl::SyncColliderPoses() {
  for (auto& up : colliders_) {
    ColliderSlot& s = *up;
    if (s.collider == nullptr || s.dirty) continue;
    Collider& c = *s.collider;
    // The component's settings no longer match the shape built from them. It is only marked here;
    // the second structure pass in Sync rebuilds it.
    if (!(KeyOf(c) == s.key)) {
      s.dirty = true;
      structureDirty_ = true;
      continue;
    }
    if (!s.object) continue;  // members move with their bodies
    ApplyMaterial(*s.object, c);
    const Transform& t = c.transform();
    const uint64_t version = t.version();
    if (version == s.syncedVersion) continue;
    s.syncedVersion = version;
    if (ChainChanged(s) || t.lossyScale() != s.scale) {
      s.dirty = true;
      structureDirty_ = true;
      continue;
    }
    PlaceOwnObject(s);
  }
}

void PhysicsWorldImpl::PlaceOwnObject(ColliderSlot& slot) {
  btCollisionObject& object = *slot.object;
  const btTransform target = ColliderPose(*slot.collider);
  auto* body = btRigidBody::upcast(&object);
  // Triggers have no velocity to pass on, so both transforms go straight to the target.
  if (body == nullptr) {
    object.setWorldTransform(target);
    object.setInterpolationWorldTransform(target);
    Moved(&object);
    return;
  }
  if (!slot.moving) {
    // Code moves this static collider: from now on it is a kinematic part whose motion carries what it touches.
    slot.moving = true;
    // Bullet fixes the collision group when an object is added, so the change from static to
    // kinematic needs a removal and a new addition.
    RemoveObject(body);
    body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
    world_->addRigidBody(body, kGroupKinematic, kGroupDynamic | kGroupDynamicTrigger);
  }
  // On ordinary motion the interpolation transform stays at the old pose and Bullet turns the
  // difference into velocity: 0.1 units over a step of 0.02 would be 5 units a second. A jump
  // moves both, so nothing is flung away.
  if (IsJump(body->getWorldTransform(), target)) body->setInterpolationWorldTransform(target);
  body->setWorldTransform(target);
  body->activate(true);
  Moved(body);
}

void PhysicsWorldImpl::SyncBodies() {
  for (auto& up : bodies_) {
    BodySlot& s = *up;
    if (!s.inWorld || s.dirty) continue;
    ApplySettings(s);
    // ApplySettings marks the body dirty when its kinematic state changes; the rebuild that
    // follows sets its pose.
    if (s.dirty) continue;
    const Transform& t = s.rigidbody->transform();
    const uint64_t version = t.version();
    if (version == s.syncedVersion) continue;
    s.syncedVersion = version;
    const btTransform target = TransformPose(t);
    btRigidBody& b = *s.body;
    // If the world pose changed while the parent and the local pose did not, then something above
    // the body moved it.
    const bool carried = !s.kinematic && t.parent() != nullptr && t.parent() == s.syncedParent &&
                         t.localPosition() == s.syncedLocalPosition && t.localRotation() == s.syncedLocalRotation;
    if (carried && !IsJump(b.getWorldTransform(), target)) {
      // A moving parent carries the body: lend it the parent's motion for this step, keep its own velocity.
      btVector3 linear;
      btVector3 angular;
      btTransformUtil::calculateVelocity(b.getWorldTransform(), target, kStep, linear, angular);
      b.setWorldTransform(target);
      b.setInterpolationWorldTransform(target);
      // The world-space inertia depends on the body's orientation, so it has to follow each turn
      // made outside Bullet.
      b.updateInertiaTensor();
      b.setLinearVelocity(b.getLinearVelocity() + linear);
      b.setAngularVelocity(b.getAngularVelocity() + angular);
      // Added up rather than assigned, because Sync can run several times before one step and
      // BeforeIntegrate must take off the whole sum.
      s.carryLinear += linear;
      s.carryAngular += angular;
      s.carried = true;
      s.lastGood = target;
    } else {
      // A dynamic body moved by game code is always placed outright and keeps its velocity. A
      // kinematic one is driven unless it jumped, so its old interpolation transform is left for
      // Bullet to derive its velocity from.
      const bool teleport = !s.kinematic || IsJump(b.getWorldTransform(), target);
      b.setWorldTransform(target);
      if (teleport) b.setInterpolationWorldTransform(target);
      if (s.kinematic && teleport) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
      }
      if (!s.kinematic) {
        b.updateInertiaTensor();
        s.lastGood = target;
      }
    }
    b.activate(true);
    Moved(&b);
    s.syncedLocalPosition = t.localPosition();
    s.syncedLocalRotation = t.localRotation();
    s.syncedParent = t.parent();
    SyncMembers(s, target);
  }
}

void PhysicsWorldImpl::SyncMembers(BodySlot& s, const btTransform& pose) {
  bool moved = false;
  const Transform& bodyTransform = s.rigidbody->transform();
  for (ColliderSlot* m : s.members) {
    const Transform& t = m->collider->transform();
    // A collider on the body's own object cannot shift relative to the body, so only its scale is
    // checked.
    if (&t == &bodyTransform) {
      if (t.lossyScale() != m->scale) {
        m->dirty = true;
        structureDirty_ = true;
      }
      continue;
    }
    const uint64_t version = t.version();
    if (version == m->syncedVersion) continue;
    m->syncedVersion = version;
    if (ChainChanged(*m) || t.lossyScale() != m->scale) {
      m->dirty = true;
      structureDirty_ = true;
      continue;
    }
    const btTransform local = pose.inverse() * ColliderPose(*m->collider);
    // The version also changes when the body itself moves, so an offset that is still the same
    // within tolerance is skipped here.
    if (!s.compound || IsIdentity(local.inverse() * m->localInBody)) continue;
    m->localInBody = local;
    // Passing false puts off the compound's bounds, which are recalculated once after the loop
    // however many children moved.
    s.compound->updateChildTransform(m->childIndex, local, false);
    moved = true;
  }
  if (moved) s.compound->recalculateLocalAabb();
}

void PhysicsWorldImpl::ApplySettings(BodySlot& s) {
  Rigidbody& rb = *s.rigidbody;
  btRigidBody& b = *s.body;
  const GameObject& owner = rb.gameObject();
  if (rb.isKinematic != s.kinematic) {
    s.dirty = true;
    // The body's colliders are rebuilt with it, because the kinematic state decides a trigger's
    // flags and group and the kind of shape a mesh gets.
    for (auto& c : colliders_) {
      if (c->body == &s) c->dirty = true;
    }
    structureDirty_ = true;
    return;
  }
  if (rb.mass != s.mass) {
    if (!std::isfinite(rb.mass) || rb.mass <= 0) {
      Log::Warn("{}: Rigidbody mass {} refused; keeping {}", owner.Path(), rb.mass, s.mass);
      rb.mass = s.mass;
    } else {
      s.mass = rb.mass;
      if (!s.kinematic) {
        b.setMassProps(s.mass, s.localInertia * s.mass);
        b.updateInertiaTensor();
      }
    }
  }
  ClampSetting(rb.drag, 0, 1e9f, "Rigidbody drag", owner);
  ClampSetting(rb.angularDrag, 0, 1e9f, "Rigidbody angularDrag", owner);
  ClampSetting(rb.maxAngularVelocity, 0, 1e9f, "Rigidbody maxAngularVelocity", owner);
  if (rb.useGravity != s.gravity) {
    s.gravity = rb.useGravity;
    ApplyGravity(b, s.gravity, world_->getGravity());
    b.activate(true);
  }
  if (rb.constraints != s.constraints) {
    s.constraints = rb.constraints;
    ApplyConstraints(b, s.constraints);
    b.activate(true);
  }
}

void PhysicsWorldImpl::SetGravityOfBodies(const btVector3& g) {
  for (auto& s : bodies_) {
    // Bodies with gravity switched off keep their zero. Those outside the world receive the
    // current gravity when RebuildBody adds them.
    if (!s->inWorld || !s->gravity) continue;
    s->body->setGravity(g);
    s->body->activate(true);
  }
}

// ---- after a step ----

void PhysicsWorldImpl::WriteBack() {
  // Parents first, so a body below another is placed after the one above it has moved.
  writeOrder_.clear();
  for (auto& s : bodies_) {
    // Sleeping bodies have not moved, so their transforms are left alone and their versions do not
    // change.
    if (s->inWorld && !s->kinematic && s->body->isActive()) writeOrder_.push_back(s.get());
  }
  auto depth = [](const BodySlot* s) {
    int d = 0;
    for (const Transform* t = s->rigidbody->transform().parent(); t != nullptr; t = t->parent()) ++d;
    return d;
  };
  if (writeOrder_.size() > 1) {
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [&](const BodySlot* a, const BodySlot* b) { return depth(a) < depth(b); });
  }
  for (BodySlot* s : writeOrder_) {
    btRigidBody& b = *s->body;
    if (!Finite(b.getWorldTransform()) || !Finite(b.getLinearVelocity()) || !Finite(b.getAngularVelocity())) {
      Log::Warn("{}: the body's motion became non-finite; put back at its last good pose",
                s->rigidbody->gameObject().Path());
      // The recovery happens before the pose is copied out, so a non-finite value does not reach
      // the scene.
      b.setCenterOfMassTransform(s->lastGood);
      b.setLinearVelocity(btVector3(0, 0, 0));
      b.setAngularVelocity(btVector3(0, 0, 0));
      b.clearForces();
    }
    s->lastGood = b.getWorldTransform();
    Transform& t = s->rigidbody->transform();
    t.SetPositionAndRotation(ToRw(s->lastGood.getOrigin()), ToRw(s->lastGood.getRotation()));
    // Read after the write, so the next SyncBodies sees this version as already known and does not
    // treat the simulation's result as a move by game code.
    s->syncedVersion = t.version();
    s->syncedLocalPosition = t.localPosition();
    s->syncedLocalRotation = t.localRotation();
    s->syncedParent = t.parent();
  }
}

}  // namespace rw
