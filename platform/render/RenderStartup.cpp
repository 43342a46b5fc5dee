// The window and renderer of a run with a display.
#include "platform/render/RenderStartup.h"

#include "platform/core/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace rw {

// Opens the window, builds the renderer on it and hands both to the engine, which owns them from
// then on. A failure at either step returns null before the engine has received anything.
Window* StartRendering(Engine& engine, const DisplayOptions& options, std::string& error) {
  WindowSettings settings;
  settings.width = options.width;
  settings.height = options.height;
  settings.fullscreen = options.fullscreen;
  settings.vsync = options.vsync;
  settings.startColor = options.startColor;
  std::unique_ptr<Window> window = Window::Open(settings, error);
  if (!window) return nullptr;
  // Taken before the move below empties the unique_ptr; the caller gets this pointer without
  // ownership.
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
