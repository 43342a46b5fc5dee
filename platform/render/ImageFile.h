// Pictures read from content (textures, sprites) as RGBA bytes: a regular file of a sane size, decoded only when its
// header claims no more than kMaxImageSide pixels a side, so a damaged file cannot ask for gigabytes.
#pragma once

#include <filesystem>
#include <string>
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

ImagePixels ReadImageFile(const std::filesystem::path& file);

}  // namespace rw
