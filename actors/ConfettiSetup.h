// Confetti at the finish: the ball touching the decoration shows its four bursts and fires them.
#pragma once

#include "platform/core/Component.h"

class ConfettiSetup : public rw::Component {
 public:
  // Children 1 to 4 carry the bursts; child 0 is the decoration itself and is left alone.
  static constexpr int kFirstBurst = 1;
  static constexpr int kLastBurst = 4;

  void OnCollisionEnter(const rw::Collision& collision) override;
};
