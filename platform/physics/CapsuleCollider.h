// A capsule collision volume: a cylinder with half-sphere ends along one of the object's axes.
#pragma once

#include "platform/physics/Collider.h"

namespace rw {

class CapsuleCollider : public Collider {
 public:
  RW_FIELDS(CapsuleCollider, Collider);
  RW_FIELD(float, radius, 0.5f);
  RW_FIELD(float, height, 2);   // overall, ends included; at least 2 × radius
  RW_FIELD(int, direction, 1);  // the axis it lies along: 0 x, 1 y, 2 z

  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

}  // namespace rw
