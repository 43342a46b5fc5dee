// A bounce pad's data: it records the normal of the ball's contact and applies no force; rebounds come from the
// pad's surface material.
#pragma once

#include "platform/core/Component.h"

class Bounce : public rw::Component {
 public:
  RW_FIELDS(Bounce);
  RW_FIELD(float, force, 10);
  RW_FIELD(float, stunTime, 0.5f);
  RW_FIELD(rw::Vec3, hitDir, rw::Vec3(0));

  void OnCollisionEnter(const rw::Collision& collision) override;
};
