// Starting the picture of a run with a display: the window, the renderer and the screenshot of --screenshot.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace rw {

class Window;

struct DisplayOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  Color startColor{0, 0, 0, 1};
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  // Saved at the end of frame screenshotFrame (the run's last frame), UI included.
  std::filesystem::path screenshot;
  uint64_t screenshotFrame = 0;
  glm::ivec2 minimumSize{0};  // points; see WindowSettings
};

// The frame --screenshot saves when the run has no --frames limit.
inline constexpr long long kDefaultScreenshotFrames = 60;

// Adds the window and the renderer to the engine; on failure returns null and the reason (also logged).
Window* StartRendering(Engine& engine, const DisplayOptions& options, std::string& error);

}  // namespace rw
