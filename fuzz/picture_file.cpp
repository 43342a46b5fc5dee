// Fuzzes the picture reader: any bytes are decoded or refused without a crash, a hang or a runaway allocation; what
// it accepts has the size its header claims, and a wanted size is never exceeded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "platform/render/ImageFile.h"

namespace {

void CheckDecoded(const rw::ImagePixels& image, int maxWidth, int maxHeight) {
  if (!image) {
    if (!image.rgba.empty() || image.problem.find('\n') != std::string::npos) std::abort();
    return;
  }
  if (image.width < 1 || image.height < 1 || image.width > maxWidth || image.height > maxHeight) std::abort();
  if (image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = rw::fuzz::AsText(data, size);
  CheckDecoded(rw::DecodePng(bytes), rw::kMaxImageSide, rw::kMaxImageSide);
  // As the level pictures' cache reads it.
  const rw::ImagePixels wanted = rw::DecodePng(bytes, rw::ImageSize{256, 144});
  CheckDecoded(wanted, 256, 144);
  if (wanted && (wanted.width != 256 || wanted.height != 144)) std::abort();
  return 0;
}
