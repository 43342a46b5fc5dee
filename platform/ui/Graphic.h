// What images and texts share: a colour, whether they catch pointer hits, and the drawing order.
#pragma once

#include "platform/core/Component.h"

namespace rw {

class Graphic : public Component {
 public:
  RW_FIELDS(Graphic);
  RW_FIELD(Color, color, {1, 1, 1, 1});
  RW_FIELD(bool, raycastTarget, true);
};

}  // namespace rw
