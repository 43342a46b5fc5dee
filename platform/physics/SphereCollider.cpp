// Registration of the sphere collider: its name for content files.
#include "platform/physics/SphereCollider.h"

namespace rw {

RW_COMPONENT(SphereCollider) {}

}  // namespace rw
