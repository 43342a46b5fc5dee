// Reading the finished frame back and saving it as a PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace rw {

// RGBA, 8 bits a channel, top row first.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  bool empty() const { return rgba.empty(); }
  // Channels in 0..1; (0, 0) is the top left pixel.
  Color Pixel(int x, int y) const;
};

// The back buffer of the current context (call before the swap), or the first colour attachment of `framebuffer`.
// Reuses the image's storage.
void ReadFrame(glm::ivec2 pixels, FrameImage& out, unsigned framebuffer = 0);
// False (and a logged error naming the file) when it cannot be written; a symbolic link there is not followed.
// `what` names the picture in the log.
bool WritePng(const FrameImage& image, const std::filesystem::path& file, std::string_view what = "screenshot");
// "<dir>/rollway-YYYYMMDD-HHMMSS.png", with "-2", "-3"... when that name is taken.
std::filesystem::path TimestampedScreenshotPath(const std::filesystem::path& dir);

}  // namespace rw
