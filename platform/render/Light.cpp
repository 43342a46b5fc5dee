// Registration of the light: its name for content files, one per object.
#include "platform/render/Light.h"

namespace rw {

RW_COMPONENT(Light) { t.SinglePerObject(); }

}  // namespace rw
