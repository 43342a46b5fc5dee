// A picture or a plain (optionally rounded) panel.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace rw {

class Image : public Graphic {
 public:
  RW_FIELDS(Image, Graphic);
  // A sprite name from content/sprites, or empty for a plain panel of the colour.
  RW_FIELD(std::string, sprite);
  RW_FIELD(float, cornerRadius, 0);
  RW_FIELD(bool, preserveAspect, false);
};

}  // namespace rw
