// Pictures read from content (sprites, textures) and from the data directory's cache as RGBA bytes: PNG files only,
// of a sane size, whose header is checked before anything is decoded, so a damaged or foreign file can neither ask
// for gigabytes nor reach a decoder of another format.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

inline constexpr int kMaxImageSide = 4096;

struct ImagePixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // width * height * 4, rows top first
  std::string problem;              // why there are none, empty when there are
  explicit operator bool() const { return problem.empty(); }
};

struct ImageSize {
  int width = 0;
  int height = 0;
};

// The bytes of a PNG file decoded, or the problem. With `expected`, a picture of another size is refused from its
// header, before it is decoded.
ImagePixels DecodePng(std::string_view bytes, std::optional<ImageSize> expected = std::nullopt);
ImagePixels ReadImageFile(const std::filesystem::path& file, std::optional<ImageSize> expected = std::nullopt);

}  // namespace rw
