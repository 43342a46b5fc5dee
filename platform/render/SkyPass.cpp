// Drawing the sky.
#include "platform/render/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Light.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/SkyboxMaterial.h"

namespace rw {
namespace {

// The cloud noise's lattice: one random value per texel, repeating, so that each octave is one filtered lookup
// instead of four hashes per pixel.
constexpr int kNoiseSize = 256;

std::vector<uint8_t> NoiseLattice() {
  std::vector<uint8_t> values(static_cast<size_t>(kNoiseSize * kNoiseSize));
  uint32_t state = 0x9e3779b9u;
  for (uint8_t& v : values) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    v = static_cast<uint8_t>(state >> 24);
  }
  return values;
}

}  // namespace

bool SkyPass::Init() {
  if (!program_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment)) return false;
  u_.inverseViewProjection = program_.Uniform("uInverseViewProjection");
  u_.top = program_.Uniform("uTop");
  u_.horizon = program_.Uniform("uHorizon");
  u_.ground = program_.Uniform("uGround");
  u_.sunDirection = program_.Uniform("uSunDirection");
  u_.sunColor = program_.Uniform("uSunColor");
  u_.sunCos = program_.Uniform("uSunCos");
  u_.rotation = program_.Uniform("uRotation");
  u_.exposure = program_.Uniform("uExposure");
  u_.cloudCover = program_.Uniform("uCloudCover");
  program_.Use();
  SetUniform(program_.Uniform("uNoise"), 0);
  glUseProgram(0);
  emptyVertexArray_.Create();
  const std::vector<uint8_t> lattice = NoiseLattice();
  UploadR8Texture(noise_, kNoiseSize, kNoiseSize, lattice.data(), GL_REPEAT);
  return true;
}

void SkyPass::Draw(const RenderView& view, const WorldLook& look, const Light* light) {
  const SkyboxMaterial& material = SkyboxMaterial::Shared();
  Mat4 rotationOnly = view.view;
  rotationOnly[3] = Vec4(0, 0, 0, 1);
  const float turn = glm::radians(material.GetFloat(SkyboxMaterial::kRotation));
  const float elevation = glm::radians(look.sunAngles.x);
  const float azimuth = glm::radians(look.sunAngles.y);
  const Vec3 sun{std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
  const Vec3 sunColor = light != nullptr ? Vec3(light->color) * std::clamp(light->intensity, 0.0f, 2.0f)
                                         : Vec3(1, 0.95f, 0.85f);
  const float sunSize = std::clamp(material.GetFloat(SkyboxMaterial::kSunSize), 0.1f, 30.0f);

  program_.Use();
  SetUniform(u_.inverseViewProjection, glm::inverse(view.projection * rotationOnly));
  SetUniform(u_.top, Vec3(look.skyTopColor));
  SetUniform(u_.horizon, Vec3(look.skyHorizonColor));
  SetUniform(u_.ground, Vec3(look.groundColor));
  SetUniform(u_.sunDirection, sun);
  SetUniform(u_.sunColor, sunColor);
  SetUniform(u_.sunCos, std::cos(glm::radians(sunSize * 0.5f)));
  SetUniform(u_.rotation, Vec2(std::cos(turn), std::sin(turn)));
  SetUniform(u_.exposure, std::max(0.0f, material.GetFloat(SkyboxMaterial::kExposure)));
  SetUniform(u_.cloudCover, std::clamp(material.GetFloat(SkyboxMaterial::kCloudCover), 0.0f, 1.0f));
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, noise_.id());
  glBindVertexArray(emptyVertexArray_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace rw
