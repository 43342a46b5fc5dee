// Registration of the mesh renderer's fields.
#include "platform/render/MeshRenderer.h"

namespace rw {

RW_COMPONENT(MeshRenderer) {
  t.SinglePerObject();
  t.Field("color", &MeshRenderer::color);
  t.Field("texture", &MeshRenderer::texture);
  t.Field("textureScale", &MeshRenderer::textureScale);
  t.Field("specular", &MeshRenderer::specular);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace rw
