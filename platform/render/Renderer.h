// The 3D picture (a Subsystem; step 8 of the frame): every active camera by depth — shadow map, lit instanced
// meshes, sky, particles, the physics debug view — then the interface over it, screenshots and the swap.
// State handed to the interface drawing: framebuffer 0 and the whole drawable as viewport, depth test, culling and
// blending off, no program or vertex array bound, texture unit 0 active.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Screenshot.h"

namespace rw {

class Window;

struct RendererOptions {
  std::filesystem::path contentDir;  // textures are read from <contentDir>/textures
  std::filesystem::path dataDir;     // F12 screenshots go here
  bool physicsDebug = false;         // draw the collider outlines
  bool drawInterface = true;
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;  // mesh batches of the lit passes
  int instances = 0;
  int shadowDrawCalls = 0;
  int shadowCasters = 0;
  int64_t triangles = 0;  // of the lit passes
  int64_t shadowTriangles = 0;
  int particles = 0;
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

  // Saves the next frame to the file.
  void RequestScreenshot(std::filesystem::path file);
  // Saves the frame of this number (Time::FrameCount); if the file cannot be written the run ends with status 1.
  void ScreenshotAtFrame(std::filesystem::path file, uint64_t frame);
  // Keeps a copy of the next frame in capturedFrame() (tests, benchmarks).
  void CaptureNextFrame() { captureNext_ = true; }
  const FrameImage& capturedFrame() const { return captured_; }
  const RenderStats& stats() const { return stats_; }

 private:
  struct Passes;
  void DrawCameras();
  void FinishFrame();

  Window* window_;
  RendererOptions options_;
  std::unique_ptr<Passes> passes_;
  int closeListener_ = 0;
  std::optional<std::filesystem::path> nextShot_;
  std::optional<std::pair<std::filesystem::path, uint64_t>> shotAtFrame_;
  bool captureNext_ = false;
  FrameImage captured_;
  RenderStats stats_;
};

}  // namespace rw
