// Particles of every playing system, drawn for a view as one instanced call of camera-facing quads.
#pragma once

#include <vector>

#include "platform/render/GlObject.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderView.h"

namespace rw {

class ParticlePass {
 public:
  bool Init();
  // Gathers the live particles once a frame.
  void Collect();
  void Draw(const RenderView& view);
  int particleCount() const { return static_cast<int>(instances_.size()); }

 private:
  struct Instance {
    float positionSize[4];
    float color[4];
    float shape[4];  // angle, flutter, look
  };
  GlProgram program_;
  GlObject vertexArray_{GlKind::VertexArray};
  GlObject buffer_{GlKind::Buffer};
  GLsizeiptr capacity_ = 0;
  std::vector<Instance> instances_;
  bool uploaded_ = false;
  GLint viewProjection_ = -1;
  GLint cameraRight_ = -1;
  GLint cameraUp_ = -1;
};

}  // namespace rw
