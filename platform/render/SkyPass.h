// The procedural sky: a gradient, a sun and clouds, turned about the vertical axis by the skybox material's
// "_Rotation". Drawn after the opaque meshes at the far plane, so only uncovered pixels pay for it.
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
  GlProgram program_;
  GlObject emptyVertexArray_{GlKind::VertexArray};
  GlObject noise_{GlKind::Texture};
  struct {
    GLint inverseViewProjection, top, horizon, ground, sunDirection, sunColor, sunCos, rotation, exposure, cloudCover;
  } u_{};
};

}  // namespace rw
