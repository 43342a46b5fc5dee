// A hint that names the player's controls: the keys, or the gamepad's buttons while one is plugged in, switched
// the moment a pad comes or goes. "{jump}" in a text names the action's first key (or pad button) as remapped.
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
  std::string shown_;  // what this hint last wrote, so a text set by someone else stays until the controls change
  bool showing_ = false;
};
