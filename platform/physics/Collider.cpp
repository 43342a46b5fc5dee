// Colliders joining and leaving the physics world with their component's life.
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace rw {

Collider::~Collider() {
  // Freed without OnDisable (the engine shutting down): leave quietly.
  if (slot_ == nullptr) return;
  if (auto* world = PhysicsWorldImpl::IfRunning()) world->Remove(*this, true);
}

void Collider::OnEnable() { PhysicsWorld::Get().impl().Add(*this); }

void Collider::OnDisable() {
  if (slot_ != nullptr) PhysicsWorld::Get().impl().Remove(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (slot_ == nullptr) return nullptr;
  PhysicsWorld::Get().impl().Settle();
  return slot_ != nullptr && slot_->body != nullptr ? slot_->body->rigidbody : nullptr;
}

}  // namespace rw
