// Smooth edges for the 3D picture: the cameras draw into a picture of their own, which is then brought to the
// window either through a post-process pass that blends the pixels along the edges it finds in the colours, or
// resolved from a multisampled picture. The interface is drawn after, straight into the window: its letters and
// corners are smoothed by their own drawing.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/AntiAliasing.h"
#include "platform/render/GlObject.h"
#include "platform/render/GlProgram.h"

namespace rw {

class EdgeSmoothing {
 public:
  bool Init();
  // The framebuffer the cameras draw into this frame, bound, with the viewport on it: 0 (the window) when the mode
  // is off, or when the driver refuses what the mode needs (logged once per mode).
  GLuint Begin(AntiAliasing mode, glm::ivec2 pixels);
  // Brings the picture drawn since Begin into the window; leaves framebuffer 0 bound and depth test, culling and
  // blending off.
  void Finish();
  // What the last Begin drew with: the mode, or Off where it fell back.
  AntiAliasing inForce() const { return inForce_; }
  int samples() const { return samples_; }

 private:
  struct Target {
    GlObject framebuffer{GlKind::Framebuffer};
    GlObject color{GlKind::Texture};
    GlObject depth{GlKind::Texture};
    glm::ivec2 pixels{0};
    int samples = 0;  // 0: plain textures, the colour one filtered for the post-process pass
    bool refused = false;
  };
  bool Fit(Target& target, glm::ivec2 pixels, int samples);

  GlProgram fxaa_;
  GlObject emptyVertexArray_{GlKind::VertexArray};
  GLint texelUniform_ = -1;
  Target plain_;
  Target multisampled_;
  AntiAliasing inForce_ = AntiAliasing::Off;
  glm::ivec2 pixels_{0};
  int samples_ = 0;
  int samplesOffered_ = 0;  // by the driver, up to the four wanted
};

}  // namespace rw
