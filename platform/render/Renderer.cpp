// The frame's picture: cameras in depth order and the passes each one draws, then the overlays, screenshots
// and the swap.
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/render/Camera.h"
#include "platform/render/GlObject.h"
#include "platform/render/Light.h"
#include "platform/render/LinePass.h"
#include "platform/render/MeshPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TextureCache.h"
#include "platform/render/Window.h"

namespace rw {

struct Renderer::Passes {
  explicit Passes(const std::filesystem::path& contentDir) : textures(contentDir / "textures"), meshes(textures) {}
  TextureCache textures;
  MeshPass meshes;
  SkyPass sky;
  ParticlePass particles;
  LinePass lines;
  std::vector<std::unique_ptr<OverlayPass>> overlays;
  std::vector<const Camera*> cameras;
};

Renderer::Renderer(Window& window, RendererOptions options) : window_(&window), options_(std::move(options)) {
  if (options_.contentDir.empty()) options_.contentDir = ROLLWAY_CONTENT_DIR;
  // The window may close first (subsystems go in priority order); GL resources must go while the context lives.
  closeListener_ = window.AddCloseListener([this] {
    passes_.reset();
    window_ = nullptr;
  });
}

Renderer::~Renderer() {
  passes_.reset();
  if (window_ != nullptr) window_->RemoveCloseListener(closeListener_);
}

bool Renderer::Init(std::string& error) {
  passes_ = std::make_unique<Passes>(options_.contentDir);
  passes_->textures.Init();
  if (!passes_->meshes.Init() || !passes_->sky.Init() || !passes_->particles.Init() || !passes_->lines.Init()) {
    error = "cannot build the 3D shaders (the log has the driver's message)";
    Log::Error("{}", error);
    passes_.reset();
    return false;
  }
  return true;
}

void Renderer::AddOverlay(std::unique_ptr<OverlayPass> overlay) {
  if (passes_ && overlay) passes_->overlays.push_back(std::move(overlay));
}

void Renderer::AddLineSource(LineSource source) { lineSources_.push_back(std::move(source)); }

void Renderer::RequestScreenshot(std::filesystem::path file) { nextShot_ = std::move(file); }

void Renderer::ScreenshotAtFrame(std::filesystem::path file, uint64_t frame) {
  shotAtFrame_ = std::pair{std::move(file), frame};
}

void Renderer::Render() {
  if (!passes_ || window_ == nullptr) return;
  const glm::ivec2 pixels = window_->DrawablePixels();
  if (pixels.x <= 0 || pixels.y <= 0) return;  // minimised
  stats_ = {};
  passes_->meshes.ResetStats();
  {
    const IgnoreDriverAllocations driverAllocations;
    DrawCameras();
    for (const auto& overlay : passes_->overlays) overlay->Draw(window_->SizeInPoints(), window_->DrawableSize());
  }
  FinishFrame();
}

void Renderer::DrawCameras() {
  Passes& p = *passes_;
  const glm::ivec2 pixels = window_->DrawablePixels();
  const WorldLook& look = RenderSettings::Current();
  const Light* light = LastActive<Light>();  // a level's own sun over the scene's

  // By depth, equal depths in the order the cameras came; inserted in place, since a stable sort takes a
  // temporary buffer every frame.
  p.cameras.clear();
  for (const Camera* c : Camera::All()) {
    if (!c->isActiveAndEnabled()) continue;
    const auto at = std::upper_bound(p.cameras.begin(), p.cameras.end(), c->depth,
                                     [](float depth, const Camera* other) { return depth < other->depth; });
    p.cameras.insert(at, c);
  }
  p.meshes.Collect();
  p.particles.Collect();
  p.lines.Clear();
  const AddLine add = [&p](const Vec3& from, const Vec3& to, const Color& color) { p.lines.Add(from, to, color); };
  for (const LineSource& source : lineSources_) source(add);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, pixels.x, pixels.y);
  glDepthMask(GL_TRUE);
  if (p.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera* camera : p.cameras) {
    const RenderView view = RenderView::For(*camera, pixels);
    const bool scene = camera->drawScene;
    if (scene) p.meshes.DrawShadows(view, light, look);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixels.x, pixels.y);
    glDepthMask(GL_TRUE);
    const bool sky = scene && camera->clearFlags == ClearFlags::Skybox;
    const Color clear = sky ? look.fogColor : camera->backgroundColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    switch (camera->clearFlags) {
      // The sky covers every pixel the meshes leave: clearing the colour too would be one more pass over the
      // screen on llvmpipe's threads.
      case ClearFlags::Skybox: glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
      case ClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
      case ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
      case ClearFlags::Nothing: break;
    }
    ++stats_.cameras;
    if (!scene) continue;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the meshes wind clockwise seen from the front, as a left-handed view sees them
    p.meshes.Draw(view, light, look);
    if (sky) p.sky.Draw(view, look, light);
    p.particles.Draw(view);
    if (!lineSources_.empty()) p.lines.Draw(view);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);

  const MeshPassStats& m = p.meshes.stats();
  stats_.drawCalls = m.drawCalls;
  stats_.instances = m.instances;
  stats_.shadowDrawCalls = m.shadowDrawCalls;
  stats_.shadowCasters = m.shadowCasters;
  stats_.triangles = m.triangles;
  stats_.shadowTriangles = m.shadowTriangles;
  stats_.particles = p.particles.particleCount();
}

void Renderer::FinishFrame() {
  if (window_->TakeScreenshotRequest() && !options_.dataDir.empty()) {
    nextShot_ = TimestampedScreenshotPath(options_.dataDir);
  }
  // The asked frame, or the last frame of the run when it ends sooner (a script that quits, a signal).
  const bool atFrame = shotAtFrame_ && ((shotAtFrame_->second > 0 && Time::FrameCount() >= shotAtFrame_->second) ||
                                        Engine::Get().quitRequested());
  if (captureNext_ || nextShot_ || atFrame) {
    ReadFrame(window_->DrawablePixels(), captured_);
    captureNext_ = false;
    if (nextShot_) WritePng(captured_, *nextShot_);
    nextShot_.reset();
    if (atFrame) {
      if (!WritePng(captured_, shotAtFrame_->first)) Engine::Get().RequestQuit(1);
      shotAtFrame_.reset();
    }
  }
  window_->Swap();
  if (!firstFrameLogged_) {
    firstFrameLogged_ = true;
    Log::Info("first frame drawn {} ms after start", std::lround(MillisecondsSinceProcessStart()));
  }
}

}  // namespace rw
