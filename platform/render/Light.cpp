// Registration of the light's fields.
#include "platform/render/Light.h"

namespace rw {

RW_COMPONENT(Light) {
  t.SinglePerObject();
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace rw
