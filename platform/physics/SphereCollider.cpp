// Registration of the sphere collider's fields.
#include "platform/physics/SphereCollider.h"

namespace rw {

RW_COMPONENT(SphereCollider) {
  DescribeCollider(t);
  t.Field("radius", &SphereCollider::radius);
}

}  // namespace rw
