// What contact callbacks and ray casts receive.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace rw {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};       // unit, pointing from the other collider towards this one
  float separation = 0;  // negative while the surfaces overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A collision as one of the two objects sees it: everything here describes the other side.
class Collision {
 public:
  Collision() = default;
  Collision(Collider& other, Rigidbody* otherBody) : collider_(&other), rigidbody_(otherBody) {}

  Collider& collider() const { return *collider_; }
  GameObject& gameObject() const;  // the other collider's object
  Transform& transform() const;
  const std::string& tag() const;
  Rigidbody* rigidbody() const { return rigidbody_; }  // null for a static collider
  // Empty in an exit.
  const std::vector<ContactPoint>& contacts() const { return contacts_; }
  int contactCount() const { return static_cast<int>(contacts_.size()); }
  const ContactPoint& GetContact(int index) const { return contacts_.at(static_cast<size_t>(index)); }
  // The other body's velocity minus this one's, as they met (before the step resolved the contact).
  Vec3 relativeVelocity() const { return relativeVelocity_; }

 private:
  friend class PhysicsWorldImpl;
  Collider* collider_ = nullptr;
  Rigidbody* rigidbody_ = nullptr;
  std::vector<ContactPoint> contacts_;
  Vec3 relativeVelocity_{0};
};

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};  // of the surface hit, facing the ray
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;

  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace rw
