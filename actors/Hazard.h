// Marks the solid parts of a level that threaten the ball (a pendulum's bob, a scythe's blade, a spinner's or a
// hurdle's bar), as opposed to the moving floors that carry it. The autoplay bot waits for these to pass, and a
// run with the level's hazards switched off makes exactly these non-solid.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace rw {
class Collider;
}

class Hazard : public rw::Component {
 public:
  // Every hazard under `root`, inactive ones included.
  static std::vector<Hazard*> Under(rw::Transform& root);
  // The solid colliders of every hazard under `root`, its own and its children's, inactive ones included.
  static std::vector<rw::Collider*> SolidCollidersUnder(rw::Transform& root);
  // Makes every hazard under `root` non-solid, its colliders and its children's; returns how many colliders.
  static int SwitchOffUnder(rw::Transform& root);
};
