// Frame read-back and PNG writing (stb_image_write, into a file we open ourselves).
#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>
#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>
#include <system_error>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {

namespace {

// Takes the encoder's bytes into our own descriptor, keeping the first failure.
struct PngSink {
  // Borrowed: WritePng opens and closes it.
  int fd;
  std::optional<std::string> problem;

  // The encoder may call this several times and takes no result back, so a failure is kept in the
  // sink. Later pieces are then skipped and the first reason survives.
  static void Write(void* context, void* data, int size) {
    auto& sink = *static_cast<PngSink*>(context);
    if (sink.problem || size <= 0) return;
    sink.problem = WriteAll(sink.fd, std::string_view(static_cast<const char*>(data), static_cast<size_t>(size)));
  }
};

}  // namespace

Color FrameImage::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color{0};
  // In an image 4 pixels wide, (2, 1) starts at byte (1 * 4 + 2) * 4 = 24.
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return Color{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]} / 255.0f;
}

void ReadFrame(glm::ivec2 pixels, FrameImage& out, unsigned framebuffer) {
  // A negative size counts as zero and gives an empty image, which WritePng refuses.
  out.width = std::max(pixels.x, 0);
  out.height = std::max(pixels.y, 0);
  const size_t row = static_cast<size_t>(out.width) * 4;
  out.rgba.resize(row * static_cast<size_t>(out.height));
  if (out.rgba.empty()) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  // The window's framebuffer has a back buffer; one made by the program has only attachments.
  glReadBuffer(framebuffer == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0);
  // No padding between rows, as the buffer's size assumes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows start at the bottom.
  for (int y = 0; y < out.height / 2; ++y) {
    // With 5 rows, 0 swaps with 4 and 1 with 3; the middle row stays.
    auto top = out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row);
    auto bottom = out.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(out.height - 1 - y) * row);
    std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The window has no alpha channel worth keeping; a PNG should be opaque.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
}

bool WritePng(const FrameImage& image, const std::filesystem::path& file, std::string_view what) {
  if (image.empty()) {
    Log::Error("{} {}: there is no frame to save", what, file.string());
    return false;
  }
  std::error_code ec;
  // The error is not looked at here: a missing directory makes the opening below fail, and that
  // reason is logged.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string problem;
  const int fd = OpenForWriting(file, O_WRONLY | O_CREAT | O_TRUNC, problem);
  if (fd >= 0) {
    PngSink sink{fd, {}};
    const int encoded = stbi_write_png_to_func(&PngSink::Write, &sink, image.width, image.height, 4,
                                                image.rgba.data(), image.width * 4);
    // A failed write is the more exact reason, so it goes before the encoder's own result.
    problem = sink.problem ? *sink.problem : encoded == 0 ? "the picture could not be encoded" : "";
    // Some write errors show up only on closing. The descriptor is closed in any case, but an
    // earlier problem keeps its message.
    if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  }
  if (!problem.empty()) {
    Log::Error("cannot write the {} {}: {}", what, file.string(), problem);
    return false;
  }
  Log::Info("{} saved to {}", what, file.string());
  return true;
}

std::filesystem::path TimestampedScreenshotPath(const std::filesystem::path& dir) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path path = dir / (std::string("rollway-") + stamp + ".png");
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link also counts as a taken name. A
  // path that cannot be examined counts as free and ends the search.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, ec)); ++n) {
    path = dir / (std::string("rollway-") + stamp + "-" + std::to_string(n) + ".png");
  }
  return path;
}

}  // namespace rw
