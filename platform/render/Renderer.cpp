// The frame's picture: cameras in depth order and the passes each one draws, then the overlays, screenshots
// and the swap.
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/os/DriverAllocations.h"
#include "platform/os/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/EdgeSmoothing.h"
#include "platform/render/GlObject.h"
#include "platform/render/Light.h"
#include "platform/render/LinePass.h"
#include "platform/render/MeshPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SkyPass.h"
#include "platform/render/TextureCache.h"

namespace rw {

namespace {

// The state the overlays are handed (see Renderer.h).
void RestoreOverlayState() {
  // Without a depth test overlays cover one another purely in the order they are drawn.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // DrawView leaves clockwise fronts behind; this is OpenGL's default again.
  glFrontFace(GL_CCW);
  glUseProgram(0);
  // With no vertex array bound, an overlay that binds an index buffer cannot change one belonging
  // to a mesh.
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace

// The framebuffer of the pictures drawn off the screen, remade when their size changes.
struct Renderer::Target {
  // Also tells whether the target is usable: Fit empties it when the driver refuses.
  GlObject framebuffer{GlKind::Framebuffer};
  GlObject color{GlKind::Texture};
  GlObject depth{GlKind::Texture};
  glm::ivec2 pixels{0};

  // Makes the target exactly this size, or returns false. Needs a current context, and leaves
  // framebuffer 0 bound whenever it rebuilds.
  bool Fit(glm::ivec2 size);
};

// Holds what needs the GL context, so that resetting the one pointer frees all of it at once. A
// null passes_ is also how the other methods know there is nothing to draw with.
struct Renderer::Passes {
  explicit Passes(const std::filesystem::path& contentDir) : textures(contentDir / "textures"), meshes(textures) {}
  // Must stay above meshes, which is constructed with it: members are built in this order and
  // destroyed in reverse.
  TextureCache textures;
  MeshPass meshes;
  SkyPass sky;
  ParticlePass particles;
  LinePass lines;
  EdgeSmoothing edges;
  std::vector<std::unique_ptr<OverlayPass>> overlays;
  // Refilled each frame and kept only for its capacity; the pointers are not to be used outside
  // DrawCameras.
  std::vector<const Camera*> cameras;
  Target offscreen;
};

bool Renderer::Target::Fit(glm::ivec2 size) {
  if (framebuffer && pixels == size) return true;
  // Attaches to whichever framebuffer is bound, so it must run after the bind below.
  const auto attach = [&size](GlObject& texture, GLint format, GLenum layout, GLenum type, GLenum attachment) {
    texture.Reset();
    glBindTexture(GL_TEXTURE_2D, texture.Create());
    glTexImage2D(GL_TEXTURE_2D, 0, format, size.x, size.y, 0, layout, type, nullptr);
    // The default minifying filter expects mipmaps, and only level 0 exists here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture.id(), 0);
  };
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Create());
  attach(color, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_COLOR_ATTACHMENT0);
  attach(depth, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_DEPTH_ATTACHMENT);
  glBindTexture(GL_TEXTURE_2D, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("a picture of {}x{} pixels cannot be drawn off the screen: the driver refuses its framebuffer", size.x,
               size.y);
    // Empties the handle so that the early return above cannot match: after 256x256 succeeds and
    // 512x512 fails, pixels still says 256x256, and a new request for that size must rebuild.
    framebuffer.Reset();
    return false;
  }
  pixels = size;
  return true;
}

Renderer::Renderer(Window& window, RendererOptions options) : window_(&window), options_(std::move(options)) {
  if (options_.contentDir.empty()) options_.contentDir = ROLLWAY_CONTENT_DIR;
  // The window may close first (subsystems go in priority order); GL resources must go while the context lives.
  closeListener_ = window.AddCloseListener([this] {
    // The passes go first, while the context is still there; the null window then stops Render and
    // tells the destructor not to touch the window.
    passes_.reset();
    window_ = nullptr;
  });
}

Renderer::~Renderer() {
  passes_.reset();
  // The listener captures this, so it must not outlive the renderer in a window that stays open.
  if (window_ != nullptr) window_->RemoveCloseListener(closeListener_);
}

// Needs the window's context to be current. On failure the passes are dropped again, so a later
// Render does nothing.
bool Renderer::Init(std::string& error) {
  passes_ = std::make_unique<Passes>(options_.contentDir);
  passes_->textures.Init();
  if (!passes_->meshes.Init() || !passes_->sky.Init() || !passes_->particles.Init() || !passes_->lines.Init() ||
      !passes_->edges.Init()) {
    error = "cannot build the 3D shaders (the log has the driver's message)";
    Log::Error("{}", error);
    passes_.reset();
    return false;
  }
  return true;
}

// Overlays live in the passes, so add them after Init: earlier, or once the window has closed, the
// overlay is simply destroyed. They are drawn in the order added, the last on top.
void Renderer::AddOverlay(std::unique_ptr<OverlayPass> overlay) {
  if (passes_ && overlay) passes_->overlays.push_back(std::move(overlay));
}

// Kept outside the passes, so sources may be added before Init. Each is called once per frame,
// however many cameras there are.
void Renderer::AddLineSource(LineSource source) { lineSources_.push_back(std::move(source)); }

// Holds one request: a second before the frame ends replaces the first.
void Renderer::RequestScreenshot(std::filesystem::path file) { nextShot_ = std::move(file); }

void Renderer::ScreenshotAtFrame(std::filesystem::path file, uint64_t frame) {
  shotAtFrame_ = std::pair{std::move(file), frame};
}

void Renderer::Render() {
  if (!passes_ || window_ == nullptr) return;
  const glm::ivec2 pixels = window_->DrawablePixels();
  if (pixels.x <= 0 || pixels.y <= 0) return;  // minimised
  // Cleared before drawing because DrawView counts the cameras into it.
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
    // upper_bound finds the place after equal depths: cameras of depth 0, -1 and 0 are drawn as
    // the second, the first, the third.
    const auto at = std::upper_bound(p.cameras.begin(), p.cameras.end(), c->depth,
                                     [](float depth, const Camera* other) { return depth < other->depth; });
    p.cameras.insert(at, c);
  }
  // Gathered once, then drawn by every camera of the frame.
  p.meshes.Collect();
  p.particles.Collect();
  p.lines.Clear();
  const AddLine add = [&p](const Vec3& from, const Vec3& to, const Color& color) { p.lines.Add(from, to, color); };
  for (const LineSource& source : lineSources_) source(add);

