// Reading and decoding pictures through stb_image, from memory we read ourselves.
#include "platform/render/ImageFile.h"

#include <stb_image.h>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace rw {

// Reads a whole file into memory and decodes it to RGBA bytes. The header is checked before any
// pixels are decoded. Each failure returns early with the problem set and no pixels, so callers
// must test the result before using it.
ImagePixels ReadImageFile(const std::filesystem::path& file) {
  ImagePixels out;
  const FileText read = ReadInputFile(file);
  if (!read) {
    out.problem = read.problem;
    return out;
  }
  const auto* bytes = reinterpret_cast<const stbi_uc*>(read.text.data());
  const int length = static_cast<int>(read.text.size());
  int w = 0;
  int h = 0;
  int channels = 0;
  if (stbi_info_from_memory(bytes, length, &w, &h, &channels) == 0) {
    out.problem = stbi_failure_reason();
    return out;
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    out.problem = Format("{}x{} pixels, more than {} a side", w, h, kMaxImageSide);
    return out;
  }
  // The final 4 forces four channels whatever the file holds, which the size of the copy below
  // depends on.
  stbi_uc* pixels = stbi_load_from_memory(bytes, length, &w, &h, &channels, 4);
  if (pixels == nullptr) {
    out.problem = stbi_failure_reason();
    return out;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return out;
}

}  // namespace rw
