// Registration of the scene's render settings.
#include "platform/render/RenderSettings.h"

namespace rw {

RW_COMPONENT(RenderSettings) { t.SinglePerObject(); }

const WorldLook& RenderSettings::Current() {
  if (const RenderSettings* s = LastActive<RenderSettings>()) return *s;
  static const WorldLook defaults;
  return defaults;
}

}  // namespace rw
