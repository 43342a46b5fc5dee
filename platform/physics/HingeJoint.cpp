// The hinge joint component, made into a Bullet hinge between bodies or with the world.
#include "platform/physics/HingeJoint.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {

RW_COMPONENT(HingeJoint) {}

HingeJoint::~HingeJoint() {
  if (slot_ == nullptr) return;
  if (auto* world = PhysicsWorldImpl::IfRunning()) world->Remove(*this);
}

void HingeJoint::OnEnable() { PhysicsWorld::Get().impl().Add(*this); }

void HingeJoint::OnDisable() {
  if (slot_ != nullptr) PhysicsWorld::Get().impl().Remove(*this);
}

float HingeJoint::angle() const {
  if (slot_ == nullptr) return 0;
  PhysicsWorld::Get().impl().Settle();
  if (slot_ == nullptr || !slot_->constraint) return 0;
  return glm::degrees(static_cast<float>(slot_->constraint->getHingeAngle()));
}

}  // namespace rw
