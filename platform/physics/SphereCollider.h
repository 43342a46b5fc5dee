// A sphere collision volume.
#pragma once

#include "platform/physics/Collider.h"

namespace rw {

class SphereCollider : public Collider {
 public:
  RW_FIELDS(SphereCollider, Collider);
  RW_FIELD(float, radius, 0.5f);  // scaled by the largest axis of the object's scale

  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

}  // namespace rw
