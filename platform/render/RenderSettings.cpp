// Registration of the scene's render settings.
#include "platform/render/RenderSettings.h"

namespace rw {

RW_COMPONENT(RenderSettings) {
  t.SinglePerObject();
  t.Field("ambientLight", &RenderSettings::ambientLight);
  t.Field("fog", &RenderSettings::fog);
  t.Field("fogColor", &RenderSettings::fogColor);
  t.Field("fogStart", &RenderSettings::fogStart);
  t.Field("fogEnd", &RenderSettings::fogEnd);
  t.Field("skyTopColor", &RenderSettings::skyTopColor);
  t.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
  t.Field("groundColor", &RenderSettings::groundColor);
  t.Field("sunAngles", &RenderSettings::sunAngles);
  t.Field("shadowDistance", &RenderSettings::shadowDistance);
  t.Field("shadowResolution", &RenderSettings::shadowResolution);
}

const WorldLook& RenderSettings::Current() {
  if (const RenderSettings* s = FirstActive<RenderSettings>()) return *s;
  static const WorldLook defaults;
  return defaults;
}

}  // namespace rw
