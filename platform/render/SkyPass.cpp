// Drawing the sky.
#include "platform/render/SkyPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/SkyboxMaterial.h"

namespace rw {
namespace {

// The cloud noise's lattice: one random value per texel, repeating, so that each octave is one filtered lookup
// instead of four hashes per pixel.
constexpr int kNoiseSize = 256;
// Texels along a face of the painted sky. The screen magnifies them (about 2.5 times at 1280 pixels across a
// 90 degree view), which the sky's soft gradient, clouds and sun edge hide; a face costs a megabyte.
constexpr int kFaceSize = 512;

// A xorshift generator with a fixed seed, so the clouds are the same in every run. The seed must
// not be zero: shifts and exclusive ors would keep a zero state at zero for ever.
std::vector<uint8_t> NoiseLattice() {
  std::vector<uint8_t> values(static_cast<size_t>(kNoiseSize * kNoiseSize));
  uint32_t state = 0x9e3779b9u;
  for (uint8_t& v : values) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Keeps the top 8 of the 32 bits.
    v = static_cast<uint8_t>(state >> 24);
  }
  return values;
}

}  // namespace

// Builds both programs, the noise, the cube map and the canvas that Bake paints on. Nothing is
// painted yet: the cube's faces have storage but no defined contents until the first Draw.
bool SkyPass::Init() {
  if (!program_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment)) return false;
  if (!bake_.Build("sky painting", shaders::kSkyBakeVertex, shaders::kSkyBakeFragment)) return false;
  u_.inverseViewProjection = program_.Uniform("uInverseViewProjection");
  u_.rotation = program_.Uniform("uRotation");
  // Uniforms are set on the program in use, so Use has to come first. The sampler reads unit 0,
  // where Draw binds the cube.
  program_.Use();
  SetUniform(program_.Uniform("uSky"), 0);
  b_.face = bake_.Uniform("uFace");
  b_.faceSize = bake_.Uniform("uFaceSize");
  b_.top = bake_.Uniform("uTop");
  b_.horizon = bake_.Uniform("uHorizon");
  b_.ground = bake_.Uniform("uGround");
  b_.sunDirection = bake_.Uniform("uSunDirection");
  b_.sunColor = bake_.Uniform("uSunColor");
  b_.sunCos = bake_.Uniform("uSunCos");
  b_.exposure = bake_.Uniform("uExposure");
  b_.cloudCover = bake_.Uniform("uCloudCover");
  bake_.Use();
  SetUniform(bake_.Uniform("uNoise"), 0);
  // The size of a face never changes, so it is set here once and not in Bake.
  SetUniform(b_.faceSize, static_cast<float>(kFaceSize));
  glUseProgram(0);
  // Both programs draw without vertex attributes, yet a core profile still wants a vertex array
  // bound.
  emptyVertexArray_.Create();
  const std::vector<uint8_t> lattice = NoiseLattice();
  UploadR8Texture(noise_, kNoiseSize, kNoiseSize, lattice.data(), GL_REPEAT);

  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_.Create());
  for (GLenum face = 0; face < 6; ++face) {
    // The six face targets have consecutive values, so adding 0 to 5 reaches each of them.
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, kFaceSize, kFaceSize, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  }
  // There are no mipmaps, and the default minifying filter would leave the cube map incomplete.
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
    glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);  // no lines where the faces meet
  glBindTexture(GL_TEXTURE_2D, canvas_.Create());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFaceSize, kFaceSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, bakeFramebuffer_.Create());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, canvas_.id(), 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("the sky's painting framebuffer is incomplete");
    return false;
  }
  return true;
}

