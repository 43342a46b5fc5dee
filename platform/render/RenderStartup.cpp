// The window and renderer of a run with a display.
#include "platform/render/RenderStartup.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/ProcessClock.h"
#include "platform/os/DriverAllocations.h"
#include "platform/os/Window.h"
#include "platform/render/Renderer.h"

namespace rw {
namespace {

constexpr int kMinGlVersion = 33;

const char* GlString(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  return s != nullptr ? s : "?";
}

bool CheckGlContext(std::string& error) {
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < kMinGlVersion) {
    error = Format("OpenGL 3.3 core is needed; the driver gives {} ({})", GlString(GL_VERSION),
                   GlString(GL_RENDERER));
    return false;
  }
  Log::Info("OpenGL {} on {}", GlString(GL_VERSION), GlString(GL_RENDERER));
  return true;
}

// Drawn first, before the shaders, the scene and its first frame: a window that opens filled, in the colour the
// first scene opens on, so that nothing shows in between and nothing flashes after. Swapped past Window::Swap,
// whose vsync watch starts with the frames.
void FillWindow(Window& window, const Color& color) {
  const IgnoreDriverAllocations driverAllocations;
  glViewport(0, 0, window.DrawablePixels().x, window.DrawablePixels().y);
  glClearColor(color.r, color.g, color.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(window.handle());
  Log::Info("window filled {} ms after start", std::lround(MillisecondsSinceProcessStart()));
}

}  // namespace

Window* StartRendering(Engine& engine, const DisplayOptions& options, std::string& error) {
  WindowSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.fullscreen = options.fullscreen;
  settings.vsync = options.vsync;
  settings.minimumSize = options.minimumSize;
  std::unique_ptr<Window> window = Window::Open(settings, error, CheckGlContext);
  if (!window) return nullptr;
  FillWindow(*window, options.startColor);
  Window* handle = window.get();

  RendererOptions rendererOptions;
  rendererOptions.contentDir = options.contentDir;
  rendererOptions.dataDir = options.dataDir;
  auto renderer = std::make_unique<Renderer>(*window, rendererOptions);
  if (!renderer->Init(error)) return nullptr;
  if (!options.screenshot.empty()) renderer->ScreenshotAtFrame(options.screenshot, options.screenshotFrame);
  engine.AddSubsystem(std::move(window));
  engine.AddSubsystem(std::move(renderer));
  return handle;
}

}  // namespace rw
