// Drawing particles.
#include "platform/render/ParticlePass.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderShaders.h"

namespace rw {
namespace {

// The last part of a life in which a particle fades out.
constexpr float kFadeFraction = 0.25f;

void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

}  // namespace

// All three attributes advance once per instance, so the four corners of a quad have no vertex
// data of their own. The pointers can be recorded once, because Draw always reads the buffer from
// its start.
bool ParticlePass::Init() {
  if (!program_.Build("particles", shaders::kParticleVertex, shaders::kParticleFragment)) return false;
  viewProjection_ = program_.Uniform("uViewProjection");
  cameraRight_ = program_.Uniform("uCameraRight");
  cameraUp_ = program_.Uniform("uCameraUp");
  glBindVertexArray(vertexArray_.Create());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.Create());
  constexpr auto stride = static_cast<GLsizei>(sizeof(Instance));
  const size_t offsets[3] = {offsetof(Instance, positionSize), offsetof(Instance, color), offsetof(Instance, shape)};
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsets[a]));
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return true;
}

// Rebuilds the instance list from the active systems and marks the buffer as stale.
void ParticlePass::Collect() {
  instances_.clear();
  uploaded_ = false;
  for (const ParticleSystem* system : ParticleSystem::All()) {
    if (!system->isActiveAndEnabled()) continue;
    const float look = system->look == ParticleLook::Spark ? 1.0f : 0.0f;
    for (const Particle& p : system->particles()) {
      const float left = 1 - p.age / p.lifetime;
      // Full strength until a quarter of the life is left, then a linear fade: at age 1.75 of 2,
      // left is 0.125 and the alpha is halved.
      const float fade = std::clamp(left / kFadeFraction, 0.0f, 1.0f);
      instances_.push_back({{p.position.x, p.position.y, p.position.z, p.size},
                            {p.color.r, p.color.g, p.color.b, p.color.a * fade},
                            {p.angle, p.flutter, look, 0}});
    }
  }
}

// May run for several views after one Collect; only the first uploads, and the others change just
// the camera uniforms.
void ParticlePass::Draw(const RenderView& view) {
  if (instances_.empty()) return;
  if (!uploaded_) {
    UploadDynamic(GL_ARRAY_BUFFER, buffer_, capacity_, instances_.data(),
                  static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)));
    uploaded_ = true;
  }
  program_.Use();
  SetUniform(viewProjection_, view.viewProjection);
  SetUniform(cameraRight_, view.right);
  SetUniform(cameraUp_, view.up);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Particles still test depth but don't write it, so overlapping quads don't cut each other out.
  // Depth writes, culling and blending are put back at the end for whatever is drawn next.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vertexArray_.id());
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instances_.size()));
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace rw