// Paints the six faces for one look, then remembers that look so Draw can skip the work while
// nothing changes. Changes the framebuffer, viewport, program and depth test on the way, and puts
// back those that Draw does not set itself.
void SkyPass::Bake(const Look& look, const RenderView& view) {
  // The view may be drawn into a framebuffer of its own (a picture off the screen): it is bound again after.
  GLint target = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  bake_.Use();
  SetUniform(b_.top, look.top);
  SetUniform(b_.horizon, look.horizon);
  SetUniform(b_.ground, look.ground);
  SetUniform(b_.sunDirection, look.sun);
  SetUniform(b_.sunColor, look.sunColor);
  SetUniform(b_.sunCos, look.sunCos);
  SetUniform(b_.exposure, look.exposure);
  SetUniform(b_.cloudCover, look.cloudCover);
  // Each face has to overwrite the whole canvas, whatever depth, blending or culling state the
  // meshes left.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, noise_.id());
  glBindVertexArray(emptyVertexArray_.id());
  glBindFramebuffer(GL_FRAMEBUFFER, bakeFramebuffer_.id());
  glViewport(0, 0, kFaceSize, kFaceSize);
  // Painted into a canvas and copied through memory: llvmpipe makes every frame that samples a texture once
  // drawn into wait for its rendering so far, which would cost the whole frame's overlap.
  std::vector<uint8_t> pixels(static_cast<size_t>(kFaceSize * kFaceSize * 4));
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_.id());
  // ReadFrame leaves this at 1. A row here is 512 * 4 = 2048 bytes, a multiple of 4, so no padding
  // is added.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  for (GLint face = 0; face < 6; ++face) {
    SetUniform(b_.face, face);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Returns only when the face is fully drawn, so the canvas can be painted over in the next
    // round.
    glReadPixels(0, 0, kFaceSize, kFaceSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexSubImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, 0, 0, kFaceSize, kFaceSize, GL_RGBA,
                    GL_UNSIGNED_BYTE, pixels.data());
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  // The viewport DrawView had set for this view, in place of the canvas's.
  glViewport(0, 0, view.pixels.x, view.pixels.y);
  // Draw relies on the depth test to keep the sky behind the meshes.
  glEnable(GL_DEPTH_TEST);
  baked_ = look;
  hasBaked_ = true;
}

// Works out the wanted look, repaints the cube only if it differs from the painted one, then draws
// the cube behind the scene. Expects to run after the meshes, with the depth test on.
void SkyPass::Draw(const RenderView& view, const WorldLook& look, const Light* light) {
  const SkyboxMaterial& material = SkyboxMaterial::Shared();
  const float elevation = glm::radians(look.sunAngles.x);
  const float azimuth = glm::radians(look.sunAngles.y);
  // A unit vector with y up: elevation 90 gives (0, 1, 0); elevation 0 gives (0, 0, 1) at azimuth
  // 0 and (1, 0, 0) at azimuth 90.
  const Vec3 sun{std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
  // An intensity of 5 counts as 2. Without a light the sun gets a fixed warm white.
  const Vec3 sunColor = light != nullptr ? Vec3(light->color) * std::clamp(light->intensity, 0.0f, 2.0f)
                                         : Vec3(1, 0.95f, 0.85f);
  // The sun's width in degrees; the look keeps the cosine of half of it, so a size of 2 becomes
  // cos(1 degree), about 0.9998.
  const float sunSize = std::clamp(material.GetFloat(SkyboxMaterial::kSunSize), 0.1f, 30.0f);
  const Look wanted{Vec3(look.skyTopColor),
                    Vec3(look.skyHorizonColor),
                    Vec3(look.groundColor),
                    sun,
                    sunColor,
                    std::cos(glm::radians(sunSize * 0.5f)),
                    std::max(0.0f, material.GetFloat(SkyboxMaterial::kExposure)),
                    std::clamp(material.GetFloat(SkyboxMaterial::kCloudCover), 0.0f, 1.0f)};
  // The camera and the sky's rotation are not part of the look, so turning either costs no
  // repainting. A sun that moves every frame repaints all six faces every frame.
  if (!hasBaked_ || wanted != baked_) Bake(wanted, view);

  Mat4 rotationOnly = view.view;
  // Drops the camera's translation, so the sky stays infinitely far away however the camera moves.
  rotationOnly[3] = Vec4(0, 0, 0, 1);
  const float turn = glm::radians(material.GetFloat(SkyboxMaterial::kRotation));
  program_.Use();
  SetUniform(u_.inverseViewProjection, glm::inverse(view.projection * rotationOnly));
  SetUniform(u_.rotation, Vec2(std::cos(turn), std::sin(turn)));
  // Lets through pixels at exactly the cleared depth of 1, which GL_LESS would reject.
  glDepthFunc(GL_LEQUAL);
  // The depth the meshes wrote stays as it is for the particles and lines drawn next.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube_.id());
  glBindVertexArray(emptyVertexArray_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  // This and the next two lines return to the state DrawView set, which the passes after the sky
  // start from.
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

}  // namespace rw
