// A picture made at run time (pixels handed over by code, not a content sprite), stretched over its rectangle;
// nothing is drawn until it has one.
#pragma once

#include <memory>

#include "platform/render/ImageFile.h"
#include "platform/ui/Graphic.h"

namespace rw {

class RawImage : public Graphic {
 public:
  RW_FIELDS(RawImage, Graphic);
  RW_FIELD(float, cornerRadius, 0);

  // Shared, so that a picture kept by its maker is not copied; the interface uploads it when it changes.
  void SetPixels(std::shared_ptr<const ImagePixels> pixels) { pixels_ = std::move(pixels); }
  const std::shared_ptr<const ImagePixels>& pixels() const { return pixels_; }

 private:
  std::shared_ptr<const ImagePixels> pixels_;
};

}  // namespace rw
