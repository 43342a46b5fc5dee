// A capsule collision volume: a cylinder with half-sphere ends along one of the object's axes.
#pragma once

#include "platform/physics/Collider.h"

namespace rw {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // overall, ends included; at least 2 × radius
  int direction = 1;  // the axis it lies along: 0 x, 1 y, 2 z

  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

}  // namespace rw
