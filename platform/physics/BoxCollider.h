// A box collision volume.
#pragma once

#include "platform/physics/Collider.h"

namespace rw {

class BoxCollider : public Collider {
 public:
  RW_FIELDS(BoxCollider, Collider);
  RW_FIELD(Vec3, size, {1, 1, 1});  // full edge lengths before scale; a zero or negative edge skips the collider

  ColliderShape shape() const override { return ColliderShape::Box; }
};

}  // namespace rw
