// A waypoint arrow kept for content: its settings are read, but none of its steps does anything, so it never
// registers its Instance and never points anywhere.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class ArrowIndicator : public rw::Component {
 public:
  RW_FIELDS(ArrowIndicator);
  RW_FIELD(std::vector<rw::Ref<rw::Transform>>, WaypointPosition);
  RW_FIELD(rw::Ref<rw::Transform>, LookAt);
  RW_FIELD(bool, isWaypointActive, false);

  // Stays none: the start step that would register it is empty.
  static rw::Ref<ArrowIndicator> Instance;

  void CheckWayPointActive();

 private:
  [[maybe_unused]] int levelIndex_ = 0;
};
