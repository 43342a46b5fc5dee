// The base of every collision volume: trigger flag, material and centre, and its place in the physics world.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace rw {

class Rigidbody;
struct ColliderSlot;

// Friction and bounciness of a surface; two touching surfaces use the average of each, except that a slick
// surface (ice) keeps the lower friction of the two: averaged with a grippy ball it would never be slippery.
struct PhysicMaterial {
  RW_FIELDS(PhysicMaterial);
  RW_FIELD(float, friction, 0.6f);
  RW_FIELD(float, bounciness, 0);
  RW_FIELD(bool, slick, false);
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

// A collider moves with the nearest enabled Rigidbody up its parent chain (several colliders under one body make
// one compound body); without one it is a static collider, which may still be moved by setting its transform.
// The shape follows the object's lossy scale. Shape fields may be changed at any time; they apply at the next step.
class Collider : public Component {
 public:
  ~Collider() override;

  RW_FIELDS(Collider);
  RW_FIELD(bool, isTrigger, false);
  RW_FIELD(PhysicMaterial, material);
  RW_FIELD(Vec3, center, Vec3(0));  // in the object's own axes, scaled with it

  virtual ColliderShape shape() const = 0;
  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorldImpl;
  ColliderSlot* slot_ = nullptr;
  uint64_t order_ = 0;  // when it first joined the world: the stable order of contact events
};

}  // namespace rw
