// A bounce pad's data: it records the normal of the ball's contact and applies no force; rebounds come from the
// pad's surface material.
#pragma once

#include "platform/core/Component.h"

class Bounce : public rw::Component {
 public:
  float force = 10;
  float stunTime = 0.5f;
  rw::Vec3 hitDir{0};

  void OnCollisionEnter(const rw::Collision& collision) override;
};
