// Registration of the mesh renderer: its name for content files, one per object.
#include "platform/render/MeshRenderer.h"

namespace rw {

RW_COMPONENT(MeshRenderer) { t.SinglePerObject(); }

}  // namespace rw
