// The 3D picture (a Subsystem; step 8 of the frame): every active camera by depth — shadow map, lit instanced
// meshes, sky, particles, debug lines — smoothed at the edges as set, then the overlays over it (the interface),
// screenshots and the swap.
// State handed to the overlays: framebuffer 0 and the whole drawable as viewport, depth test, culling and
// blending off, no program or vertex array bound, texture unit 0 active.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/AntiAliasing.h"
#include "platform/render/Screenshot.h"

namespace rw {

class Camera;
class GameObject;
class Light;
class Window;
struct WorldLook;

struct RendererOptions {
  std::filesystem::path contentDir;  // textures are read from <contentDir>/textures
  std::filesystem::path dataDir;     // F12 screenshots go here
};

// Drawn over the 3D picture of every frame, in the order added. Owned by the renderer, and destroyed while the GL
// context still lives.
class OverlayPass {
 public:
  virtual ~OverlayPass() = default;
  // `points` is the window's size in points (the layout's units), `pixels` its drawable size.
  virtual void Draw(const Vec2& points, const Vec2& pixels) = 0;
};

// Lines in world space drawn over the scene of every camera (a debug view): the source adds this frame's lines.
using AddLine = std::function<void(const Vec3& from, const Vec3& to, const Color& color)>;
using LineSource = std::function<void(const AddLine& add)>;

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;  // mesh batches of the lit passes
  int instances = 0;
  int shadowDrawCalls = 0;
  int shadowCasters = 0;
  int64_t triangles = 0;  // of the lit passes
  int64_t shadowTriangles = 0;
  int particles = 0;
  AntiAliasing antiAliasing = AntiAliasing::Off;  // the mode the cameras were drawn in, after any fallback
};

class Renderer : public Subsystem {
 public:
  Renderer(Window& window, RendererOptions options);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Builds the shaders and GL resources; false and a reason when the 3D picture cannot be drawn.
  bool Init(std::string& error);
  void Render() override;
  int Priority() const override { return 100; }

  void AddOverlay(std::unique_ptr<OverlayPass> overlay);
  void AddLineSource(LineSource source);

  // Saves the next frame to the file.
  void RequestScreenshot(std::filesystem::path file);
  // Saves the frame of this number (Time::FrameCount); if the file cannot be written the run ends with status 1.
  void ScreenshotAtFrame(std::filesystem::path file, uint64_t frame);
  // The run has found it has nothing worth a picture: the frame asked for is not saved.
  void CancelScreenshotAtFrame() { shotAtFrame_.reset(); }
  // Keeps a copy of the next frame in capturedFrame() (tests, benchmarks).
  void CaptureNextFrame() { captureNext_ = true; }
  const FrameImage& capturedFrame() const { return captured_; }
  const RenderStats& stats() const { return stats_; }

  // Draws the meshes under `root` (as they would show were it active, whether or not it is) and the sky, seen by
  // `camera`, into an image of `pixels` off the screen, lit by `light` (none: by the ambient light alone) in `look`.
  // The window's picture is left alone; call it outside Render. False when it cannot be drawn.
  bool RenderTree(const Camera& camera, const GameObject& root, const WorldLook& look, const Light* light,
                  glm::ivec2 pixels, FrameImage& out);

 private:
  struct Passes;
  struct Target;
  void DrawCameras();
  // One camera's picture into the bound framebuffer; `extras` adds the particles and the debug lines.
  void DrawView(const Camera& camera, unsigned framebuffer, glm::ivec2 pixels, const Light* light,
                const WorldLook& look, bool extras);
  void FinishFrame();

  Window* window_;
  RendererOptions options_;
  std::unique_ptr<Passes> passes_;
  std::vector<LineSource> lineSources_;
  int closeListener_ = 0;
  std::optional<std::filesystem::path> nextShot_;
  std::optional<std::pair<std::filesystem::path, uint64_t>> shotAtFrame_;
  bool captureNext_ = false;
  bool firstFrameLogged_ = false;
  FrameImage captured_;
  RenderStats stats_;
};

}  // namespace rw
