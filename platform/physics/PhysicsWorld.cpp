// The physics subsystem: its Bullet world, and components joining and leaving it.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {
namespace {

// Touching surfaces use the average of their materials rather than Bullet's product; a slick one keeps the lower
// friction, so ice under a grippy ball stays ice.
btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  if (a->getUserIndex3() == kSlickSurface || b->getUserIndex3() == kSlickSurface) {
    return std::min(a->getFriction(), b->getFriction());
  }
  // Friction of 0.2 against 0.8 gives 0.5 here, but 0.2 if either surface is slick.
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageBounciness(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

// The solver has finished and the poses have not yet moved, which is the only point where
// BeforeIntegrate can take off lent velocities without hiding them from contacts.
void SteppedWorld::integrateTransforms(btScalar timeStep) {
  owner_.BeforeIntegrate();
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// Bounds of what moved, not of every active object: most kinematic parts were refreshed when they were placed.
void SteppedWorld::updateAabbs() { owner_.RefreshBounds(true); }

// The world keeps raw pointers to the configuration, dispatcher, broadphase and solver, so they
// must outlive it.
PhysicsWorldImpl::PhysicsWorldImpl()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<SteppedWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get(),
                                            *this)) {
  world_->setGravity(btVector3(0, btScalar(-9.81), 0));
  // Only what moves has its bounds refreshed: static level geometry is never touched again.
  world_->setForceUpdateAllAabbs(false);
  // Leaves stretched ahead of moving parts are re-inserted into the tree far less often.
  broadphase_->setVelocityPrediction(btScalar(0.5));
  // These callbacks are global in Bullet, so the rules hold for any Bullet world in the process.
  gCalculateCombinedFrictionCallback = CombinedFriction;
  gCalculateCombinedRestitutionCallback = AverageBounciness;
}

// Constraints go first because they refer to bodies. Clearing each slot_ lets a component that
// leaves later see that it has no slot and do nothing.
PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& j : joints_) {
    if (j->constraint) world_->removeConstraint(j->constraint.get());
    if (j->joint != nullptr) j->joint->slot_ = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object) RemoveObject(c->object.get());
    if (c->collider != nullptr) c->collider->slot_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->inWorld) RemoveObject(b->body.get());
    if (b->rigidbody != nullptr) b->rigidbody->slot_ = nullptr;
  }
}

// Gives null when there is no engine or it has no physics subsystem, so callers have to check the
// result.
PhysicsWorldImpl* PhysicsWorldImpl::IfRunning() {
  Engine* engine = Engine::Current();
  PhysicsWorld* world = engine != nullptr ? engine->Find<PhysicsWorld>() : nullptr;
  return world != nullptr ? &world->impl() : nullptr;
}

// Only a slot is made here; shapes and Bullet objects are built at the next structure pass. Adding
// a collider that already has a slot does nothing.
void PhysicsWorldImpl::Add(Collider& c) {
  if (c.slot_ != nullptr) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  c.slot_ = slot.get();
  // Zero means no number yet. The number is given once and kept if the collider leaves and joins
  // again.
  if (c.order_ == 0) c.order_ = nextOrder_++;
  colliders_.push_back(std::move(slot));
  structureDirty_ = true;
}

void PhysicsWorldImpl::Remove(Collider& c, bool quiet) {
  ColliderSlot* slot = c.slot_;
  if (slot == nullptr) return;
  if (slot->object) {
    // Anything resting on the collider is woken while its contacts still exist; otherwise a
    // sleeping body could stay hanging in the air.
    WakeTouching(slot->object.get());
    RemoveObject(slot->object.get());
    slot->object.reset();
  }
  // A solid collider is part of its body's shape, so the body has to be rebuilt without it. A
  // trigger is not, so the body is left alone.
  if (slot->body != nullptr && !slot->isTrigger()) {
    WakeTouching(slot->body->body.get());
    slot->body->dirty = true;
  }
  // The slot stays, without its collider, until the next structure pass: a compound may still hold its shape.
  slot->collider = nullptr;
  slot->body = nullptr;
  c.slot_ = nullptr;
  structureDirty_ = true;
  ExitAllOf(c, !quiet && !unloading_);
}

void PhysicsWorldImpl::MarkDirty(Collider& c) {
  if (c.slot_ == nullptr) return;
  c.slot_->dirty = true;
  structureDirty_ = true;
}

void PhysicsWorldImpl::Add(Rigidbody& rb) {
  if (rb.slot_ != nullptr) return;
  auto slot = std::make_unique<BodySlot>();
  slot->rigidbody = &rb;
  slot->empty = std::make_unique<btEmptyShape>();
  // A mass of 1 and the empty shape are only placeholders until RebuildBody applies the
  // component's settings and adds the body to the world.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, slot->empty.get());
  slot->body = std::make_unique<btRigidBody>(info);
  slot->body->setUserPointer(slot.get());
  slot->body->setUserIndex(kObjectBody);
  rb.slot_ = slot.get();
  bodies_.push_back(std::move(slot));
  // Colliders below it may have belonged to another body, or been static.
  for (auto& c : colliders_) {
    if (c->collider != nullptr && c->collider->transform().IsChildOf(rb.transform())) c->dirty = true;
  }
  structureDirty_ = true;
}

