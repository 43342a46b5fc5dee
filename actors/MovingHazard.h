// A hazard whose motion is known ahead: it says which part it moves and where that part will be (in its parent's
// space) a given number of game seconds from now. Whoever has to cross its path (the autoplay bot, a player's
// helper) can then tell whether the way stays clear long enough, instead of guessing from one frame.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

struct LocalPose {
  rw::Vec3 position{0};
  rw::Quat rotation{1, 0, 0, 0};
};

class MovingHazard {
 public:
  virtual ~MovingHazard() = default;
  // The transform this hazard moves, or null while it moves nothing (a part missing, the motion switched off).
  virtual rw::Transform* MovedPart() const = 0;
  // The moved part's local pose `seconds` of game time from now, as the hazard's own rule will set it.
  virtual LocalPose LocalPoseAfter(float seconds) const = 0;

  // Every moving hazard under `root` (inactive ones included, so a level's list can be taken once).
  static std::vector<MovingHazard*> Under(rw::Transform& root);
};
