// Registration of the box collider: its name for content files.
#include "platform/physics/BoxCollider.h"

namespace rw {

RW_COMPONENT(BoxCollider) {}

}  // namespace rw
