// The 3D picture's own framebuffers and the pass that smooths its edges.
#include "platform/render/EdgeSmoothing.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rw {
namespace {

// Four samples catch nearly all of the staircase; more cost llvmpipe memory bandwidth for little the eye sees.
constexpr int kWantedSamples = 4;

// One triangle drawn without vertex buffers: vertices 0, 1 and 2 land at (-1, -1), (3, -1) and
// (-1, 3), which covers the whole clip square. vUv runs from 0 to 2 along its legs, so the visible
// part gets exactly 0 to 1.
constexpr const char* kFullScreenVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vUv = corner * 0.5 + 0.5;
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Finds an edge by the contrast of the brightness around a pixel, and blends along it, in the direction across
// which the brightness changes least: one pass of nine filtered lookups where a pixel is on an edge, and one lookup
// elsewhere.
constexpr const char* kFxaaFragment = R"(
uniform sampler2D uPicture;
uniform vec2 uTexel;  // one pixel in texture units
in vec2 vUv;
out vec4 fragColor;
const float kEdgeContrast = 1.0 / 8.0;     // of the brightest neighbour: below it, no edge
const float kDarkEdgeContrast = 1.0 / 24.0;  // in the dark, an absolute floor, so noise is left alone
const float kReduceMul = 1.0 / 8.0;
const float kReduceMin = 1.0 / 128.0;
const float kSpanMax = 8.0;  // pixels along an edge the blend reaches
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 centre = texture(uPicture, vUv).rgb;
  float lumaNW = Luma(texture(uPicture, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
  float lumaNE = Luma(texture(uPicture, vUv + vec2(1.0, -1.0) * uTexel).rgb);
  float lumaSW = Luma(texture(uPicture, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
  float lumaSE = Luma(texture(uPicture, vUv + vec2(1.0, 1.0) * uTexel).rgb);
  float lumaM = Luma(centre);
  float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
  float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
  if (lumaMax - lumaMin < max(kDarkEdgeContrast, lumaMax * kEdgeContrast)) {
    fragColor = vec4(centre, 1.0);
    return;
  }
  vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
  float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * kReduceMul, kReduceMin);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-kSpanMax), vec2(kSpanMax)) * uTexel;
  vec3 inner = 0.5 * (texture(uPicture, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                      texture(uPicture, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
  vec3 outer = inner * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb + texture(uPicture, vUv + dir * 0.5).rgb);
  float lumaOuter = Luma(outer);
  // The wider blend reached past the neighbourhood's range: it crossed another edge, so the narrow one is kept.
  fragColor = vec4((lumaOuter < lumaMin || lumaOuter > lumaMax) ? inner : outer, 1.0);
}
)";

// Colour and depth must have the same sample count within one framebuffer, so the smallest limit
// decides: limits of 8, 4 and 8 give 4. A result below 2 makes Begin draw unsmoothed.
int DriverSamples() {
  GLint colour = 0, depth = 0, framebuffer = 0;
  glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &colour);
  glGetIntegerv(GL_MAX_DEPTH_TEXTURE_SAMPLES, &depth);
  glGetIntegerv(GL_MAX_SAMPLES, &framebuffer);
  return std::min({kWantedSamples, static_cast<int>(colour), static_cast<int>(depth), static_cast<int>(framebuffer)});
}

}  // namespace

// Needs a current GL context and must run before Begin: until it has succeeded, samplesOffered_ is
// 0 and Multisample falls back to the window.
bool EdgeSmoothing::Init() {
  if (!fxaa_.Build("edge smoothing", kFullScreenVertex, kFxaaFragment)) return false;
  texelUniform_ = fxaa_.Uniform("uTexel");
  fxaa_.Use();
  // The sampler stays on unit 0, the unit Finish binds the picture to. A uniform is set on the
  // program in use, hence Use before it.
  SetUniform(fxaa_.Uniform("uPicture"), 0);
  glUseProgram(0);
  emptyVertexArray_.Create();
  samplesOffered_ = DriverSamples();
  return true;
}

