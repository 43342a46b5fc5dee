// Registration of the capsule collider's fields.
#include "platform/physics/CapsuleCollider.h"

namespace rw {

RW_COMPONENT(CapsuleCollider) {
  DescribeCollider(t);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

}  // namespace rw
