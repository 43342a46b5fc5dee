// The procedural sky: a gradient, a sun and clouds, turned about the vertical axis by the skybox material's
// "_Rotation". The sky is painted once into a cube map, again only when its look changes; each frame then turns
// the lookup, one filtered fetch per pixel. Drawn after the opaque meshes at the far plane, so only uncovered
// pixels pay for it.
#pragma once

#include "platform/render/GlObject.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"

namespace rw {

class Light;

class SkyPass {
 public:
  bool Init();
  void Draw(const RenderView& view, const WorldLook& look, const Light* light);

 private:
  // Everything the painted sky depends on; a change repaints it.
  struct Look {
    Vec3 top{0}, horizon{0}, ground{0}, sun{0}, sunColor{0};
    float sunCos = 0, exposure = 0, cloudCover = 0;
    bool operator==(const Look&) const = default;
  };
  void Bake(const Look& look, const RenderView& view);

  GlProgram program_;
  GlProgram bake_;
  GlObject emptyVertexArray_{GlKind::VertexArray};
  GlObject noise_{GlKind::Texture};
  GlObject cube_{GlKind::Texture};
  GlObject canvas_{GlKind::Texture};
  GlObject bakeFramebuffer_{GlKind::Framebuffer};
  Look baked_{};
  bool hasBaked_ = false;
  struct {
    GLint inverseViewProjection, rotation;
  } u_{};
  struct {
    GLint face, faceSize, top, horizon, ground, sunDirection, sunColor, sunCos, exposure, cloudCover;
  } b_{};
};

}  // namespace rw
