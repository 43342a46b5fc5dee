// A dead-zone marker kept for content that carries it: it has no effect, since the ball counts its own falls.
#pragma once

#include "platform/core/Component.h"

class KillZone : public rw::Component {
 public:
  // The ball's BallCollision reacts to the "Dead" tag; entering here changes nothing.
  void OnTriggerEnter(rw::Collider& other) override;
};
