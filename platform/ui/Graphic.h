// What images and texts share: a colour, whether they catch pointer hits, and the drawing order.
#pragma once

#include "platform/core/Component.h"

namespace rw {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

}  // namespace rw