// Makes the target match the size and sample count, rebuilding it only when either changes, so a
// steady window allocates nothing per frame. A refusal is final for that target, at other sizes
// too, which keeps the warning from repeating every frame. Whenever it builds, it leaves
// framebuffer 0 bound.
bool EdgeSmoothing::Fit(Target& target, glm::ivec2 pixels, int samples) {
  if (target.refused) return false;
  if (target.framebuffer && target.pixels == pixels && target.samples == samples) return true;
  const GLenum kind = samples > 0 ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
  // Attaches to whichever framebuffer is bound, so the target's own must be bound before the calls
  // below.
  const auto attach = [&](GlObject& texture, GLenum format, GLenum layout, GLenum type, GLenum attachment,
                          GLint filter) {
    texture.Reset();
    glBindTexture(kind, texture.Create());
    if (samples > 0) {
      // GL_TRUE asks for fixed sample locations; the colour and depth attachments must agree on
      // this or the framebuffer is incomplete. Multisample textures have no filter or wrap state,
      // so none is set here.
      glTexImage2DMultisample(kind, samples, format, pixels.x, pixels.y, GL_TRUE);
    } else {
      glTexImage2D(kind, 0, static_cast<GLint>(format), pixels.x, pixels.y, 0, layout, type, nullptr);
      // The default minifying filter expects mipmaps, which this texture lacks. Linear filtering
      // on the colour lets the edge pass sample between pixels.
      glTexParameteri(kind, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(kind, GL_TEXTURE_MAG_FILTER, filter);
      // Lookups past the border repeat the edge pixel instead of wrapping to the opposite side of
      // the picture.
      glTexParameteri(kind, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(kind, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, kind, texture.id(), 0);
  };
  target.framebuffer.Reset();
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.Create());
  attach(target.color, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_ATTACHMENT0, GL_LINEAR);
  attach(target.depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_DEPTH_ATTACHMENT, GL_NEAREST);
  glBindTexture(kind, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Warn("smooth edges: the driver refuses a {}x{} picture{}; edges are drawn unsmoothed", pixels.x, pixels.y,
              samples > 0 ? Format(" of {} samples", samples) : std::string());
    target.framebuffer.Reset();
    target.color.Reset();
    target.depth.Reset();
    target.refused = true;
    return false;
  }
  // Recorded only once the framebuffer is complete, because the early return above takes them as
  // proof that the target is usable.
  target.pixels = pixels;
  target.samples = samples;
  return true;
}

// Starts from the fallback (window, Off, no samples) and replaces it only when a target is ready,
// so Finish always sees what was really drawn with. Each mode has its own target, so switching
// back at the same size reuses the old one.
GLuint EdgeSmoothing::Begin(AntiAliasing mode, glm::ivec2 pixels) {
  inForce_ = AntiAliasing::Off;
  pixels_ = pixels;
  samples_ = 0;
  GLuint framebuffer = 0;
  if (mode == AntiAliasing::Fxaa && fxaa_.valid() && Fit(plain_, pixels, 0)) {
    inForce_ = mode;
    framebuffer = plain_.framebuffer.id();
  } else if (mode == AntiAliasing::Multisample) {
    const int samples = samplesOffered_;
    if (samples < 2) {
      // The refused flag doubles as the record that this has been logged.
      if (!multisampled_.refused) Log::Warn("smooth edges: the driver offers no multisampling; edges are drawn unsmoothed");
      multisampled_.refused = true;
    } else if (Fit(multisampled_, pixels, samples)) {
      inForce_ = mode;
      samples_ = samples;
      framebuffer = multisampled_.framebuffer.id();
    }
  }
  // Bound here in every case, since Fit leaves the window bound after building a target and binds
  // nothing when it reuses one.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, pixels.x, pixels.y);
  return framebuffer;
}

// Relies on the mode and size stored by the last Begin. When that fell back to Off, the picture is
// already in the window and only the GL state is reset.
void EdgeSmoothing::Finish() {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (inForce_ == AntiAliasing::Multisample) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The blit averages the samples of each pixel. Resolving cannot scale, so both rectangles have
    // the same size; only colour is copied, and the window's depth is left as it was.
    glBlitFramebuffer(0, 0, pixels_.x, pixels_.y, 0, 0, pixels_.x, pixels_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else if (inForce_ == AntiAliasing::Fxaa) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixels_.x, pixels_.y);
    fxaa_.Use();
    // The size of one pixel in texture units: a picture 1280 wide gives 1/1280 across.
    SetUniform(texelUniform_, Vec2(1.0f / static_cast<float>(pixels_.x), 1.0f / static_cast<float>(pixels_.y)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, plain_.color.id());
    // The vertices come from gl_VertexID alone, but a core profile still refuses to draw without a
    // vertex array bound.
    glBindVertexArray(emptyVertexArray_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace rw
