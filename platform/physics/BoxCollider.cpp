// Registration of the box collider's fields.
#include "platform/physics/BoxCollider.h"

namespace rw {

RW_COMPONENT(BoxCollider) {
  DescribeCollider(t);
  t.Field("size", &BoxCollider::size);
}

}  // namespace rw
