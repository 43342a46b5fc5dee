// The rigid body component: settings, velocities and forces, passed to its Bullet body.
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {

// Hands velocities, forces and torques to a Bullet body and reads its motion back. Enabling adds
// the component to the physics world; disabling or destroying takes it out. The body is looked up
// afresh on each access, so no Bullet pointer is kept between calls. Without a body, setters do
// nothing and getters give zero, false or the transform's pose.
RW_COMPONENT(Rigidbody) {
  t.SinglePerObject();
  t.Op("ClearConstraints", &Rigidbody::ClearConstraints);
  t.Op("WakeUp", &Rigidbody::WakeUp);
}

namespace {

// Tests the slot first, so a component without one gives null and the world is not asked. Callers
// must check for null.
btRigidBody* BodyOf(const Rigidbody& rb) {
  if (PhysicsWorldImpl::SlotOf(rb) == nullptr) return nullptr;
  return PhysicsWorld::Get().impl().BodyOf(rb);
}

// A single NaN in a velocity would pass into the position at the next step, so bad input stops
// here.
bool Refused(const Rigidbody& rb, const Vec3& v, const char* what) {
  if (IsFinite(v)) return false;
  Log::Warn("{}: refused a non-finite {} ({}, {}, {})", rb.gameObject().Path(), what, v.x, v.y, v.z);
  return true;
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (slot_ == nullptr) return;
  if (auto* world = PhysicsWorldImpl::IfRunning()) world->Remove(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().impl().Add(*this); }

void Rigidbody::OnDisable() {
  if (slot_ != nullptr) PhysicsWorld::Get().impl().Remove(*this);
}

Vec3 Rigidbody::velocity() const {
  const btRigidBody* b = BodyOf(*this);
  return b != nullptr ? ToRw(b->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::SetVelocity(const Vec3& v) {
  if (Refused(*this, v, "velocity")) return;
  if (btRigidBody* b = BodyOf(*this); b != nullptr && !isKinematic) {
    b->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, which would otherwise stay where it
    // is.
    b->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  const btRigidBody* b = BodyOf(*this);
  return b != nullptr ? ToRw(b->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (Refused(*this, w, "angular velocity")) return;
  if (btRigidBody* b = BodyOf(*this); b != nullptr && !isKinematic) {
    b->setAngularVelocity(ToBt(w));
    b->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  const btRigidBody* b = BodyOf(*this);
  return b != nullptr ? ToRw(b->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
  const btRigidBody* b = BodyOf(*this);
  return b != nullptr ? ToRw(b->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (Refused(*this, force, "force")) return;
  btRigidBody* b = BodyOf(*this);
  if (b == nullptr || isKinematic) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Scales by the mass so that Bullet's own division cancels it: with mass 2 the inverse is 0.5,
    // 3 becomes 6, and the body accelerates by 3.
    case ForceMode::Acceleration: b->applyCentralForce(f / b->getInvMass()); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    // setLinearVelocity does not apply the linear factor, as the apply calls do, so it is
    // multiplied in here.
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (Refused(*this, torque, "torque")) return;
  btRigidBody* b = BodyOf(*this);
  if (b == nullptr || isKinematic) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Acceleration:
      // Inertia differs by axis, so no single mass can cancel it; the spin gained in one step is
      // added directly.
      b->setAngularVelocity(b->getAngularVelocity() + t * PhysicsWorldImpl::kStep * b->getAngularFactor());
      break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
  }
  b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* b = BodyOf(*this);
  return b != nullptr && !b->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = BodyOf(*this)) b->activate(true);
}

}  // namespace rw
