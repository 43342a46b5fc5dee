// Registration of the capsule collider: its name for content files.
#include "platform/physics/CapsuleCollider.h"

namespace rw {

RW_COMPONENT(CapsuleCollider) {}

}  // namespace rw
