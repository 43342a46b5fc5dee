// A simple mover driven by the input axes: "Vertical" moves it along its own forward axis, "Horizontal" turns it
// about its own up axis.
#pragma once

#include "platform/core/Component.h"

class Player : public rw::Component {
 public:
  RW_FIELDS(Player);
  RW_FIELD(float, moveSpeed, 20);      // units per second at full input
  RW_FIELD(float, rotationSpeed, 30);  // degrees per second at full input

  void Update() override;
};
