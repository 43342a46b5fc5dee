// A picture or a plain (optionally rounded) panel.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace rw {

class Image : public Graphic {
 public:
  // A sprite name from content/sprites, or empty for a plain panel of the colour.
  std::string sprite;
  float cornerRadius = 0;
  bool preserveAspect = false;
};

}  // namespace rw