void PhysicsWorldImpl::Remove(Rigidbody& rb) {
  BodySlot* slot = rb.slot_;
  if (slot == nullptr) return;
  // Constraints refer directly to the Bullet body, so they must be gone before the slot that owns
  // it is erased below.
  MarkJointsOf(*slot);
  if (slot->inWorld) {
    WakeTouching(slot->body.get());
    RemoveObject(slot->body.get());
    slot->inWorld = false;
  }
  for (auto& c : colliders_) {
    // Every collider that belonged to this body is marked, triggers included, so the next pass
    // looks for another owner further up or makes it stand alone.
    if (c->body == slot) {
      c->body = nullptr;
      c->dirty = true;
    }
  }
  rb.slot_ = nullptr;
  std::erase_if(bodies_, [slot](const auto& b) { return b.get() == slot; });
  structureDirty_ = true;
}

void PhysicsWorldImpl::Add(HingeJoint& j) {
  if (j.slot_ != nullptr) return;
  auto slot = std::make_unique<JointSlot>();
  slot->joint = &j;
  j.slot_ = slot.get();
  joints_.push_back(std::move(slot));
  structureDirty_ = true;
}

void PhysicsWorldImpl::Remove(HingeJoint& j) {
  JointSlot* slot = j.slot_;
  if (slot == nullptr) return;
  if (slot->constraint) {
    world_->removeConstraint(slot->constraint.get());
    // Both bodies are woken because what held them is gone and they may now fall or swing.
    if (slot->a != nullptr) slot->a->activate(true);
    if (slot->b != nullptr) slot->b->activate(true);
  }
  j.slot_ = nullptr;
  std::erase_if(joints_, [slot](const auto& s) { return s.get() == slot; });
}

btRigidBody* PhysicsWorldImpl::BodyOf(const Rigidbody& rb) {
  if (rb.slot_ == nullptr) return nullptr;
  Settle();
  // The slot is checked again because Settle comes in between. The result is null if the body is
  // not in the world by then.
  return rb.slot_ != nullptr && rb.slot_->inWorld ? rb.slot_->body.get() : nullptr;
}

void PhysicsWorldImpl::MarkJointsOf(const BodySlot& slot) {
  for (auto& j : joints_) {
    if (j->constraint && (j->a == slot.body.get() || j->b == slot.body.get())) {
      world_->removeConstraint(j->constraint.get());
      j->constraint.reset();
      j->a = nullptr;
      j->b = nullptr;
    }
    // Joints that had no constraint before are marked too, so the next structure pass tries each
    // of them again.
    if (!j->constraint) j->dirty = true;
  }
}

void PhysicsWorldImpl::RemoveObject(btCollisionObject* object) {
  // Without this, the queue of pending bounds would keep a pointer to an object that may be
  // destroyed right after.
  if (object->getUserIndex2() == kBoundsPending) {
    object->setUserIndex2(0);
    std::erase(moved_, object);
  }
  if (auto* body = btRigidBody::upcast(object)) {
    world_->removeRigidBody(body);
  } else {
    world_->removeCollisionObject(object);
  }
}

// Looks through all contact manifolds for ones that involve the object and wakes the other side.
// It must be called before the object is removed, and null is accepted.
void PhysicsWorldImpl::WakeTouching(const btCollisionObject* object) {
  if (object == nullptr) return;
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getBody0() == object) const_cast<btCollisionObject*>(m->getBody1())->activate(true);
    if (m->getBody1() == object) const_cast<btCollisionObject*>(m->getBody0())->activate(true);
  }
}

// ---- the subsystem ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  (void)dt;  // the loop's fixed step, which is kStep: one world step each time
  impl_->Step();
}

void PhysicsWorld::SceneUnloading() { impl_->SetUnloading(true); }
void PhysicsWorld::SceneLoaded() { impl_->SetUnloading(false); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           bool hitTriggers) {
  return impl_->Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

Vec3 PhysicsWorld::gravity() const { return ToRw(impl_->world().getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& g) {
  // Refused before anything is written, so the previous gravity stays in force.
  if (!IsFinite(g)) {
    Log::Warn("physics: refused non-finite gravity");
    return;
  }
  impl_->world().setGravity(ToBt(g));
  // Setting the world's gravity reaches only active bodies in Bullet. This second call covers
  // sleeping ones as well and wakes them, so they react to the change.
  impl_->SetGravityOfBodies(ToBt(g));
}

std::vector<PhysicsDebugLine> PhysicsWorld::DebugLines() { return impl_->DebugLines(); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps(); }
// Sync runs first so that components added or removed since the last step are counted correctly.
// The number is of Bullet objects: a body with three solid colliders counts once.
int PhysicsWorld::objectCount() {
  impl_->Sync();
  return impl_->world().getNumCollisionObjects();
}

// ---- the facade game code calls ----

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                      bool hitTriggers) {
  return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, hitTriggers);
}
Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::SetGravity(const Vec3& g) { PhysicsWorld::Get().SetGravity(g); }
std::vector<PhysicsDebugLine> Physics::DebugLines() { return PhysicsWorld::Get().DebugLines(); }

}  // namespace rw
