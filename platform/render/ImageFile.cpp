// Reading and decoding PNG pictures, from memory we read ourselves. The decoder is compiled here for PNG alone and
// kept to this file: the system's stb library would decode every format it knows (PNM, HDR, PSD...), and some of
// its readers crash or never end on a hostile file.
#include "platform/render/ImageFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/core/FileIo.h"
#include "platform/core/Log.h"

namespace {

// Whatever a header claims, the decoder never holds more at once than a picture of the largest size needs: 16 bits
// per channel, four channels, and a filter byte a row. A deflate stream that inflates past that is refused.
constexpr size_t kMaxDecoderBytes =
    (8 * static_cast<size_t>(rw::kMaxImageSide) + 1) * static_cast<size_t>(rw::kMaxImageSide);

void* CappedMalloc(size_t bytes) { return bytes > kMaxDecoderBytes ? nullptr : std::malloc(bytes); }
void* CappedRealloc(void* block, size_t bytes) {
  return bytes > kMaxDecoderBytes ? nullptr : std::realloc(block, bytes);
}

}  // namespace

#define STBI_MALLOC(bytes) CappedMalloc(bytes)
#define STBI_REALLOC(block, bytes) CappedRealloc(block, bytes)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_MAX_DIMENSIONS rw::kMaxImageSide
#include <stb_image.h>

namespace rw {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The signature, then the first chunk: its length (13), its type "IHDR", the width and the height.
constexpr size_t kHeaderBytes = 8 + 4 + 4 + 4 + 4;
constexpr uint32_t kIhdrLength = 13;

uint32_t BigEndian(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The size the file's header claims, or the problem with the header.
std::optional<ImageSize> PngHeaderSize(std::string_view bytes, std::string& problem) {
  if (bytes.size() < kHeaderBytes ||
      !std::equal(kPngSignature.begin(), kPngSignature.end(), reinterpret_cast<const unsigned char*>(bytes.data()))) {
    problem = "not a PNG file";
    return std::nullopt;
  }
  if (BigEndian(bytes, 8) != kIhdrLength || bytes.substr(12, 4) != "IHDR") {
    problem = "a PNG file without its header chunk first";
    return std::nullopt;
  }
  const uint32_t width = BigEndian(bytes, 16);
  const uint32_t height = BigEndian(bytes, 20);
  if (width == 0 || height == 0 || width > static_cast<uint32_t>(kMaxImageSide) ||
      height > static_cast<uint32_t>(kMaxImageSide)) {
    problem = Format("{}x{} pixels, not 1 to {} a side", width, height, kMaxImageSide);
    return std::nullopt;
  }
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// Every chunk's length fits in the file, up to the closing chunk: the decoder reserves what a length claims before
// it reads the data.
std::optional<std::string> ChunksProblem(std::string_view bytes) {
  constexpr size_t kChunkFrame = 4 + 4 + 4;  // length, type, checksum
  size_t at = kPngSignature.size();
  while (bytes.size() - at >= kChunkFrame) {
    const uint32_t length = BigEndian(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (length > bytes.size() - at - kChunkFrame) {
      return Format("a damaged PNG file (its '{}' chunk runs past the end)", Excerpt(type));
    }
    if (type == "IEND") return std::nullopt;
    // Never written by an encoder we know of, and the decoder copies from a buffer it has not yet made.
    if (type == "IDAT" && length == 0) return "a damaged PNG file (an empty 'IDAT' chunk)";
    at += kChunkFrame + length;
  }
  return "a damaged PNG file (cut short before its end chunk)";
}

}  // namespace

ImagePixels DecodePng(std::string_view bytes, std::optional<ImageSize> expected) {
  ImagePixels out;
  const std::optional<ImageSize> claimed = PngHeaderSize(bytes, out.problem);
  if (!claimed) return out;
  if (expected && (claimed->width != expected->width || claimed->height != expected->height)) {
    out.problem = Format("{}x{} pixels where {}x{} are wanted", claimed->width, claimed->height, expected->width,
                         expected->height);
    return out;
  }
  if (std::optional<std::string> problem = ChunksProblem(bytes)) {
    out.problem = std::move(*problem);
    return out;
  }
  int w = 0;
  int h = 0;
  int channels = 0;
  stbi_uc* pixels = nullptr;
  {
    // The decoder names an unknown chunk in one buffer shared by every thread (the level pictures' worker decodes
    // beside the main thread), with the chunk's raw bytes: the reason is copied out under the lock, and escaped.
    static std::mutex decoding;
    const std::lock_guard lock(decoding);
    pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w,
                                   &h, &channels, 4);
    if (pixels == nullptr) out.problem = Format("a damaged PNG file ({})", Excerpt(stbi_failure_reason()));
  }
  if (pixels == nullptr) return out;
  // The decoder reads the size from the same header; a mismatch would mean it read another one.
  if (w != claimed->width || h != claimed->height) {
    stbi_image_free(pixels);
    out.problem = "a damaged PNG file (its size changed while decoding)";
    return out;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return out;
}

ImagePixels ReadImageFile(const std::filesystem::path& file, std::optional<ImageSize> expected) {
  const FileText read = ReadInputFile(file);
  if (!read) {
    ImagePixels out;
    out.problem = read.problem;
    return out;
  }
  return DecodePng(read.text, expected);
}

}  // namespace rw
