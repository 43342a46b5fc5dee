// Content wiring for what a button cannot start: handlers called once, at the first frame in which the object is
// shown (a tutorial panel that stops the game while it is read). Hidden objects never start, so a panel inside a
// level that is not played calls nothing.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EventHandler.h"

class StartEvents : public rw::Component {
 public:
  RW_FIELDS(StartEvents);
  RW_FIELD(std::vector<rw::EventHandler>, onStart);

  void Start() override;
};
