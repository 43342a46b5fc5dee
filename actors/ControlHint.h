// A hint that names the player's controls: the keys, or the gamepad's buttons while one is plugged in, switched
// the moment a pad comes or goes.
#pragma once

#include <string>

#include "platform/core/Component.h"

class ControlHint : public rw::Component {
 public:
  RW_FIELDS(ControlHint);
  RW_FIELD(std::string, keyboard);
  RW_FIELD(std::string, gamepad);

  void Start() override;
  void LateUpdate() override;

 private:
  void Show();
  int shown_ = -1;  // which of the two texts the Text holds: 0 keyboard, 1 gamepad
};
