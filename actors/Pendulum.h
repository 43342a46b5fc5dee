// A swinging part: rocks about its own z axis with a fixed period of game time.
#pragma once

#include "platform/core/Component.h"

class Pendulum : public rw::Component {
 public:
  float speed = 1.5f;
  float limit = 75;  // degrees
  bool randomStart = false;
  float random = 0;  // phase offset, drawn at creation

  void Awake() override;
  void Update() override;
};
