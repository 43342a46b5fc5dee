// Drawing debug lines.
#include "platform/render/LinePass.h"

#include <cstddef>

#include "platform/render/RenderShaders.h"

namespace rw {

// Collects line segments as vertex pairs and draws them in one call. Init must succeed before the
// first Draw, as it builds the program and records the vertex layout. Draw leaves the list as it
// is, so the lines appear again until Clear empties it.
bool LinePass::Init() {
  if (!program_.Build("lines", shaders::kLineVertex, shaders::kLineFragment)) return false;
  viewProjection_ = program_.Uniform("uViewProjection");
  glBindVertexArray(vertexArray_.Create());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.Create());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  return true;
}

void LinePass::Add(const Vec3& from, const Vec3& to, const Color& color) {
  vertices_.push_back({from, color});
  vertices_.push_back({to, color});
}

void LinePass::Draw(const RenderView& view) {
  if (vertices_.empty()) return;
  // The buffer keeps its name when its store grows, so the layout recorded in the vertex array
  // still holds.
  UploadDynamic(GL_ARRAY_BUFFER, buffer_, capacity_, vertices_.data(),
                static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)));
  program_.Use();
  SetUniform(viewProjection_, view.viewProjection);
  glBindVertexArray(vertexArray_.id());
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
}

}  // namespace rw
