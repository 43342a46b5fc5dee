// Content wiring for what a button cannot start: handlers called once, at the first frame in which the object is
// shown or `delay` seconds of game time after it (a tutorial card that waits for the fade-in, then stops the game
// while it is read). Hidden objects never start, so a panel inside a level that is not played calls nothing.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventHandler.h"
#include "platform/core/Routine.h"

class StartEvents : public rw::Component {
 public:
  RW_FIELDS(StartEvents);
  RW_FIELD(std::vector<rw::EventHandler>, onStart);
  RW_FIELD(float, delay, 0);

  void Start() override;

 private:
  void Fire();
  rw::Routine Delayed();
};