  // With no camera there is no 3D picture to smooth.
  const GLuint target = p.edges.Begin(p.cameras.empty() ? AntiAliasing::Off : CurrentAntiAliasing(), pixels);
  // glClear obeys the depth mask, so with writes left off the depth buffer would keep its old
  // contents.
  glDepthMask(GL_TRUE);
  if (p.cameras.empty()) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (const Camera* camera : p.cameras) DrawView(*camera, target, pixels, light, look, true);
  p.edges.Finish();
  RestoreOverlayState();

  const MeshPassStats& m = p.meshes.stats();
  stats_.drawCalls = m.drawCalls;
  stats_.instances = m.instances;
  stats_.shadowDrawCalls = m.shadowDrawCalls;
  stats_.shadowCasters = m.shadowCasters;
  stats_.triangles = m.triangles;
  stats_.shadowTriangles = m.shadowTriangles;
  stats_.particles = p.particles.particleCount();
  stats_.antiAliasing = p.edges.inForce();
}

void Renderer::DrawView(const Camera& camera, unsigned framebuffer, glm::ivec2 pixels, const Light* light,
                        const WorldLook& look, bool extras) {
  Passes& p = *passes_;
  const RenderView view = RenderView::For(camera, pixels);
  const bool scene = camera.drawScene;
  // Shadows come first because they are drawn into their own map; the framebuffer and viewport are
  // set again afterwards.
  if (scene) p.meshes.DrawShadows(view, light, look);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, pixels.x, pixels.y);
  glDepthMask(GL_TRUE);
  // A skybox camera that does not draw the scene gets no sky, so it clears to its background
  // colour instead.
  const bool sky = scene && camera.clearFlags == ClearFlags::Skybox;
  const Color clear = sky ? look.fogColor : camera.backgroundColor;
  glClearColor(clear.r, clear.g, clear.b, 1);
  switch (camera.clearFlags) {
    // The sky covers every pixel the meshes leave: clearing the colour too would be one more pass over the
    // screen on llvmpipe's threads.
    case ClearFlags::Skybox: glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::SolidColor: glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case ClearFlags::Nothing: break;
  }
  ++stats_.cameras;
  if (!scene) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the meshes wind clockwise seen from the front, as a left-handed view sees them
  p.meshes.Draw(view, light, look);
  // After the meshes, so the sky is shaded only where they left the depth at its cleared value.
  if (sky) p.sky.Draw(view, look, light);
  // The collected particles and lines belong to the running scene, so RenderTree leaves them out.
  if (!extras) return;
  p.particles.Draw(view);
  if (!lineSources_.empty()) p.lines.Draw(view);
}

// Draws one object tree into the offscreen target and reads it back, leaving the window's picture
// alone. On false, out is unchanged. It replaces nothing the next frame relies on, since
// DrawCameras collects again.
bool Renderer::RenderTree(const Camera& camera, const GameObject& root, const WorldLook& look, const Light* light,
                          glm::ivec2 pixels, FrameImage& out) {
  if (!passes_ || pixels.x <= 0 || pixels.y <= 0) return false;
  Passes& p = *passes_;
  const IgnoreDriverAllocations driverAllocations;
  if (!p.offscreen.Fit(pixels)) return false;
  p.meshes.CollectUnder(root);
  DrawView(camera, p.offscreen.framebuffer.id(), pixels, light, look, false);
  RestoreOverlayState();
  ReadFrame(pixels, out, p.offscreen.framebuffer.id());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void Renderer::FinishFrame() {
  // The request is taken even when there is no data directory, so it does not linger. Its
  // timestamped path replaces a file asked for through RequestScreenshot.
  if (window_->TakeScreenshotRequest() && !options_.dataDir.empty()) {
    nextShot_ = TimestampedScreenshotPath(options_.dataDir);
  }
  // The asked frame, or the last frame of the run when it ends sooner (a script that quits, a signal).
  const bool atFrame = shotAtFrame_ && ((shotAtFrame_->second > 0 && Time::FrameCount() >= shotAtFrame_->second) ||
                                        Engine::Get().quitRequested());
  // One read serves all requests, and it must precede the swap, after which the back buffer's
  // contents are undefined. For frame 60 the picture is taken at the first count of 60 or more, or
  // sooner on quitting; frame 0 waits for the quit.
  if (captureNext_ || nextShot_ || atFrame) {
    ReadFrame(window_->DrawablePixels(), captured_);
    captureNext_ = false;
    if (nextShot_) WritePng(captured_, *nextShot_);
    nextShot_.reset();
    if (atFrame) {
      // A failed write ends the run with exit code 1, so whoever started it can tell the picture
      // is missing.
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
