// Coloured line segments over the scene (the physics debug view), depth-tested against it.
#pragma once

#include <vector>

#include "platform/render/GlObject.h"
#include "platform/render/GlProgram.h"
#include "platform/render/RenderView.h"

namespace rw {

class LinePass {
 public:
  bool Init();
  void Clear() { vertices_.clear(); }
  void Add(const Vec3& from, const Vec3& to, const Color& color);
  void Draw(const RenderView& view);

 private:
  struct Vertex {
    Vec3 position;
    Color color;
  };
  GlProgram program_;
  GlObject vertexArray_{GlKind::VertexArray};
  GlObject buffer_{GlKind::Buffer};
  GLsizeiptr capacity_ = 0;
  std::vector<Vertex> vertices_;
  GLint viewProjection_ = -1;
};

}  // namespace rw
